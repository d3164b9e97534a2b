// grinpack resave IN OUT: what opening IN in the editor and saving it as OUT does.

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"

namespace gp {
namespace {

int RunResave(const std::vector<std::string>& args, CliContext& context) {
  RequireArgumentCount("resave", args, 2);
  // Nothing changes the strip between reading and writing: an unchanged one is written back as
  // it was stored rather than encoded again.
  PackageReadOptions read;
  read.keepStoredStrip = true;
  read.stripImages = false;
  const std::optional<fs::FileStamp> stamp = fs::StampOf(args[1]);
  PackageContent package = OpenPackage(args[0], read, context);
  // The editor's save rule: an existing OUT is kept as OUT's name with ".bak".
  PackageWriteOptions write = CommandWriteOptions(context, stamp);
  write.settings = &package.settings;
  write.storedStrip = &package.storedStrip;
  SayNotes(context, WritePackageFile(*package.dataBase, package.strip, args[1], write));
  context.out << "Saved " << args[1] << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kResaveCommand = {
    "resave", "IN OUT", "open IN and save it as OUT, as the editor does (old OUT kept as .bak)",
    RunResave};

}  // namespace gp
