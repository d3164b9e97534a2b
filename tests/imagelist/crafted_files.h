#pragma once
// Files that are small on disk and would cost a reader dearly: a pipe (opening it for reading
// waits for a writer; POSIX only), a sparse file of hundreds of megabytes that takes no space,
// and packages whose strip declares more than a package holds.

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "crafted_streams.h"
#include "storage/base64.h"

namespace gp::test {

#ifndef _WIN32
inline std::string MakeFifo(const std::string& path) {
  std::filesystem::remove(path);
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
  return path;
}
#endif

// A file of `size` bytes of zeros, which holds no blocks where the file system allows.
inline std::string MakeSparseFile(const std::string& path, std::uint64_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(path, size);
  return path;
}

// 300 MiB: over the limit of what is read of a package.
inline constexpr std::uint64_t kHugeFileBytes = std::uint64_t{300} << 20;

// A package without records whose strip is `stream`, its settings giving the cells' size.
inline std::string StripPackageText(const std::string& stream, int width, int height) {
  std::string base64;
  Base64().Encode(stream, base64);
  return "<dataroot />\r\n<lists>\r\n  <images>\r\n    <![CDATA[" + base64 +
         "]]>\r\n  </images>\r\n</lists>\r\n<settings>\r\n  <ImageWidth>\r\n    \"" +
         std::to_string(width) + "\"\r\n  </ImageWidth>\r\n  <ImageHeight>\r\n    \"" +
         std::to_string(height) + "\"\r\n  </ImageHeight>\r\n</settings>\r\n";
}

inline std::string WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

// A package of 65535 images of 1 by 1: it reads in 250 KB, and could never be saved again.
inline std::string WriteOverlongStripPackage(const std::string& path) {
  return WriteText(path, StripPackageText(CurrentLayoutStream(65535, 1, 1), 1, 1));
}
inline constexpr const char* kOverlongStripMessage =
    "Failed to read ImageList data from stream: the stream declares 65535 images of 1 by 1 "
    "pixels, more than the 65530 images a package can store";

}  // namespace gp::test
