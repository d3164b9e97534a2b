// Picture and GIF files chosen by the user are opened the way packages are: a pipe is refused
// instead of waited on, and a file over the pictures' own limit is refused before it is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pictures/gif_image.h"
#include "pictures/picture_readers.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
  const char* name;
  std::uint64_t limit;
  std::function<void(const std::string&)> load;
};

const Reader kReaders[] = {
    {"picture", gp::kMaxPictureFileBytes,
     [](const std::string& path) { gp::PictureReaders::Standard().LoadFile(path); }},
    {"gif", GifImage::kMaxGifFileBytes,
     [](const std::string& path) { GifImage().LoadFromFile(path); }},
};

std::string LoadError(const Reader& reader, const std::string& path) {
  try {
    reader.load(path);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "loaded";
}

std::string Scratch(const std::string& name) {
  const fs::path folder = fs::path(GP_TEST_TMP) / "picture-files";
  fs::create_directories(folder);
  fs::remove(folder / name);
  return (folder / name).string();
}

TEST(PictureFiles, AFileOverTheLimitIsRefusedWithItsSize) {
  for (const Reader& reader : kReaders) {
    // Sparse: the size is there without the disk space.
    const std::string path = Scratch(std::string("huge-") + reader.name + ".gif");
    { std::ofstream(path, std::ios::binary); }
    fs::resize_file(path, reader.limit + 1);
    EXPECT_EQ(LoadError(reader, path), "Cannot open file \"" + path + "\". File too large (" +
                                           std::to_string(reader.limit + 1) + " bytes; at most " +
                                           std::to_string(reader.limit) + " bytes are read)")
        << reader.name;
    fs::remove(path);
  }
}

#ifndef _WIN32
TEST(PictureFiles, APipeOrDeviceIsRefusedWithoutWaitingForAWriter) {
  for (const Reader& reader : kReaders) {
    const std::string pipe = Scratch(std::string("pipe-") + reader.name + ".png");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")})
      EXPECT_EQ(LoadError(reader, path), "Cannot open file \"" + path + "\". Not a regular file")
          << reader.name << " " << path;
    fs::remove(pipe);
  }
}
#endif

}  // namespace
