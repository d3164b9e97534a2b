// grinpack merge TARGET SOURCE...: appends every record and the whole strip of each SOURCE to
// TARGET, as the editor's Import does, then saves TARGET as the editor saves (old file as .bak).
// A TARGET that looks damaged is left as it is: only its .bak would keep what it holds, and only
// until the next save.

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "editing/import_export.h"

namespace gp {
namespace {

int RunMerge(const std::vector<std::string>& args, CliContext& context) {
  if (args.size() < 2) throw CliUsageError("merge needs a target package and at least one source");
  // Taken before reading: another program's save of the target from here on is not written over.
  const std::optional<fs::FileStamp> stamp = fs::StampOf(args[0]);
  PackageContent package = OpenPackageToChange(args[0], context);
  XmlDataFile& dataBase = *package.dataBase;
  XmlNode& dataRoot = *dataBase.DataRoot();
  ImageList scratch;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const int images = package.strip.Count();
    const std::size_t firstNew = dataRoot.ChildCount();
    const int records =
        ImportPackage(dataBase, package.strip, scratch, args[i], [&](const PackageDamage& damage) {
          WarnIfDamaged(context, args[i], damage);
          return true;
        });
    // The editor lists the imported records at once, which gives each of them a Proto child (the
    // target's own got theirs when it was read).
    for (std::size_t k = firstNew; k < dataRoot.ChildCount(); ++k)
      GetOrAddChild(*dataRoot.Child(k), kProtoElement);
    context.out << "Merged " << records << " records and " << package.strip.Count() - images
                << " images from " << args[i] << '\n';
  }
  PackageWriteOptions write = CommandWriteOptions(context, stamp);
  write.settings = &package.settings;
  // Two packages' records make the largest text the tool writes: it goes out as it is made.
  write.streamed = true;
  SayNotes(context, WritePackageFile(dataBase, package.strip, args[0], write));
  return 0;
}

}  // namespace

extern const CliCommand kMergeCommand = {
    "merge", "TARGET SOURCE...",
    "append the records and images of each SOURCE to TARGET, as Import does (old TARGET as .bak)",
    RunMerge};

}  // namespace gp
