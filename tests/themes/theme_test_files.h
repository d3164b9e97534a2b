#pragma once
// Small themes that the tests write into their own scratch folders, and a picture codec without
// Qt: it reads 32-bit BMP files (alpha kept) and GIF headers, and writes BMP where a real codec
// writes PNG, which is all the core needs to be tested.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/imagelist/bmp_codec.h"
#include "platform/imagelist/pixel_image.h"
#include "platform/system/system.h"
#include "themes/theme_picture_codec.h"

namespace gp::testing {

namespace stdfs = std::filesystem;

// A fresh, empty folder named after the running test.
inline stdfs::path ScratchFolder(const std::string& suffix = {}) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name() + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  const stdfs::path folder = stdfs::path(GP_TEST_TMP) / name;
  stdfs::remove_all(folder);
  stdfs::create_directories(folder);
  return folder;
}

inline void WriteFile(const stdfs::path& path, const std::string& bytes) {
  stdfs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture of one colour with a transparent border of one pixel and a half-transparent pixel
// at (1, 1), so that alpha shows wherever it is lost.
inline PixelImage Face(int width, int height, uint32_t rgb) {
  PixelImage image(width, height, 0x00000000u);
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x) image.SetPixel(x, y, Opaque(rgb));
  if (width > 2 && height > 2) image.SetPixel(1, 1, (0x80u << 24) | rgb);
  return image;
}

inline std::string BmpBytes(const PixelImage& image) {
  BmpWriteOptions options;
  options.BitsPerPixel = 32;
  return WriteBmp(image, options);
}

class FakePictureCodec : public ThemePictureCodec {
 public:
  PixelImage Decode(std::string_view bytes, std::string_view) const override {
    if (IsGifData(bytes)) {
      const auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                           << 8;
      };
      return PixelImage(word(6), word(8), Opaque(0x336699));
    }
    if (bytes.substr(0, 2) != "BM") throw std::runtime_error("Unknown picture format");
    return ReadBmp(bytes).Image;
  }
  std::string EncodePng(const PixelImage& picture) const override { return BmpBytes(picture); }
};

}  // namespace gp::testing
