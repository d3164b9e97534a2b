// Inputs the fuzz targets found, kept in fuzz/corpus as regression-* files, checked here for what
// they broke, so a failure names the behaviour and not just the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image_list.h"
#include "test_files.h"

namespace {

std::string CorpusFile(const char* target, const char* name) {
  return gp::test::ReadBytes(std::filesystem::path(GP_SOURCE_DIR) / "fuzz" / "corpus" / target /
                             name);
}

// A 16-bit list whose stream holds an 8-bit bitmap: the table's 24-bit colours are reduced as
// the list reads them, so writing the list and reading that again gives the same pixels.
TEST(HostileInput, SixteenBitListWithAPalettedBitmapReadsBackWhatItWrites) {
  const std::string stream =
      CorpusFile("fuzz_image_list", "regression-c16-paletted-bitmap.il");
  ASSERT_FALSE(stream.empty());
  TImageList list;
  list.ReadData(stream);
  ASSERT_EQ(list.BitsPerPixel(), 16);
  ASSERT_GT(list.Count(), 0);
  TImageList again;
  again.ReadData(list.WriteData());
  ASSERT_EQ(again.Count(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    const gp::TPixelImage a = list.GetImage(i), b = again.GetImage(i);
    EXPECT_EQ(a.Pixels, b.Pixels) << "image " << i;
    for (const uint32_t p : a.Pixels)  // 5 bits a channel: the low 3 bits repeat the high ones
      for (const int shift : {0, 8, 16}) {
        const uint32_t c = (p >> shift) & 255;
        EXPECT_EQ(c, ((c >> 3) << 3) | (c >> 5)) << "image " << i;
      }
  }
}

}  // namespace
