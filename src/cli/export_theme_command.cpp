// grinpack export-theme PACKAGE FORMAT DIR: writes the package's records as a theme of another
// program (pidgin, kde, adium or xmpp) into DIR: the list file and one picture file per picture.
// Records whose expression is not a plain list of codes are left out and listed in the report.

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "cli/theme_pictures.h"
#include "themes/theme_export.h"

namespace gp {
namespace {

int RunExportTheme(const std::vector<std::string>& args, CliContext& context) {
  RequireArgumentCount("export-theme", args, 3);
  const auto format = ThemeFormatFromKey(args[1]);
  if (!format)
    throw CliUsageError("unknown theme format \"" + args[1] + "\" (pidgin, kde, adium or xmpp)");
  const ThemePictureCodec& codec =
      RequireThemePictureCodec("this build of grinpack cannot write pictures");
  const auto package = OpenPackage(args[0], true, context);
  ThemeExportSource source;
  source.Name = package.settings.Name;
  source.Notes = package.settings.Notes;
  source.Author = package.settings.Author;
  source.Records = PackageThemeRecords(*package.dataBase);
  source.Strip = &package.strip;
  const ThemeReport report = ExportTheme(source, *format, args[2], context.codePage, codec);
  context.out << report.Text() << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kExportThemeCommand = {
    "export-theme", "PACKAGE FORMAT DIR",
    "write the records as a pidgin, kde, adium or xmpp theme into DIR", RunExportTheme};

}  // namespace gp
