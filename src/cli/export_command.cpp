// grinpack export PACKAGE OUT INDEX...: writes the records with those indices (as `list` numbers
// them), with the static images they use, into OUT, as the editor's Export does.

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <locale>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/command.h"
#include "cli/package_reader.h"
#include "import_export.h"
#include "storage/setting_value.h"

namespace gp {
namespace {

// Today in the user's short date format, as the editor writes the export date.
std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  std::ostringstream text;
  try {
    text.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    // An unknown locale name in the environment: the classic format still gives a date.
  }
  text << std::put_time(&local, "%x");
  return text.str();
}

int RunExport(const std::vector<std::string>& args, CliContext& context) {
  if (args.size() < 3) throw CliUsageError("export needs a package, an output file and indices");
  const auto package = OpenPackage(args[0], true);
  // The editor exports the selected rows from the top, each once.
  std::set<std::size_t> chosen;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const auto index = TryTextToInt(args[i]);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= package->records.size())
      throw CliUsageError("no record with index " + args[i]);
    chosen.insert(static_cast<std::size_t>(*index));
  }
  std::vector<const TvelXMLNode*> records;
  for (std::size_t index : chosen) records.push_back(package->records[index]);
  TImageList scratch;
  ExportRecords(records, package->strip, scratch, args[1], TodayShortDate());
  context.out << "Exported " << records.size() << " records to " << args[1] << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kExportCommand = {
    "export", "PACKAGE OUT INDEX...",
    "write the records with those indices and their images to OUT, as Export does", RunExport};

}  // namespace gp
