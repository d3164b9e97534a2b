#include <algorithm>
#include <cctype>
#include <string>

#include "platform/codepage/code_page.h"

namespace gp {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct LanguagePage {
  const char* language;
  int latin;     // the page of the Latin (or only) script
  int cyrillic;  // the page when the locale names the Cyrillic script
  bool cyrillic_by_default = false;
};

// Languages are ISO 639 codes as POSIX and Windows locale names start with them. A language that
// is written in both scripts keeps its usual one as default: Serbian is Cyrillic unless told
// "Latn"/"@latin", Azerbaijani, Uzbek and Bosnian are Latin unless told "Cyrl"/"@cyrillic".
constexpr LanguagePage kLanguages[] = {
    // Cyrillic
    {"ru", 1251, 1251},
    {"uk", 1251, 1251},
    {"be", 1251, 1251},
    {"bg", 1251, 1251},
    {"mk", 1251, 1251},
    {"kk", 1251, 1251},
    {"ky", 1251, 1251},
    {"tt", 1251, 1251},
    {"ba", 1251, 1251},
    {"mn", 1251, 1251},
    {"tg", 1251, 1251},
    {"sah", 1251, 1251},
    {"sr", 1250, 1251, true},
    // Central European
    {"pl", 1250, 1250},
    {"cs", 1250, 1250},
    {"sk", 1250, 1250},
    {"hu", 1250, 1250},
    {"hr", 1250, 1250},
    {"sl", 1250, 1250},
    {"ro", 1250, 1250},
    {"sq", 1250, 1250},
    {"tk", 1250, 1250},
    {"bs", 1250, 1251},
    // The rest of the Windows pages
    {"el", 1253, 1253},
    {"tr", 1254, 1254},
    {"az", 1254, 1251},
    {"uz", 1254, 1251},
    {"he", 1255, 1255},
    {"iw", 1255, 1255},
    {"ar", 1256, 1256},
    {"fa", 1256, 1256},
    {"ur", 1256, 1256},
    {"ps", 1256, 1256},
    {"ug", 1256, 1256},
    {"sd", 1256, 1256},
    {"ckb", 1256, 1256},
    {"prs", 1256, 1256},
    {"et", 1257, 1257},
    {"lv", 1257, 1257},
    {"lt", 1257, 1257},
    {"vi", 1258, 1258},
    {"th", 874, 874},
};

}  // namespace

int AnsiCodePageForLocale(std::string_view localeName) {
  // "sr_RS.UTF-8@latin", "sr-Latn-RS", "az_AZ", "ru": language, then region or script parts.
  std::string name = Lower(localeName);
  bool cyrillic = false;
  bool latin = false;
  if (const auto at = name.find('@'); at != std::string::npos) {
    const std::string modifier = name.substr(at + 1);
    cyrillic = modifier == "cyrillic";
    latin = modifier == "latin";
    name.erase(at);
  }
  if (const auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  std::string language;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("_-", pos), name.size());
    const std::string part = name.substr(pos, end - pos);
    if (pos == 0) {
      language = part;
    } else if (part == "cyrl") {
      cyrillic = true;
    } else if (part == "latn") {
      latin = true;
    }
    pos = end + 1;
  }
  for (const LanguagePage& entry : kLanguages) {
    if (language != entry.language) continue;
    if (cyrillic) return entry.cyrillic;
    if (latin) return entry.latin;
    return entry.cyrillic_by_default ? entry.cyrillic : entry.latin;
  }
  return 1252;
}

}  // namespace gp
