// Inputs the fuzz targets found, kept in fuzz/corpus as regression-* files, checked here for what
// they broke, so a failure names the behaviour and not just the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/imagelist/image_list.h"
#include "test_files.h"

namespace {

std::string CorpusFile(const char* target, const char* name) {
  return gp::test::ReadBytes(std::filesystem::path(GP_SOURCE_DIR) / "fuzz" / "corpus" / target /
                             name);
}

// A 16-bit list whose stream holds an 8-bit bitmap: the table's 24-bit colours are reduced as
// the list reads them, so writing the list and reading that again gives the same pixels.
TEST(HostileInput, SixteenBitListWithAPalettedBitmapReadsBackWhatItWrites) {
  const std::string stream = CorpusFile("fuzz_image_list", "regression-c16-paletted-bitmap.il");
  ASSERT_FALSE(stream.empty());
  ImageList list;
  list.ReadData(stream);
  ASSERT_EQ(list.BitsPerPixel(), 16);
  ASSERT_GT(list.Count(), 0);
  ImageList again;
  again.ReadData(list.WriteData());
  ASSERT_EQ(again.Count(), list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    const gp::PixelImage a = list.GetImage(i), b = again.GetImage(i);
    EXPECT_EQ(a.Pixels, b.Pixels) << "image " << i;
    for (const uint32_t p : a.Pixels)  // 5 bits a channel: the low 3 bits repeat the high ones
      for (const int shift : {0, 8, 16}) {
        const uint32_t c = (p >> shift) & 255;
        EXPECT_EQ(c, ((c >> 3) << 3) | (c >> 5)) << "image " << i;
      }
  }
}

// Streams of empty lists: the platform writes a row of cells even when there is no image, and
// such a stream reads; one whose bitmap is smaller than a cell is refused, because writing that
// list again would need a bitmap of the cells' size (here 4 x 16330 by 20480 pixels, from 211
// bytes).
struct EmptyListCase {
  const char* name;
  std::string stream;
  bool reads;
};

class EmptyListStreamTest : public ::testing::TestWithParam<EmptyListCase> {};

TEST_P(EmptyListStreamTest, ReadsOnlyWithARowOfCells) {
  const EmptyListCase& c = GetParam();
  ASSERT_FALSE(c.stream.empty());
  ImageList list(20, 10, ImageList::ilcColor24 | ImageList::ilcMask);
  if (c.reads) {
    list.ReadData(c.stream);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Width(), 16);
    ImageList again;
    EXPECT_NO_THROW(again.ReadData(list.WriteData()));
    return;
  }
  try {
    list.ReadData(c.stream);
    FAIL() << "the stream was read";
  } catch (const gp::EImageListStreamError& e) {
    EXPECT_STREQ(e.what(), "Failed to read ImageList data from stream");
  }
  EXPECT_EQ(list.Width(), 20);
  EXPECT_EQ(list.Height(), 10);
}

INSTANTIATE_TEST_SUITE_P(
    HostileInput, EmptyListStreamTest,
    ::testing::Values(
        EmptyListCase{"PlatformWritten",
                      gp::test::ReadBytes(std::filesystem::path(GP_FIXTURES_DIR) / "imagelist" /
                                          "c16m_16x16_0.il"),
                      true},
        EmptyListCase{"HugeCellsTinyBitmap",
                      CorpusFile("fuzz_image_list", "regression-empty-list-huge-cells.il"), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
