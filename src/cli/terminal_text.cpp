/*
 * Moves text between UTF-8 and code-page bytes. The first pair of functions also switches between
 * LF and CR LF breaks; the other two prepare stored bytes for printing, either escaped onto a
 * single line or with their breaks reduced to LF.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "editing/expression_search.h"
#include "platform/codepage/code_page.h"

namespace gp {

std::string PageTextFromTerminal(const CodePage& page, std::string_view utf8) {
  return CrLfSample(page.FromUtf8(utf8)).Bytes();
}

std::string TerminalTextFromPage(const CodePage& page, std::string_view bytes) {
  return SampleWithLf(page.ToUtf8(bytes));
}

std::string EscapedText(const CodePage& codePage, std::string_view bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '\r':
        escaped += "\\r";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      // Doubled so that a stored backslash followed by n reads differently from a real line feed.
      case '\\':
        escaped += "\\\\";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          // Room for four characters and the closing zero: byte 0x1B gives \x1B.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          escaped += hex;
        } else {
          escaped += codePage.ToUtf8(std::string_view(&ch, 1));
        }
    }
  }
  return escaped;
}

std::string MultiLineText(const CodePage& codePage, std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      // The LF of a pair is skipped, so CR LF gives one break, not two.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines += '\n';
    } else {
      lines += bytes[i];
    }
  }
  return codePage.ToUtf8(lines);
}

}  // namespace gp
