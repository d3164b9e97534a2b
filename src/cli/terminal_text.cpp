#include "cli/terminal_text.h"

#include "editing/expression_search.h"
#include "platform/codepage/code_page.h"

namespace gp {

std::string PageTextFromTerminal(const CodePage& page, std::string_view utf8) {
  return CrLfSample(page.FromUtf8(utf8)).Bytes();
}

std::string TerminalTextFromPage(const CodePage& page, std::string_view bytes) {
  return SampleWithLf(page.ToUtf8(bytes));
}

}  // namespace gp
