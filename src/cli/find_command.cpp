// grinpack find [--fires] PACKAGE TEXT: the records whose name, expression, paste text or
// protocol holds the text (letter case aside), or with --fires those whose expression replaces
// some of it; one "RECORD-NUMBER<tab>name" a line, exit 1 when none.

#include "analysis/record_find.h"
#include "cli/analysed_package.h"
#include "cli/command.h"
#include "cli/terminal_text.h"
#include "cli/text_out.h"

namespace gp {
namespace {

int RunFind(const std::vector<std::string>& arguments, CliContext& context) {
  std::vector<std::string> args = arguments;
  const bool fires = TakeFlag(args, "--fires");
  RequireArgumentCount("find", args, 2);
  const CodePage& page = context.codePage;
  AnalysedPackage package = OpenForAnalysis(args[0], context, false);
  const auto rows = analysis::FindRecords(
      package.records, *package.expressions, PageTextFromTerminal(page, args[1]),
      fires ? analysis::FindMode::kFires : analysis::FindMode::kContains, page);
  for (int row : rows) {
    context.out << row << '\t' << EscapedText(page, package.records[static_cast<size_t>(row)].name)
                << '\n';
  }
  return rows.empty() ? 1 : 0;
}

}  // namespace

extern const CliCommand kFindCommand = {
    "find", "[--fires] PACKAGE TEXT",
    "records holding the text, or (--fires) whose expression fires on it", RunFind, "--fires"};

}  // namespace gp
