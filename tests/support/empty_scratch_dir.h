#pragma once
// An empty folder for the running GoogleTest test, emptied again on every call: for tests that
// write files and then look at what is there. It sits inside the test's own scratch folder
// (GP_TEST_TMP), so tests running side by side never share it.

#include <filesystem>

namespace gp::testing {

inline std::filesystem::path EmptyScratchDir() {
  const std::filesystem::path dir = std::filesystem::path(GP_TEST_TMP) / "work";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace gp::testing
