// grinpack import-theme [--pad] THEME OUT: makes records of another program's emoticon theme (a
// folder, or its list file). A new OUT gets a 32-bit strip of the first picture's size and the
// theme's name, description and author; an existing OUT gets the records appended, as Import
// appends a package's, and is saved with its old file as .bak. Pictures of another size are
// scaled to the strip's (or, with --pad, padded or cropped). The report follows.

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "cli/theme_pictures.h"
#include "platform/codepage/code_page.h"
#include "storage/file_system.h"
#include "storage/package_format.h"
#include "themes/theme_import.h"
#include "themes/theme_package.h"

namespace gp {
namespace {

struct Target {
  std::unique_ptr<XmlDataFile> dataBase;
  PackageSettings settings;
  ImageList strip;
  bool existed = false;
};

Target OpenTarget(const std::string& fileName, CliContext& context) {
  Target target;
  if (fs::FileExists(fileName)) {
    PackageContent package = OpenPackageToChange(fileName, context);
    target.dataBase = std::move(package.dataBase);
    target.settings = std::move(package.settings);
    target.strip = std::move(package.strip);
    target.existed = true;
  } else {
    // Not on the file's name yet: a failed import must not leave an empty package behind.
    target.dataBase = std::make_unique<XmlDataFile>(std::string());
  }
  return target;
}

int RunImportTheme(const std::vector<std::string>& rawArgs, CliContext& context) {
  std::vector<std::string> args;
  PictureFit fit = PictureFit::Scale;
  for (const std::string& arg : rawArgs) {
    if (arg == "--pad") {
      fit = PictureFit::PadOrCrop;
    } else {
      args.push_back(arg);
    }
  }
  RequireArgumentCount("import-theme", args, 2);
  const ThemePictureCodec& codec =
      RequireThemePictureCodec("this build of grinpack cannot read pictures");
  const ThemeImporter importer(args[0], codec);
  const std::optional<fs::FileStamp> stamp = fs::StampOf(args[1]);
  Target target = OpenTarget(args[1], context);
  if (!target.existed) {
    const auto size = importer.FirstPictureSize();
    const int width = size ? size->first : kDefaultImageSize;
    const int height = size ? size->second : kDefaultImageSize;
    target.strip.Recreate(width, height, ImageList::ilcColor32 | ImageList::ilcMask);
  }
  const ThemeImport import =
      importer.Build(context.codePage, target.strip.Width(), target.strip.Height(), fit);
  if (!target.existed) {
    target.settings.Name = import.Name.empty() ? std::string(kDefaultPackageName) : import.Name;
    target.settings.Notes = import.Notes;
    target.settings.Author = import.Author;
  }
  AppendThemeImport(*target.dataBase, target.strip, import);
  PackageWriteOptions write = CommandWriteOptions(context, stamp);
  write.settings = &target.settings;
  write.backup = target.existed;
  // A new package keeps the pictures' alpha, as the options dialog's 32-bit strip does.
  if (!target.existed) write.icons32 = true;
  SayNotes(context, WritePackageFile(*target.dataBase, target.strip, args[1], write));
  context.out << import.Report.Text() << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kImportThemeCommand = {
    "import-theme", "[--pad] THEME OUT",
    "make records of a Pidgin, KDE, Adium or XMPP theme (folder or list file) in OUT",
    RunImportTheme, "--pad"};

}  // namespace gp
