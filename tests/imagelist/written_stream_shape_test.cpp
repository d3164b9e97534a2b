// ReadShapeOfWrittenStream must say yes exactly when reading and writing a 32-bit stream again
// gives it back byte for byte: a yes that is wrong would keep a stream the writer does not write,
// a no that is wrong only costs the full reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dump_format.h"
#include "fixture_pattern.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/little_endian.h"

namespace {

using gp::testing::FixturePattern;
namespace fs = std::filesystem;

// What the full reading says: the count when ReadData and WriteData give the bytes back from a
// 32-bit list of images, else 0.
int CountWrittenAgain(const std::string& bytes) {
  ImageList list;
  try {
    list.ReadData(bytes);
    if ((list.Flags() & 0xFE) != ImageList::ilcColor32 || list.WriteData() != bytes) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return list.Count();
}

// The shape taken, beside the full reading's verdict; a no leaves the list as it was.
void ExpectSameVerdict(const std::string& bytes, const std::string& what) {
  ImageList full;
  int fullCount = CountWrittenAgain(bytes);
  ImageList shape(3, 5, ImageList::ilcColor8);
  const int count = shape.ReadShapeOfWrittenStream(bytes);
  ASSERT_EQ(count, fullCount) << what;
  EXPECT_EQ(shape.Count(), 0) << what;
  if (count == 0) {
    EXPECT_EQ(shape.Width(), 3) << what;
    EXPECT_EQ(shape.Flags(), ImageList::ilcColor8) << what;
    return;
  }
  full.ReadData(bytes);
  EXPECT_EQ(shape.Width(), full.Width()) << what;
  EXPECT_EQ(shape.Height(), full.Height()) << what;
  EXPECT_EQ(shape.Flags(), full.Flags()) << what;
}

ImageList Filled(uint16_t flags, int w, int h, int count, bool partialAlpha) {
  ImageList list(w, h, flags);
  for (int i = 0; i < count; ++i) list.AddWithAlpha(FixturePattern(w, h, i, partialAlpha));
  return list;
}

TEST(WrittenStreamShape, AgreesWithTheFullReadingOnWrittenLists) {
  struct Case {
    uint16_t Flags;
    int Width, Height, Count;
    bool PartialAlpha;
    bool Kept;
  } cases[] = {
      {ImageList::ilcColor32 | ImageList::ilcMask, 25, 25, 5, false, true},
      {ImageList::ilcColor32 | ImageList::ilcMask, 7, 3, 6, true, true},
      {ImageList::ilcColor32 | ImageList::ilcMask, 4, 4, 1, true, true},
      {ImageList::ilcColor32, 5, 4, 4, true, true},
      {ImageList::ilcColor32, 5, 4, 3, false, true},
      {ImageList::ilcColor24 | ImageList::ilcMask, 6, 6, 3, false, false},  // judged in full
      {ImageList::ilcColor32 | ImageList::ilcMask, 6, 6, 0, false, false},  // no images
  };
  for (const Case& c : cases) {
    const std::string bytes =
        Filled(c.Flags, c.Width, c.Height, c.Count, c.PartialAlpha).WriteData();
    const std::string what =
        "flags " + std::to_string(c.Flags) + ", " + std::to_string(c.Count) + " images";
    ExpectSameVerdict(bytes, what);
    ImageList shape;
    EXPECT_EQ(shape.ReadShapeOfWrittenStream(bytes) > 0, c.Kept) << what;
  }
}

// Every single-bit change of a small stream, and every cut and extension: colour under masked
// pixels, padding bits, header fields, bitmap headers, alpha that turns an image into one with
// partial transparency.
TEST(WrittenStreamShape, AgreesWithTheFullReadingOnEveryChangedBit) {
  const uint16_t masked = ImageList::ilcColor32 | ImageList::ilcMask;
  const struct {
    uint16_t Flags;
    bool PartialAlpha;
  } lists[] = {{masked, false}, {masked, true}, {ImageList::ilcColor32, true}};
  for (const auto& list : lists) {
    const uint16_t flags = list.Flags;
    const std::string bytes = Filled(flags, 3, 2, 5, list.PartialAlpha).WriteData();
    for (size_t at = 0; at < bytes.size(); ++at)
      for (int bit : {0, 1, 7}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
        ExpectSameVerdict(changed, "flags " + std::to_string(flags) + ", byte " +
                                       std::to_string(at) + " bit " + std::to_string(bit));
      }
    for (size_t size : {size_t{0}, size_t{27}, size_t{28}, bytes.size() / 2, bytes.size() - 1})
      ExpectSameVerdict(bytes.substr(0, size), "cut to " + std::to_string(size));
    ExpectSameVerdict(bytes + '\0', "one byte more");
  }
}

// Shapes whose cells meet the bitmap's edges in every way: one-pixel cells, cells in the last
// column and the last row, a last row of the capacity left partly empty, rows whose pixels end
// inside a byte of the mask or leave whole padding bytes; every bit of each stream changed.
TEST(WrittenStreamShape, AgreesWithTheFullReadingOnEveryShapeOfCell) {
  const uint16_t masked = ImageList::ilcColor32 | ImageList::ilcMask;
  const struct {
    int Width, Height, Count;
  } shapes[] = {{1, 1, 1}, {5, 1, 10}, {9, 2, 7}, {17, 1, 5}, {2, 3, 4}};
  const struct {
    uint16_t Flags;
    bool PartialAlpha;
  } lists[] = {{masked, false}, {masked, true}, {ImageList::ilcColor32, true}};
  for (const auto& shape : shapes)
    for (const auto& list : lists) {
      const std::string bytes =
          Filled(list.Flags, shape.Width, shape.Height, shape.Count, list.PartialAlpha).WriteData();
      const std::string what = std::to_string(shape.Width) + "x" + std::to_string(shape.Height) +
                               ", flags " + std::to_string(list.Flags) + ", ";
      ExpectSameVerdict(bytes, what + "as written");
      for (size_t at = 0; at < bytes.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
          std::string changed = bytes;
          changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
          ExpectSameVerdict(changed,
                            what + "byte " + std::to_string(at) + " bit " + std::to_string(bit));
        }
    }
}

// Each pixel's fourth byte set to the values where the reading and the writing change their
// minds (0, the edges of partial alpha, the mask's threshold), with its colour kept or cleared.
TEST(WrittenStreamShape, AgreesWithTheFullReadingOnEveryAlphaOfEveryPixel) {
  const uint16_t masked = ImageList::ilcColor32 | ImageList::ilcMask;
  for (const uint16_t flags : {masked, uint16_t{ImageList::ilcColor32}})
    for (const bool partialAlpha : {false, true}) {
      const std::string bytes = Filled(flags, 3, 2, 2, partialAlpha).WriteData();
      // The image bitmap (four cells across, two rows of them: 12 by 4 pixels) follows the
      // 28-byte header; its file header gives where its pixels are.
      const size_t pixels = 28 + gp::little_endian::Read32(bytes, 28 + 10);
      for (size_t at = pixels; at < pixels + 4 * 12 * 4; at += 4)
        for (const int alpha : {0, 1, 127, 128, 254, 255})
          for (const bool clearColour : {false, true}) {
            std::string changed = bytes;
            changed[at + 3] = static_cast<char>(alpha);
            if (clearColour) changed.replace(at, 3, 3, '\0');
            ExpectSameVerdict(changed, "flags " + std::to_string(flags) + ", pixel at " +
                                           std::to_string(at) + " alpha " + std::to_string(alpha));
          }
    }
}

TEST(WrittenStreamShape, AgreesWithTheFullReadingOnThePlatformsStreams) {
  const fs::path folder = fs::path(GP_FIXTURES_DIR) / "imagelist";
  int judged = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".il") continue;
    ExpectSameVerdict(ReadFileBytes(entry.path().string()), entry.path().filename().string());
    ++judged;
  }
  EXPECT_GT(judged, 0);
}

}  // namespace
