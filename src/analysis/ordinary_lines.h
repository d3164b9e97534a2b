#pragma once
// Lines of ordinary chat text in which no emoticon should appear: links, times, prices, file
// names, code, and everyday sentences in the languages of the code page. An expression that fires
// inside one of them will surprise people mid-sentence; that is what users complain about most.

#include <string>
#include <string_view>
#include <vector>

namespace gp {
class CodePage;
}

namespace gp::analysis {

// The lines as code-page bytes: those every page can hold, then the page's own languages.
std::vector<std::string> OrdinaryLines(const CodePage& page);

// The parts of that list: the ASCII lines, and a page's everyday sentences in UTF-8.
std::vector<std::string_view> EveryPageLines();
std::vector<std::string_view> LanguageLines(int pageNumber);

}  // namespace gp::analysis
