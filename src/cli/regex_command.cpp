// grinpack regex [--raw] EXPRESSION SAMPLE: one search as the expression tool makes it, with the
// status line the tool would show and every entry of the match.

#include <ostream>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace gp {
namespace {

// The tool's sample box gives every line break (LF, CR LF or a lone CR) as CR LF, and positions
// count both characters; a terminal's text has LF.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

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
  auto toTerminal = [&](const std::string& text) { return raw ? text : WithLf(page.ToUtf8(text)); };

  TRegExpr engine;
  // As on a system whose ANSI page is this one: its letters are word characters.
  engine.WordChars = WithCodePageLetters(TRegExpr::DefaultWordChars(), page);
  engine.SetExpression(toPage(words[0]));
  bool found = false;
  try {
    found = engine.Exec(raw ? words[1] : WithCrLf(toPage(words[1])));
  } catch (const ERegExpr& e) {
    context.out << e.what() << '\n';
    return 2;
  }
  if (!found) {
    context.out << "no matches\n";
    return 1;
  }
  const int count = engine.SubExprMatchCount();
  context.out << "match 1 of " << count + 1 << '\n';
  for (int i = 0; i <= count; ++i) {
    context.out << "entry " << i << ": " << engine.MatchPos(i) << ' ' << engine.MatchLen(i);
    const std::string text = engine.Match(i);
    if (!text.empty()) context.out << ' ' << toTerminal(text);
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
