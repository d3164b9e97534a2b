// The one place that asks which ANSI code page the user has.

#include "platform/codepage/code_page.h"
#include "platform/system/system.h"

namespace gp {

int ChooseAnsiCodePage(int systemPage, std::string_view localeName) {
  if (systemPage != 0 && CodePage::Find(systemPage) != nullptr) return systemPage;
  return AnsiCodePageForLocale(localeName);
}

int SystemAnsiCodePage() {
  return ChooseAnsiCodePage(sys::AnsiCodePageSetting(), sys::UserLocaleName());
}

}  // namespace gp
