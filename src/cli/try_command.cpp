// grinpack try [--proto NAME] PACKAGE MESSAGE: the message as the client shows it with the
// package, each replaced span written as [record name].

#include "analysis/replacement.h"
#include "cli/analysed_package.h"
#include "cli/command.h"
#include "cli/terminal_text.h"
#include "cli/text_out.h"
#include "platform/codepage/code_page.h"

namespace gp {
namespace {

int RunTry(const std::vector<std::string>& arguments, CliContext& context) {
  std::vector<std::string> args = arguments;
  // Works on the copy because the option and its value are taken out, leaving PACKAGE and MESSAGE
  // to be counted.
  const std::vector<std::string> protos = TakeOptionValues(args, "--proto");
  if (protos.size() > 1) throw CliUsageError("--proto is given more than once");
  RequireArgumentCount("try", args, 2);
  const CodePage& page = context.codePage;
  AnalysedPackage package = OpenForAnalysis(args[0], context, false);
  const std::string line = PageTextFromTerminal(page, args[1]);
  const std::string proto = protos.empty() ? std::string() : page.FromUtf8(protos[0]);
  analysis::ExpressionSet& set = *package.expressions;
  const auto spans =
      analysis::FindReplacements(line, set, analysis::RecordsForProtocol(set, proto, page));
  std::string shown;
  size_t at = 0;
  // Spans must come in ascending order without overlap, as each copy starts where the last span
  // ended. For "hi :) you" with a span at 3 of length 2 named smile, "hi " is copied, "[smile]"
  // added and at becomes 5.
  for (const analysis::Replacement& span : spans) {
    shown += line.substr(at, static_cast<size_t>(span.start) - at);
    shown += "[" + set.At(span.record).name + "]";
    at = static_cast<size_t>(span.start + span.length);
  }
  // The rest after the last span, " you" in that example; without spans at is still 0 and the
  // whole message is copied.
  shown += line.substr(at);
  context.out << TerminalTextFromPage(page, shown) << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kTryCommand = {
    "try", "[--proto NAME] PACKAGE MESSAGE",
    "the message as the client shows it, each emoticon as [name]", RunTry, "--proto"};

}  // namespace gp
