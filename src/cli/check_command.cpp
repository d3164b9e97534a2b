// grinpack check [--skip KIND]... PACKAGE: every problem of the package, one a line, as
// "RECORD-NUMBER KIND: text" ("-" for the file as a whole); exit 1 when there is any.

#include <ostream>

#include "cli/command.h"
#include "cli/inspected_package.h"
#include "inspect/package_check.h"

namespace gp {
namespace {

std::string KindList() {
  std::string list;
  for (inspect::ProblemKind kind : inspect::AllProblemKinds())
    list += (list.empty() ? "" : ", ") + std::string(inspect::KindId(kind));
  return list;
}

// "--skip a,b --skip c" names kinds a, b and c.
std::set<inspect::ProblemKind> SkippedKinds(std::vector<std::string>& args) {
  std::set<inspect::ProblemKind> off;
  for (const std::string& value : TakeOptionValues(args, "--skip")) {
    size_t from = 0;
    while (from <= value.size()) {
      const size_t comma = std::min(value.find(',', from), value.size());
      const std::string id = value.substr(from, comma - from);
      const auto kind = inspect::KindFromId(id);
      if (!kind) throw CliUsageError("unknown kind \"" + id + "\"; the kinds: " + KindList());
      off.insert(*kind);
      from = comma + 1;
    }
  }
  return off;
}

int RunCheck(const std::vector<std::string>& arguments, CliContext& context) {
  std::vector<std::string> args = arguments;
  inspect::CheckOptions options;
  options.off = SkippedKinds(args);
  RequireArgumentCount("check", args, 1);
  InspectedPackage package = OpenForInspection(args[0], context, true);
  const auto problems = inspect::CheckPackage(package.records, *package.expressions, package.facts,
                                              context.codePage, options);
  for (const inspect::Problem& problem : problems) {
    context.out << (problem.record < 0 ? std::string("-") : std::to_string(problem.record)) << ' '
                << inspect::KindId(problem.kind) << ": "
                << EscapedText(context.codePage, problem.text) << '\n';
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace

extern const CliCommand kCheckCommand = {
    "check", "[--skip KIND,...] PACKAGE",
    "every problem, one a line as RECORD KIND: text; exit 1 when any", RunCheck, "--skip"};

}  // namespace gp
