// The variables CTest gives each test (the offscreen Qt platform, the sanitizers' options and
// leak suppressions) must arrive whole: a list cut short leaves the sanitizer build running
// without its options, and nothing else would say so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "expected_environment.h"

namespace {

TEST(TestEnvironment, EveryEntryArrivesOrNoneWhenRunByHand) {
  std::vector<std::string> arrived;
  std::vector<std::string> missing;
  for (const std::string entry : kExpectedEnvironment) {
    const size_t equals = entry.find('=');
    ASSERT_NE(equals, std::string::npos) << entry;
    const char* value = std::getenv(entry.substr(0, equals).c_str());
    const bool same = value != nullptr && entry.substr(equals + 1) == value;
    (same ? arrived : missing).push_back(entry);
  }
  if (arrived.empty()) GTEST_SKIP() << "not started by CTest";
  EXPECT_THAT(missing, ::testing::IsEmpty());
}

}  // namespace
