// The one place that asks the operating system which ANSI code page the user has.

#include "platform/codepage/code_page.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace gp {

int SystemAnsiCodePage() {
#ifdef _WIN32
  const int acp = static_cast<int>(GetACP());
  return CodePage::Find(acp) != nullptr ? acp : 1252;
#else
  // POSIX precedence for the character type: LC_ALL over LC_CTYPE over LANG.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return AnsiCodePageForLocale(value);
  }
  return 1252;
#endif
}

}  // namespace gp
