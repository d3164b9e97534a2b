// The operating-system seam: dates in the user's format, file names with any characters.

#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

#ifdef _WIN32
struct DateCase {
  const char* locale;
  const char* date;
};

class ShortDate : public ::testing::TestWithParam<DateCase> {};

// MinGW's C++ locale is always the classic one, which wrote 12/22/26 for everybody.
TEST_P(ShortDate, FollowsTheLocalesOwnFormat) {
  EXPECT_EQ(gp::sys::FormatShortDate(2026, 12, 22, GetParam().locale), GetParam().date);
}

INSTANTIATE_TEST_SUITE_P(Locales, ShortDate,
                         ::testing::Values(DateCase{"en-US", "12/22/2026"},
                                           DateCase{"ru-RU", "22.12.2026"},
                                           DateCase{"de-DE", "22.12.2026"},
                                           DateCase{"fr-FR", "22/12/2026"}),
                         [](const auto& info) {
                           std::string name = info.param.locale;
                           name.erase(2, 1);
                           return name;
                         });
#endif

TEST(ShortDate, TheUsersFormatGivesADateWithTheYear) {
  const std::string date = gp::sys::FormatShortDate(2026, 12, 22);
  EXPECT_NE(date.find("22"), std::string::npos) << date;
  EXPECT_NE(date.find("26"), std::string::npos) << date;
}

}  // namespace
