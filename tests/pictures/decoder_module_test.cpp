// The exotic formats' decoder module is loaded when a picture needs it, not when the readers are
// set up or the open dialog's filter is built. This program links no decoding library itself, so
// whatever of it is in the process came through the module.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pictures/picture_readers.h"

namespace {

bool DecodingLibraryLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libMagickCore") != std::string::npos) return true;
  return false;
}

void PutBig(std::string& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 3 x 2 RGB Photoshop file without compression: red, green, blue over white, white, black.
std::string SmallPhotoshopFile() {
  std::string psd = "8BPS";
  PutBig(psd, 1, 2);                                  // version
  psd += std::string(6, '\0');                        // reserved
  PutBig(psd, 3, 2);                                  // channels
  PutBig(psd, 2, 4);                                  // height
  PutBig(psd, 3, 4);                                  // width
  PutBig(psd, 8, 2);                                  // bits per channel
  PutBig(psd, 3, 2);                                  // RGB
  PutBig(psd, 0, 4);                                  // colour mode data
  PutBig(psd, 0, 4);                                  // image resources
  PutBig(psd, 0, 4);                                  // layers and masks
  PutBig(psd, 0, 2);                                  // raw image data, one plane per channel
  psd += std::string("\xFF\x00\x00\xFF\xFF\x00", 6);  // red
  psd += std::string("\x00\xFF\x00\xFF\xFF\x00", 6);  // green
  psd += std::string("\x00\x00\xFF\xFF\xFF\x00", 6);  // blue
  return psd;
}

}  // namespace

TEST(DecoderModule, IsLoadedOnlyWhenAPictureNeedsIt) {
#ifndef __linux__
  GTEST_SKIP() << "reads the process's mappings from /proc";
#endif
  ASSERT_FALSE(DecodingLibraryLoaded());
  const gp::PictureReaders readers = gp::PictureReaders::Standard();
  const auto filter = readers.OpenFilter();
  const auto& all = filter[0].Patterns;
  EXPECT_NE(std::find(all.begin(), all.end(), "*.psd"), all.end());
  // A picture that Qt decodes needs no module either.
  EXPECT_THROW(readers.Load("not a bitmap", "bmp"), std::exception);
  EXPECT_FALSE(DecodingLibraryLoaded()) << "setting up the readers loaded the library";

  const gp::Picture picture = readers.Load(SmallPhotoshopFile(), "");
  EXPECT_TRUE(DecodingLibraryLoaded());
  EXPECT_EQ(picture.Kind, gp::PictureKind::Bitmap);
  ASSERT_EQ(picture.Image.size(), QSize(3, 2));
  EXPECT_EQ(picture.Image.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(picture.Image.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(picture.Image.pixel(2, 0), 0xFF0000FFu);
  EXPECT_EQ(picture.Image.pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(picture.Image.pixel(2, 1), 0xFF000000u);
}
