/*
 * Turns a list of literal codes into one alternation and reads such an alternation back. The
 * writer escapes each code, so any non-empty result falls inside the subset the reader accepts;
 * the reader refuses the whole expression at the first construct it cannot take as plain text. A
 * round trip gives back the same codes, longest first, without empty ones and repeats.
 */
#include "themes/code_expression.h"

#include <algorithm>
#include <unordered_set>

namespace gp {
namespace {

constexpr std::string_view kSpecial = "\\^$.|()[]{}*+?";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tests ASCII ranges only, so a byte above 0x7F after a backslash counts as a plain character.
bool IsAlphaNumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

ExpressionCodes NotRepresentable(std::string reason) {
  ExpressionCodes result;
  result.Reason = std::move(reason);
  return result;
}

}  // namespace

std::string EscapedCode(std::string_view code) {
  std::string out;
  out.reserve(code.size() * 2);
  for (char c : code) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string CodesExpression(const std::vector<std::string>& codes) {
  // A set of what was seen keeps this linear: an entry may list a million codes.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string_view> unique;
  for (const std::string& code : codes)
    if (!code.empty() && seen.insert(code).second) unique.push_back(code);
  std::stable_sort(unique.begin(), unique.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  std::string expression;
  for (std::string_view code : unique) {
    if (!expression.empty()) expression += '|';
    expression += EscapedCode(code);
  }
  return expression;
}

ExpressionCodes CodesOfExpression(std::string_view expression) {
  if (expression.empty()) return NotRepresentable("the expression is empty");
  ExpressionCodes result;
  std::string code;
  // Runs one step past the last character so that the end closes an alternative just as "|" does:
  // "a|b" stores "a" at index 1 and "b" at index 3, and "a|" fails on its empty second half.
  for (std::size_t i = 0; i <= expression.size(); ++i) {
    if (i == expression.size() || expression[i] == '|') {
      if (code.empty()) return NotRepresentable("an alternative matches the empty text");
      result.Codes.push_back(std::move(code));
      code.clear();
      continue;
    }
    const char c = expression[i];
    // "]" and "}" on their own are literals in the dialect.
    if (c != ']' && c != '}' && kSpecial.find(c) != std::string_view::npos && c != '\\')
      return NotRepresentable(std::string("\"") + c + "\" is not a literal character");
    if (c != '\\') {
      code += c;
      continue;
    }
    if (++i == expression.size()) return NotRepresentable("it ends in a backslash");
    const char e = expression[i];
    switch (e) {
      case 't':
        code += '\t';
        break;
      case 'n':
        code += '\n';
        break;
      case 'r':
        code += '\r';
        break;
      case 'f':
        code += '\f';
        break;
      case 'a':
        code += '\a';
        break;
      case 'e':
        code += '\x1B';
        break;
      case 'x': {
        // A text that ends too early gives -1 instead of a read past the end. "\x41" is 4 * 16 + 1
        // = 65, and "\x7C" adds a "|" to the code without ending the alternative.
        const int high = i + 1 < expression.size() ? HexDigit(expression[i + 1]) : -1;
        const int low = i + 2 < expression.size() ? HexDigit(expression[i + 2]) : -1;
        if (high < 0 || low < 0) return NotRepresentable("\"\\x\" without two hex digits");
        code += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        // Escaped punctuation stands for itself; any other letter or digit may be a class or a
        // back reference, so it is refused.
        if (IsAlphaNumeric(e))
          return NotRepresentable(std::string("\"\\") + e + "\" is not a literal character");
        code += e;
    }
  }
  // The first of equal codes keeps its place.
  std::unordered_set<std::string> seen;
  std::vector<std::string> unique;
  for (std::string& c : result.Codes)
    if (seen.insert(c).second) unique.push_back(std::move(c));
  result.Codes = std::move(unique);
  result.Representable = true;
  return result;
}

}  // namespace gp
