#pragma once
// A scratch file of this process for targets whose code under test reads files by name.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace gp::fuzz {

// Held by a pointer that is never freed, so the exit handler below can still use it whatever
// order the statics go in.
inline std::filesystem::path& ScratchDirName() {
  static auto* name = new std::filesystem::path;
  return *name;
}

inline std::filesystem::path ScratchDir() {
  std::filesystem::path& dir = ScratchDirName();
  if (dir.empty()) {
    dir = std::filesystem::temp_directory_path() / ("gp-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Gone again when the run ends normally; a crashing run leaves it for a look.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDirName(), ignored);
    });
  }
  return dir;
}

inline std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = ScratchDir() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
  return path.string();
}

}  // namespace gp::fuzz
