// Scratch files for the storage tests.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/system/system.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace gp::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The platform's own text for a failure: the two systems name the same failure differently
// ("Not a directory" is "Path not found" on Windows).
enum class Failure { kNotADirectory, kDiskFull, kAccessDenied, kNotFound };
inline std::string PlatformReason(Failure failure) {
#ifdef _WIN32
  constexpr unsigned long kCodes[] = {ERROR_PATH_NOT_FOUND, ERROR_DISK_FULL, ERROR_ACCESS_DENIED,
                                      ERROR_FILE_NOT_FOUND};
#else
  constexpr unsigned long kCodes[] = {ENOTDIR, ENOSPC, EACCES, ENOENT};
#endif
  return gp::sys::ErrorText(kCodes[static_cast<int>(failure)]);
}

// Lines joined with CR LF after each, the way the writer ends every line.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

// A test name made of the letters and digits of a description.
inline std::string CaseName(std::string_view what) {
  std::string name;
  for (const char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace gp::test
