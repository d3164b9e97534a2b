// grinpack export PACKAGE OUT INDEX...: writes the records with those indices (as `list` numbers
// them), with the static images they use, into OUT, as the editor's Export does.

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "editing/import_export.h"
#include "platform/codepage/code_page.h"
#include "platform/system/system.h"
#include "storage/setting_value.h"

namespace gp {
namespace {

int RunExport(const std::vector<std::string>& args, CliContext& context) {
  if (args.size() < 3) throw CliUsageError("export needs a package, an output file and indices");
  // Writing the records into their own package would leave it only those.
  std::error_code same;
  if (std::filesystem::equivalent(sys::ToPath(args[0]), sys::ToPath(args[1]), same))
    throw std::runtime_error(args[1] +
                             " is the package the records come from: export them to "
                             "another file");
  const std::optional<fs::FileStamp> stamp = fs::StampOf(args[1]);
  const auto package = OpenPackage(args[0], true, context);
  // The editor exports the selected rows from the top, each once.
  std::set<std::size_t> chosen;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const auto index = TryTextToInt(args[i]);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= package.records.size())
      throw CliUsageError("no record with index " + args[i]);
    chosen.insert(static_cast<std::size_t>(*index));
  }
  std::vector<const XmlNode*> records;
  for (std::size_t index : chosen) records.push_back(package.records[index]);
  ImageList scratch;
  // Nobody is asked before an existing OUT is replaced: it is kept as OUT's name with ".bak".
  ExportSave save;
  save.backup = stamp.has_value();
  save.unchangedSince = stamp;
  save.inPlace = context.inPlace;
  fs::SaveResult saved;
  // The date goes into the package's text, in its code page, as the editor writes it.
  ExportRecords(
      records, package.strip, scratch, args[1], context.codePage.FromUtf8(sys::TodayShortDate()),
      [&](const PackageDamage& damage) -> bool { RefuseDamaged(context, args[1], damage); }, save,
      &saved);
  SayNotes(context, saved);
  context.out << "Exported " << records.size() << " records to " << args[1] << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kExportCommand = {"export", "PACKAGE OUT INDEX...",
                                          "write the records with those indices and their images "
                                          "to OUT, as Export does (old OUT as .bak)",
                                          RunExport};

}  // namespace gp
