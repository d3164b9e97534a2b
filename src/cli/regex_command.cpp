// grinpack regex [--raw] EXPRESSION SAMPLE: one search as the expression tool makes it, with the
// status line the tool would show and every entry of the match.

#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/text_out.h"
#include "editing/expression_search.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace gp {
namespace {

int RunRegex(const std::vector<std::string>& args, CliContext& context) {
  bool raw = false;
  std::vector<std::string> words;
  for (const std::string& arg : args) {
    if (arg == "--raw") {
      raw = true;
    } else {
      words.push_back(arg);
    }
  }
  RequireArgumentCount("regex", words, 2);
  const CodePage& page = context.codePage;
  auto toPage = [&](const std::string& text) { return raw ? text : page.FromUtf8(text); };
  auto toTerminal = [&](const std::string& text) {
    return raw ? text : SampleWithLf(page.ToUtf8(text));
  };

  ExpressionSearch search;
  // As on a system whose ANSI page is this one: its letters are word characters.
  search.SetWordChars(WithCodePageLetters(RegExpr::DefaultWordChars(), page));
  search.SetExpression(toPage(words[0]));
  // A terminal's text has LF; the tool's sample box gives every line break as CR LF, and
  // positions count both characters.
  bool found = false;
  try {
    found = search.Search(raw ? words[1] : CrLfSample(toPage(words[1])).Bytes());
  } catch (const ERegExprBudget&) {
    // The expression is fine; the search on this sample failed.
    context.out << search.StatusText() << '\n';
    return 1;
  } catch (const ERegExpr&) {
    context.out << search.StatusText() << '\n';
    return 2;
  }
  context.out << search.StatusText() << '\n';
  if (!found) return 1;
  for (int i = 0; i <= search.SubExprMatchCount(); ++i) {
    const MatchEntry entry = search.Entry(i);
    context.out << "entry " << i << ": " << entry.pos << ' ' << entry.len;
    if (!entry.text.empty()) context.out << ' ' << toTerminal(entry.text);
    context.out << '\n';
  }
  return 0;
}

}  // namespace

extern const CliCommand kRegexCommand = {
    "regex", "[--raw] EXPRESSION SAMPLE",
    "test an expression on a sample as the expression tool does (--raw: bytes, no conversion)",
    RunRegex, "--raw"};

}  // namespace gp
