// The operating-system seam: dates in the user's format, file names with any characters.

#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#endif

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

#ifdef __linux__
// Minor page faults this thread has taken so far.
long ThreadPageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// Writes a byte of every page. Not instrumented: the address sanitizer's checks would fault in
// pages of their own.
__attribute__((no_sanitize("address"))) void TouchEveryPage(char* block, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; i += 4096) static_cast<volatile char*>(block)[i] = 1;
}

// Fresh pages written after the call are already in place: writing a megabyte (256 pages)
// faults a few times at most instead of once a page.
TEST(PrefaultForWriting, FreshPagesAreWrittenWithoutAFaultEach) {
  constexpr std::size_t kBytes = std::size_t{1} << 20;
  void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  if (!gp::sys::PrefaultForWriting(block, kBytes)) {
    ::munmap(block, kBytes);
    GTEST_SKIP() << "this kernel cannot map pages in ahead";
  }
  const long before = ThreadPageFaults();
  TouchEveryPage(static_cast<char*>(block), kBytes);
  const long faults = ThreadPageFaults() - before;
  ::munmap(block, kBytes);
  EXPECT_LT(faults, 16);
}
#endif

}  // namespace
