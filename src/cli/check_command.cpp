// grinpack check [--skip KIND]... PACKAGE: every problem of the package, one a line, as
// "RECORD-NUMBER KIND: text" ("-" for the file as a whole); exit 1 when there is any.

#include "analysis/package_check.h"
#include "cli/analysed_package.h"
#include "cli/command.h"
#include "cli/text_out.h"

namespace gp {
namespace {

std::string KindList() {
  std::string list;
  for (analysis::ProblemKind kind : analysis::AllProblemKinds())
    list += (list.empty() ? "" : ", ") + std::string(analysis::KindId(kind));
  return list;
}

// "--skip a,b --skip c" names kinds a, b and c.
std::set<analysis::ProblemKind> SkippedKinds(std::vector<std::string>& args) {
  std::set<analysis::ProblemKind> off;
  for (const std::string& value : TakeOptionValues(args, "--skip")) {
    size_t from = 0;
    while (from <= value.size()) {
      const size_t comma = std::min(value.find(',', from), value.size());
      const std::string id = value.substr(from, comma - from);
      const auto kind = analysis::KindFromId(id);
      if (!kind) throw CliUsageError("unknown kind \"" + id + "\"; the kinds: " + KindList());
      off.insert(*kind);
      from = comma + 1;
    }
  }
  return off;
}

int RunCheck(const std::vector<std::string>& arguments, CliContext& context) {
  std::vector<std::string> args = arguments;
  analysis::CheckOptions options;
  options.off = SkippedKinds(args);
  RequireArgumentCount("check", args, 1);
  AnalysedPackage package = OpenForAnalysis(args[0], context, true);
  const auto problems = analysis::CheckPackage(package.records, *package.expressions, package.facts,
                                               context.codePage, options);
  for (const analysis::Problem& problem : problems) {
    context.out << (problem.record < 0 ? std::string("-") : std::to_string(problem.record)) << ' '
                << analysis::KindId(problem.kind) << ": "
                << EscapedText(context.codePage, problem.text) << '\n';
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace

extern const CliCommand kCheckCommand = {
    "check", "[--skip KIND,...] PACKAGE",
    "every problem, one a line as RECORD KIND: text; exit 1 when any", RunCheck, "--skip"};

}  // namespace gp
