#pragma once
// Small file helpers for tests that write packages into their scratch folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace gp::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh scratch sub-folder for one test.
inline std::string ScratchDir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(GP_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline std::string ExamplePackage() {
  return std::string(GP_SOURCE_DIR) + "/examples/small-set.xgp";
}

// A copy of the example package in dir, for a test that writes over or beside it.
inline std::string CopyExample(const std::string& dir, const std::string& name = "pkg.xgp") {
  const std::string path = dir + "/" + name;
  WriteBytes(path, ReadBytes(ExamplePackage()));
  return path;
}

// A package text in the tree's text form, from lines joined with CR LF.
inline std::string CrLf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

}  // namespace gp::testing
