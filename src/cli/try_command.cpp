// grinpack try [--proto NAME] PACKAGE MESSAGE: the message as the client shows it with the
// package, each replaced span written as [record name]. With "-" for the message, each line of
// standard input (a chat log) the same way, one output line per input line.

#include "analysis/expression_set.h"
#include "analysis/replacement.h"
#include "cli/analysed_package.h"
#include "cli/command.h"
#include "cli/terminal_text.h"
#include "cli/text_out.h"
#include "platform/codepage/code_page.h"

namespace gp {
namespace {

class LineShower {
 public:
  LineShower(AnalysedPackage& package, const std::string& proto, CliContext& context)
      : set_(*package.expressions),
        page_(context.codePage),
        out_(context.out),
        records_(analysis::RecordsForProtocol(set_, proto, page_)) {}

  // terminalLine: as the terminal gives it (UTF-8).
  void Show(std::string_view terminalLine) {
    const std::string line = PageTextFromTerminal(page_, std::string(terminalLine));
    std::string shown;
    size_t at = 0;
    for (const analysis::Replacement& span : analysis::FindReplacements(line, set_, records_)) {
      shown += line.substr(at, static_cast<size_t>(span.start) - at);
      shown += "[" + set_.At(span.record).name + "]";
      at = static_cast<size_t>(span.start + span.length);
    }
    shown += line.substr(at);
    out_ << TerminalTextFromPage(page_, shown) << '\n';
  }

 private:
  analysis::ExpressionSet& set_;
  const CodePage& page_;
  TextOut& out_;
  const std::vector<int> records_;
};

// Lines end at LF; a CR before it belongs to the line end, and a last line needs no LF.
void ShowEachLine(TextIn& in, LineShower& shower) {
  std::string pending, chunk;
  auto emit = [&shower](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    shower.Show(line);
  };
  while (in.Read(chunk)) {
    pending += chunk;
    size_t from = 0;
    for (size_t lf; (lf = pending.find('\n', from)) != std::string::npos; from = lf + 1)
      emit(std::string_view(pending).substr(from, lf - from));
    pending.erase(0, from);
  }
  if (!pending.empty()) emit(pending);
}

int RunTry(const std::vector<std::string>& arguments, CliContext& context) {
  std::vector<std::string> args = arguments;
  const std::vector<std::string> protos = TakeOptionValues(args, "--proto");
  if (protos.size() > 1) throw CliUsageError("--proto is given more than once");
  RequireArgumentCount("try", args, 2);
  const CodePage& page = context.codePage;
  AnalysedPackage package = OpenForAnalysis(args[0], context, false);
  const std::string proto = protos.empty() ? std::string() : page.FromUtf8(protos[0]);
  LineShower shower(package, proto, context);
  if (args[1] != "-") {
    shower.Show(args[1]);
    return 0;
  }
  if (context.in == nullptr) throw CliUsageError("there is no standard input to read");
  ShowEachLine(*context.in, shower);
  return 0;
}

}  // namespace

extern const CliCommand kTryCommand = {
    "try", "[--proto NAME] PACKAGE MESSAGE|-",
    "the message (or each line of standard input) as the client shows it, emoticons as [name]",
    RunTry, "--proto"};

}  // namespace gp
