#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

const char* gp_test_scratch_dir() {
  static std::string dir;
  std::string name = "global";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
  }
  // Parameterised names hold slashes; one folder level per test keeps the paths plain.
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  dir = std::string(GP_TEST_TMP_ROOT) + "/" + name;
  std::filesystem::create_directories(dir);
  return dir.c_str();
}
