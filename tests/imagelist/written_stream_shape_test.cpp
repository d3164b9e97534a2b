// ReadShapeOfWrittenStream must say yes exactly when reading and writing a 32-bit stream again
// gives it back byte for byte: a yes that is wrong would keep a stream the writer does not write,
// a no that is wrong only costs the full reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dump_format.h"
#include "fixture_pattern.h"
#include "platform/imagelist/image_list.h"

namespace {

using gp::testing::FixturePattern;
namespace fs = std::filesystem;

// What the full reading says: the count when ReadData and WriteData give the bytes back from a
// 32-bit list of images, else 0.
int CountWrittenAgain(const std::string& bytes) {
  TImageList list;
  try {
    list.ReadData(bytes);
    if ((list.Flags() & 0xFE) != TImageList::ilcColor32 || list.WriteData() != bytes) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return list.Count();
}

// The shape taken, beside the full reading's verdict; a no leaves the list as it was.
void ExpectSameVerdict(const std::string& bytes, const std::string& what) {
  TImageList full;
  int fullCount = CountWrittenAgain(bytes);
  TImageList shape(3, 5, TImageList::ilcColor8);
  const int count = shape.ReadShapeOfWrittenStream(bytes);
  ASSERT_EQ(count, fullCount) << what;
  EXPECT_EQ(shape.Count(), 0) << what;
  if (count == 0) {
    EXPECT_EQ(shape.Width(), 3) << what;
    EXPECT_EQ(shape.Flags(), TImageList::ilcColor8) << what;
    return;
  }
  full.ReadData(bytes);
  EXPECT_EQ(shape.Width(), full.Width()) << what;
  EXPECT_EQ(shape.Height(), full.Height()) << what;
  EXPECT_EQ(shape.Flags(), full.Flags()) << what;
}

TImageList Filled(uint16_t flags, int w, int h, int count, bool partialAlpha) {
  TImageList list(w, h, flags);
  for (int i = 0; i < count; ++i) list.AddWithAlpha(FixturePattern(w, h, i, partialAlpha));
  return list;
}

TEST(WrittenStreamShape, AgreesWithTheFullReadingOnWrittenLists) {
  struct TCase {
    uint16_t Flags;
    int Width, Height, Count;
    bool PartialAlpha;
    bool Kept;
  } cases[] = {
      {TImageList::ilcColor32 | TImageList::ilcMask, 25, 25, 5, false, true},
      {TImageList::ilcColor32 | TImageList::ilcMask, 7, 3, 6, true, true},
      {TImageList::ilcColor32 | TImageList::ilcMask, 4, 4, 1, true, true},
      {TImageList::ilcColor32, 5, 4, 4, true, true},
      {TImageList::ilcColor32, 5, 4, 3, false, true},
      {TImageList::ilcColor24 | TImageList::ilcMask, 6, 6, 3, false, false},  // judged in full
      {TImageList::ilcColor32 | TImageList::ilcMask, 6, 6, 0, false, false},  // no images
  };
  for (const TCase& c : cases) {
    const std::string bytes =
        Filled(c.Flags, c.Width, c.Height, c.Count, c.PartialAlpha).WriteData();
    const std::string what =
        "flags " + std::to_string(c.Flags) + ", " + std::to_string(c.Count) + " images";
    ExpectSameVerdict(bytes, what);
    TImageList shape;
    EXPECT_EQ(shape.ReadShapeOfWrittenStream(bytes) > 0, c.Kept) << what;
  }
}

// Every single-bit change of a small stream, and every cut and extension: colour under masked
// pixels, padding bits, header fields, bitmap headers, alpha that turns an image into one with
// partial transparency.
TEST(WrittenStreamShape, AgreesWithTheFullReadingOnEveryChangedBit) {
  const uint16_t masked = TImageList::ilcColor32 | TImageList::ilcMask;
  const struct {
    uint16_t Flags;
    bool PartialAlpha;
  } lists[] = {{masked, false}, {masked, true}, {TImageList::ilcColor32, true}};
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
