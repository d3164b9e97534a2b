/*
 * Checks how the default ANSI code page is picked, in three layers. The first maps a locale name
 * to a page, the second weighs a page reported by the system against that locale, and the third,
 * built only off Windows, reads the locale from the environment. The first two pass their inputs
 * as arguments and depend on nothing outside. The last changes the variables of the whole process,
 * so a guard object puts each one back when the test ends.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/codepage/code_page.h"

namespace gp {
namespace {

struct LocaleCase {
  const char* locale;
  int page;
};

class LocaleTable : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTable, PicksTheWindowsAnsiPage) {
  EXPECT_EQ(AnsiCodePageForLocale(GetParam().locale), GetParam().page) << GetParam().locale;
}

// The language usually decides, in either letter case and with "_" or "-" after it. A script or
// modifier can override it: sr_RS gives 1251 but sr_RS@latin gives 1250, and az_AZ gives 1254 but
// az-Cyrl-AZ gives 1251. Unknown or empty names end at 1252, and "russian" does too, so a language
// must match as a whole and not by its first two letters.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTable,
    ::testing::Values(
        LocaleCase{"ru_RU.UTF-8", 1251}, LocaleCase{"uk_UA", 1251}, LocaleCase{"be-BY", 1251},
        LocaleCase{"bg", 1251}, LocaleCase{"mk_MK.UTF-8", 1251}, LocaleCase{"kk_KZ", 1251},
        LocaleCase{"sr_RS.UTF-8", 1251}, LocaleCase{"sr-Cyrl-RS", 1251},
        LocaleCase{"sr_RS.UTF-8@latin", 1250}, LocaleCase{"sr-Latn-RS", 1250},
        LocaleCase{"RU_ru.utf8", 1251}, LocaleCase{"de-DE", 1252}, LocaleCase{"en_US.UTF-8", 1252},
        LocaleCase{"fr_FR@euro", 1252}, LocaleCase{"es", 1252}, LocaleCase{"pt_BR", 1252},
        LocaleCase{"nl_NL", 1252}, LocaleCase{"pl", 1250}, LocaleCase{"cs_CZ.UTF-8", 1250},
        LocaleCase{"sk-SK", 1250}, LocaleCase{"hu_HU", 1250}, LocaleCase{"hr_HR", 1250},
        LocaleCase{"sl_SI", 1250}, LocaleCase{"ro_RO", 1250}, LocaleCase{"sq_AL", 1250},
        LocaleCase{"bs_BA", 1250}, LocaleCase{"el_GR.UTF-8", 1253}, LocaleCase{"tr_TR", 1254},
        LocaleCase{"az-Latn-AZ", 1254}, LocaleCase{"az_AZ", 1254}, LocaleCase{"az-Cyrl-AZ", 1251},
        LocaleCase{"uz_UZ@cyrillic", 1251}, LocaleCase{"he_IL", 1255},
        LocaleCase{"ar_EG.UTF-8", 1256}, LocaleCase{"fa_IR", 1256}, LocaleCase{"ur-PK", 1256},
        LocaleCase{"et_EE", 1257}, LocaleCase{"lv_LV", 1257}, LocaleCase{"lt_LT", 1257},
        LocaleCase{"vi_VN", 1258}, LocaleCase{"th_TH.UTF-8", 874}, LocaleCase{"C", 1252},
        LocaleCase{"POSIX", 1252}, LocaleCase{"C.UTF-8", 1252}, LocaleCase{"", 1252},
        LocaleCase{"ja_JP.UTF-8", 1252}, LocaleCase{"xx", 1252}, LocaleCase{"russian", 1252}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
      // Test names must be unique and may hold only letters, digits and underscores. The index
      // keeps apart locales that differ only in punctuation, and gives the empty locale a name.
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.locale; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

struct SystemPageCase {
  int systemPage;
  const char* locale;
  int page;
};

class ChoosePage : public ::testing::TestWithParam<SystemPageCase> {};

// The system's own page wins when it is one of ours; 65001 (UTF-8 for non-Unicode programs),
// pages we do not have and systems without such a setting fall back to the user's locale.
TEST_P(ChoosePage, TakesTheSystemPageOrElseTheLocalesPage) {
  const SystemPageCase& c = GetParam();
  EXPECT_EQ(ChooseAnsiCodePage(c.systemPage, c.locale), c.page) << c.systemPage << " " << c.locale;
}

// In the first two rows page and locale disagree, and the system page wins: 1250 stays 1250 even
// with ru-RU. For 932 the fallback to ja-JP gives 1252, as Japanese has no page of its own in the
// table.
INSTANTIATE_TEST_SUITE_P(
    Systems, ChoosePage,
    ::testing::Values(SystemPageCase{1251, "en-US", 1251}, SystemPageCase{1250, "ru-RU", 1250},
                      SystemPageCase{65001, "ru-RU", 1251}, SystemPageCase{65001, "en-US", 1252},
                      SystemPageCase{65001, "el-GR", 1253}, SystemPageCase{65001, "", 1252},
                      SystemPageCase{932, "ja-JP", 1252}, SystemPageCase{0, "ru_RU.UTF-8", 1251},
                      SystemPageCase{0, "", 1252}));

#ifndef _WIN32
// Restores one environment variable when the test ends.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // The value is copied, since a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves old_ empty, which differs from one set to "".
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_) {
      // The last argument makes setenv overwrite; with 0 the test's value would stay in place.
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  void Set(const char* value) {
    // Null removes the variable, while "" sets it to an empty value; the cases below need both.
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // The pointer is kept without a copy, so the name must outlive the object, as a string literal
  // does.
  const char* name_;
  std::optional<std::string> old_;
};

// LC_ALL comes before LC_CTYPE, and LC_CTYPE before LANG. With pl_PL, el_GR and ru_RU all set, the
// Polish page 1250 is expected. An empty value counts as unset, so two empty ones let th_TH in
// LANG give 874.
TEST(SystemAnsiCodePage, FollowsPosixLocalePrecedence) {
  EnvVar all("LC_ALL"), ctype("LC_CTYPE"), lang("LANG");
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    int page;
  } cases[] = {
      {nullptr, nullptr, nullptr, 1252},
      {nullptr, nullptr, "ru_RU.UTF-8", 1251},
      {nullptr, "el_GR", "ru_RU", 1253},
      {"pl_PL", "el_GR", "ru_RU", 1250},
      {"", "", "th_TH", 874},
      {nullptr, nullptr, "C", 1252},
  };
  for (const Case& c : cases) {
    // All three are set or removed on every pass, so no value from the previous case can affect
    // the next.
    all.Set(c.all);
    ctype.Set(c.ctype);
    lang.Set(c.lang);
    EXPECT_EQ(SystemAnsiCodePage(), c.page)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}
#endif

}  // namespace
}  // namespace gp
