#pragma once
// Text between the terminal (UTF-8, LF line ends) and the package's code page, where a line
// break is CR LF as the editor's text boxes and the client's message box give it.

#include <string>
#include <string_view>

namespace gp {

class CodePage;

// Terminal text as the page's bytes with every line break as CR LF.
std::string PageTextFromTerminal(const CodePage& page, std::string_view utf8);
// The page's bytes as terminal text with LF line breaks.
std::string TerminalTextFromPage(const CodePage& page, std::string_view bytes);

// Package text on one line: UTF-8 through the code page, with control characters, and
// backslashes, written as escapes (\r, \n, \t, \\, \xNN) so that one record stays on one line.
std::string EscapedText(const CodePage& codePage, std::string_view bytes);
// Package text with its line breaks kept (CR LF, CR or LF become "\n").
std::string MultiLineText(const CodePage& codePage, std::string_view bytes);

}  // namespace gp
