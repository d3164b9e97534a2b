/*
 * Tests how an image list is written to a stream and read back, in the current layout and in the
 * older one. Filled makes lists from the fixture pattern, and the tests look into their bytes with
 * U16 and ReadBmp, change fields with Put, or read them into a second list and compare with
 * ExpectSameImages. A current stream is a 28-byte header, the image bitmap and, for a masked list,
 * the mask bitmap. Refused input has to leave the target list as it was, which is checked by
 * comparing it with a copy taken before the read.
 */
#include <gtest/gtest.h>

#include <random>

#include "crafted_streams.h"
#include "dump_format.h"
#include "fixture_pattern.h"
#include "platform/imagelist/bmp_codec.h"
#include "platform/imagelist/image_list.h"

namespace {

using gp::PixelImage;
using gp::testing::FixturePattern;

// Low byte first; the casts keep bytes of 80 and above from being sign-extended where char is
// signed.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
// Overwrites bytes in place, low byte first, and never lengthens the string, so the field must
// already exist.
void Put(std::string& s, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

// Image i is drawn with pattern i, so images that change places in a list are noticed too.
ImageList Filled(uint16_t flags, int w, int h, int count, bool partialAlpha = false) {
  ImageList list(w, h, flags);
  for (int i = 0; i < count; ++i) list.AddWithAlpha(FixturePattern(w, h, i, partialAlpha));
  return list;
}

// The count is asserted first because the loop asks both lists for the same indexes. ASSERT only
// leaves this helper; the calling test goes on.
void ExpectSameImages(const ImageList& a, const ImageList& b) {
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_EQ(a.Flags(), b.Flags());
  for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a.GetImage(i), b.GetImage(i)) << "image " << i;
}

TEST(ImageListStream, HeaderFieldsAndBitmapLayout) {
  struct Case {
    int Count, Capacity, BitmapHeightInRows;
  } cases[] = {{0, 1, 1}, {1, 6, 2}, {5, 6, 2}, {6, 11, 3}, {10, 11, 3}, {11, 16, 4}, {20, 21, 6}};
  for (const Case& c : cases) {
    const std::string s = Filled(0x11, 25, 20, c.Count).WriteData();
    SCOPED_TRACE(c.Count);
    EXPECT_EQ(s.substr(0, 4), std::string("IL\x01\x01", 4));
    EXPECT_EQ(U16(s, 4), static_cast<uint32_t>(c.Count));
    EXPECT_EQ(U16(s, 6), static_cast<uint32_t>(c.Capacity));
    EXPECT_EQ(U16(s, 8), 4u);
    EXPECT_EQ(U16(s, 10), 25u);
    EXPECT_EQ(U16(s, 12), 20u);
    EXPECT_EQ(s.substr(14, 4), std::string(4, '\xFF'));
    EXPECT_EQ(U16(s, 18), 0x11u);
    EXPECT_EQ(s.substr(20, 8), std::string(8, '\xFF'));
    const gp::BmpImage image = gp::ReadBmp(std::string_view(s).substr(28));
    EXPECT_EQ(image.BitsPerPixel, 16);
    // Four cells of 25 pixels side by side, whatever the count.
    EXPECT_EQ(image.Image.Width, 100);
    EXPECT_EQ(image.Image.Height, 20 * c.BitmapHeightInRows);
    EXPECT_EQ(U16(s, 28 + 2), 54u) << "header length only in the file header's size";
    // The mask starts where the image bitmap ends. That place comes from ByteLength, as the size
    // field in the bitmap's own header says only 54.
    const gp::BmpImage mask = gp::ReadBmp(std::string_view(s).substr(28 + image.ByteLength));
    EXPECT_EQ(mask.BitsPerPixel, 1);
    EXPECT_EQ(mask.Palette, (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
    // Nothing may follow the mask bitmap.
    EXPECT_EQ(28 + image.ByteLength + mask.ByteLength, s.size());
  }
}

struct FlagsCase {
  const char* Name;
  uint16_t Flags;
  // The depth expected of the image bitmap in the stream, which the flags do not always name: 0x00
  // is written with 4 bits and 0xFE with 32.
  int Bpp;
  // Set only for cases with flags 0x20 and 0x21, since partial alpha would not come back from the
  // others.
  bool PartialAlpha;
};

class StreamRoundTrip : public testing::TestWithParam<FlagsCase> {};

TEST_P(StreamRoundTrip, WrittenStreamReadsBackToTheSameImages) {
  const FlagsCase c = GetParam();
  const ImageList list = Filled(c.Flags, 13, 9, 7, c.PartialAlpha);
  const std::string s = list.WriteData();
  EXPECT_EQ(gp::ReadBmp(std::string_view(s).substr(28)).BitsPerPixel, c.Bpp);
  // Differs from the written list in size, flags and count, so the read has to replace them all.
  ImageList read(2, 2, 0x18);
  read.ReadData(s);
  ExpectSameImages(list, read);
  // Writing again must give the same bytes, so that repeated loading and saving does not change a
  // stream.
  EXPECT_EQ(read.WriteData(), s);
}

INSTANTIATE_TEST_SUITE_P(
    Imagelist, StreamRoundTrip,
    testing::Values(FlagsCase{"c4", 0x04, 4, false}, FlagsCase{"c4m", 0x05, 4, false},
                    FlagsCase{"c8m", 0x09, 8, false}, FlagsCase{"c16", 0x10, 16, false},
                    FlagsCase{"c16m", 0x11, 16, false}, FlagsCase{"c24m", 0x19, 24, false},
                    FlagsCase{"c32", 0x20, 32, true}, FlagsCase{"c32m", 0x21, 32, false},
                    FlagsCase{"c32m_alpha", 0x21, 32, true}, FlagsCase{"ddb", 0xFE, 32, false},
                    FlagsCase{"ddbm", 0xFF, 32, false}, FlagsCase{"default", 0x00, 4, false},
                    FlagsCase{"defaultm", 0x01, 4, false}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return info.param.Name; });

TEST(ImageListStream, MaskedPixelsAreBlackUnderTheMaskAndAlphaIsWrittenOnlyWhereNeeded) {
  // Drawing through the mask ORs the colour in, so masked-out colour must be black. Device colour
  // keeps no alpha; a masked 32-bit list writes alpha only for an image with partial alpha.
  struct Case {
    uint16_t Flags;
    // The second pixel as added and as found in the image bitmap. With flags 0x21, FF loses its
    // alpha byte because no pixel of the image is partly clear, while 80 keeps it.
    uint32_t Second, WrittenSecond;
    // The mask splits at half: alpha 7F is masked and 80 is not, though both keep their alpha in
    // the image bitmap.
    bool SecondMasked;
  } cases[] = {
      {0x21, 0xFF654321u, 0x00654321u, false}, {0x21, 0x80654321u, 0x80654321u, false},
      {0x21, 0x7F654321u, 0x7F654321u, true},  {0xFF, 0xFF654321u, 0x00654321u, false},
      {0xFF, 0x80654321u, 0x00654321u, false}, {0x20, 0xFF654321u, 0xFF654321u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Flags << " " << c.Second);
    ImageList list(2, 1, c.Flags);
    PixelImage p(2, 1);
    // The first pixel is fully clear but has a colour, to show whether that colour is blackened.
    p.Pixels = {0x00123456u, c.Second};
    list.AddWithAlpha(p);
    const std::string s = list.WriteData();
    const gp::BmpImage image = gp::ReadBmp(std::string_view(s).substr(28));
    // Without a mask nothing blackens the colour under alpha 0.
    EXPECT_EQ(image.Image.Pixel(0, 0), list.Masked() ? 0u : 0x00123456u);
    EXPECT_EQ(image.Image.Pixel(1, 0), c.WrittenSecond);
    if (list.Masked()) {
      const gp::BmpImage mask = gp::ReadBmp(std::string_view(s).substr(28 + image.ByteLength));
      EXPECT_EQ(mask.Image.Pixel(0, 0), 0xFFFFFFFFu);
      EXPECT_EQ(mask.Image.Pixel(1, 0), c.SecondMasked ? 0xFFFFFFFFu : 0xFF000000u);
    }
  }
}

TEST(ImageListStream, ReadsAlphaPerImageAndTheMaskForImagesWithoutAlpha) {
  // One image with alpha, one whose fourth bytes are all 0 (as the platform writes masked lists).
  ImageList alpha(2, 1, 0x21);
  PixelImage p(2, 1);
  p.Pixels = {0x80102030u, 0xFF405060u};
  alpha.AddWithAlpha(p);
  ImageList maskOnly(2, 1, 0xFF);
  // One opaque and one clear pixel: with flags 0xFF both are written with a fourth byte of 0, and
  // only the mask tells them apart.
  p.Pixels = {0xFF102030u, 0x00000000u};
  maskOnly.AddWithAlpha(p);
  std::string s = maskOnly.WriteData();
  Put(s, 18, 0x21, 2);  // the same bytes taken as 32 bits with mask
  ImageList read;
  read.ReadData(s);
  // All fourth bytes are 0, so the mask decides: the first pixel is opaque and the second clear.
  EXPECT_EQ(read.GetImage(0).Pixels, (std::vector<uint32_t>{0xFF102030u, 0u}));
  // The same list is read into again; here the image has alpha of its own, and 80 must come back
  // as it was instead of being rounded to opaque by the mask.
  read.ReadData(alpha.WriteData());
  EXPECT_EQ(read.GetImage(0).Pixels, (std::vector<uint32_t>{0x80102030u, 0xFF405060u}));
  // A 32-bit image with alpha 0 everywhere has none: it is opaque.
  Put(s, 18, 0x20, 2);
  // Cuts the stream after the image bitmap, as the flags now say there is no mask.
  read.ReadData(s.substr(0, 28 + gp::ReadBmp(std::string_view(s).substr(28)).ByteLength));
  EXPECT_EQ(read.GetImage(0).Pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF000000u}));
}

TEST(ImageListStream, FullyTransparentImageSurvivesA32BitListWithoutMask) {
  ImageList list(3, 3, 0x20);
  // An image whose alpha bytes are all 0 reads back as opaque, as the test above shows, so a clear
  // image in such a list cannot simply be written with zeros.
  list.AddWithAlpha(PixelImage(3, 3, 0x00FFFFFFu));
  ImageList read;
  read.ReadData(list.WriteData());
  ListDump expected{1, 3, 3, {{std::vector<uint32_t>(9, 0xFF00FF), std::vector<uint8_t>(9, 1)}}};
  // A colour channel may be off by 1, but every pixel must still count as transparent.
  EXPECT_EQ(CompareDumps(expected, DumpOf(read), 1), "");
}

TEST(ImageListStream, PalettedListsTakeStreamColoursToTheirFixedTable) {
  // A 4-bit stream whose table is not the standard one: the platform's reader shows its colours
  // as the nearest standard ones, and so do we.
  ImageList list(2, 1, 0x04);
  PixelImage picture(2, 1);
  // Black comes first so that the first pixel uses entry 0, the one changed below.
  picture.Pixels = {0xFF000000u, 0xFFFFFFFFu};
  list.Add(picture);
  std::string s = list.WriteData();
  // Makes sure that the bitmap has a 16-entry table, which then starts after the 28 bytes of the
  // stream header and the 54 of the bitmap headers.
  ASSERT_EQ(gp::ReadBmp(std::string_view(s).substr(28)).Palette.size(), 16u);
  const size_t palette = 28 + 54;
  Put(s, palette, 0x0037C805, 4);  // entry 0, black: B 05, G C8, R 37
  ImageList read;
  read.ReadData(s);
  // The stream's colour 37C805 is replaced by the standard green 00FF00.
  EXPECT_EQ(read.GetImage(0).Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(read.GetImage(0).Pixel(1, 0), 0xFFFFFFFFu);
  // Once the colours are in the fixed table, another write and read must not move them again.
  ImageList again;
  again.ReadData(read.WriteData());
  ExpectSameImages(read, again);
}

// Eight bytes come before the bitmaps: the byte size of the image bitmap and the count. There is
// no cell size or flags field, so the list that reads this has to have the cell size already.
// `count` is written unchecked, which lets a caller pass a wrong one.
std::string OlderLayout(const PixelImage& image, const PixelImage& mask, uint32_t count) {
  gp::BmpWriteOptions o;
  o.BitsPerPixel = 24;
  const std::string imageBmp = gp::WriteBmp(image, o);
  o.BitsPerPixel = 1;
  const std::string maskBmp = gp::WriteBmp(mask, o);
  std::string s(8, '\0');
  Put(s, 0, static_cast<uint32_t>(imageBmp.size()), 4);
  Put(s, 4, count, 4);
  return s + imageBmp + maskBmp;
}

TEST(ImageListStream, ReadsTheOlderLayoutCellsLeftToRightThenTopToBottom) {
  // Three 4 x 2 cells in a bitmap two cells wide, 9 pixels wide: cells are 4 wide.
  PixelImage image(9, 4), mask(9, 4, 0xFF000000u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) image.SetPixel(x, y, gp::MakeArgb(255, x * 20, y * 50, 7));
  mask.SetPixel(5, 0, 0xFFFFFFFFu);  // cell 1, its (1, 0)
  // The cell size is taken from this list. It starts without a mask and must have one after the
  // read.
  ImageList list(4, 2, 0x18);
  list.ReadData(OlderLayout(image, mask, 3));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Width(), 4);
  EXPECT_EQ(list.Height(), 2);
  EXPECT_TRUE(list.Masked());
  EXPECT_EQ(list.GetImage(0), image.Copy(0, 0, 4, 2));
  // With 9 / 4 = 2 whole cells in a row, the third image begins the second row at (0, 2); the
  // ninth pixel column belongs to no cell.
  EXPECT_EQ(list.GetImage(2), image.Copy(0, 2, 4, 2));
  PixelImage cell1 = image.Copy(4, 0, 4, 2);
  // A masked pixel comes back as 0, with its colour gone as well.
  cell1.SetPixel(1, 0, 0);
  EXPECT_EQ(list.GetImage(1), cell1);
  // Its count and size words must fit the bitmaps.
  for (uint32_t count : {5u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    EXPECT_THROW(list.ReadData(OlderLayout(image, mask, count)), gp::EImageListStreamError)
        << count;
  // The refused reads have left the three images in place.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_THROW(list.ReadData(OlderLayout(image, PixelImage(4, 4), 3)), gp::EImageListStreamError);
}

// Bad input must fail with the one text and leave the list as it was.
void ExpectReadFails(ImageList& list, std::string_view bytes, const std::string& what) {
  // A copy, so that a read which changes the list before it fails can be found out.
  const ImageList before(list);
  try {
    list.ReadData(bytes);
    ADD_FAILURE() << what << ": read did not fail";
  } catch (const gp::EImageListStreamError& e) {
    // The exact text is part of the check. Any other type of exception is not caught here and
    // fails the test.
    EXPECT_STREQ(e.what(), "Failed to read ImageList data from stream") << what;
  }
  ExpectSameImages(before, list);
}

TEST(ImageListStream, TruncatedStreamsFailAndLeaveTheListAsItWas) {
  const std::string good = Filled(0x21, 5, 4, 6).WriteData();
  // Unlike the stream in size, flags and count, so a header taken over too early would show.
  ImageList list = Filled(0x11, 3, 3, 2);
  // Tries every length from 0 to one byte short, which cuts inside the header, both bitmaps and
  // the places where they meet.
  for (size_t cut = 0; cut < good.size(); ++cut)
    ExpectReadFails(list, std::string_view(good).substr(0, cut), "cut at " + std::to_string(cut));
}

TEST(ImageListStream, OversizedOrInconsistentHeadersFail) {
  const std::string good = Filled(0x19, 5, 4, 6).WriteData();
  // Offsets in the stream: the image bitmap's file header is at 28 and its info header 14 bytes
  // later, at 42, so the width at info + 4 is byte 46.
  const size_t bmp = 28, info = 28 + 14;
  struct Case {
    const char* Name;
    size_t At;
    uint32_t Value;
    // Six images give a capacity of 11 and so 3 rows of 4 cells, 12 in all; a count of 13 is the
    // first that does not fit. The count of 65535 expects the plain message here, where the
    // bitmaps are too small for it.
    int Size;
  } cases[] = {
      {"count 65535", 4, 0xFFFF, 2},
      {"count past the bitmap", 4, 13, 2},
      {"cx 65535", 10, 0xFFFF, 2},
      {"cy 65535", 12, 0xFFFF, 2},
      {"cx 0", 10, 0, 2},
      {"cy 0", 12, 0, 2},
      {"version", 2, 0x0102, 2},
      {"unknown depth", 18, 0x41, 2},
      {"bitmap magic", bmp, 'X', 1},
      {"bitmap width huge", info + 4, 0x7FFFFFFF, 4},
      {"bitmap height huge", info + 8, 0x7FFFFFFF, 4},
      {"bitmap height negative huge", info + 8, 0x80000000u, 4},
      {"bitmap bpp 64", info + 14, 64, 2},
      {"bitmap compressed", info + 16, 2, 4},
      {"info size huge", info, 0xFFFFFFF0u, 4},
      {"colours used huge", info + 32, 0xFFFFFFFFu, 4},
  };
  ImageList list = Filled(0x11, 3, 3, 2);
  for (const Case& c : cases) {
    std::string s = good;
    Put(s, c.At, c.Value, c.Size);
    ExpectReadFails(list, s, c.Name);
  }
}

TEST(ImageListStream, RandomBytesNeverCrash) {
  // The fixed seed makes each run try the same bytes, so a failure can be repeated.
  std::mt19937 rng(20261222);
  const std::string good = Filled(0x21, 6, 5, 5).WriteData();
  ImageList list;
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    if (round % 3 == 0) {
      s.resize(rng() % 200);
      for (char& ch : s) ch = static_cast<char>(rng());
      // Half of the random strings get the right first two bytes, to bring them past a check of
      // these.
      if (s.size() >= 2 && round % 2) s[0] = 'I', s[1] = 'L';
    } else {
      s = good;  // a good stream with a few bytes changed
      for (int k = 0; k < 1 + round % 4; ++k)
        s[rng() % (round % 2 ? 90 : s.size())] = static_cast<char>(rng());
    }
    try {
      // A changed stream may still be readable, for instance when only a pixel differs, so success
      // is accepted and the list keeps what was read for the next round.
      list.ReadData(s);
    } catch (const gp::EImageListStreamError& e) {
      EXPECT_STREQ(e.what(), "Failed to read ImageList data from stream");
      ++failures;
    }
  }
  // Guards against a reader that accepts everything, with which the check of the message would
  // never run.
  EXPECT_GT(failures, 0);
}

TEST(ImageListStream, ListTooLongForTheFormatFailsToWrite) {
  ImageList list(1, 1, 0x11);
  // One more than fits. By the rounding of the header test, 65531 images would need a capacity of
  // 65535 + 1 = 65536, too much for its 16-bit field, while 65530 need only 65531.
  for (int i = 0; i < 65531; ++i) list.Add(PixelImage(1, 1));
  try {
    (void)list.WriteData();
    ADD_FAILURE() << "write did not fail";
  } catch (const gp::EImageListStreamError& e) {
    EXPECT_STREQ(e.what(), "Failed to write ImageList data to stream");
  }
  // Back at 65530 the same list can be written, so the failed write has not spoiled it.
  list.Delete(0);
  EXPECT_NO_THROW((void)list.WriteData());
}

// Streams that declare more than a package can hold are refused before their pixels are
// decoded, with a message that says what they declare; the list stays as it was.
struct OversizedCase {
  const char* Name;
  std::string Stream;
  // Only the part after the common prefix.
  const char* Message;
};

TEST(ImageListStream, StreamsDeclaringMoreThanAPackageHoldsAreRefused) {
  using gp::test::CurrentLayoutStream;
  using gp::test::OlderLayoutStream;
  const std::string prefix = "Failed to read ImageList data from stream: ";
  // Each size is just past one limit or fits the others: 4 images of 4096 by 4097 make 67125248
  // pixels, 16384 over the limit, and 8200 by 8200 make 67240000. The million images have a bitmap
  // of 1000 by 1000 cells, so they are refused for their number and not for a bitmap too small.
  const OversizedCase cases[] = {
      // Would read, and could never be saved again.
      {"65535 images", CurrentLayoutStream(65535, 1, 1),
       "the stream declares 65535 images of 1 by 1 pixels, more than the 65530 images a package "
       "can store"},
      {"65531 images", CurrentLayoutStream(65531, 1, 1),
       "the stream declares 65531 images of 1 by 1 pixels, more than the 65530 images a package "
       "can store"},
      // 67 Mi pixels in 8 MB of 1-bit bitmaps: 256 MB once decoded, three times over.
      {"pixels of the images", CurrentLayoutStream(4, 4096, 4097),
       "the stream declares 4 images of 4096 by 4097 pixels, more than the 67108864 pixels a "
       "strip may hold"},
      {"pixels of the bitmap", CurrentLayoutStream(1, 25, 25, 65536, 4097),
       "its image bitmap of 65536 by 4097 pixels is larger than the 67108864 pixels a strip may "
       "hold"},
      // The older layout counts in 32 bits: a million 1 x 1 images in 256 KB.
      {"older layout, a million images", OlderLayoutStream(1000000, 1000, 1000, 1, 1),
       "the stream declares 1000000 images of 1 by 1 pixels, more than the 65530 images a "
       "package can store"},
      {"older layout, pixels of the bitmap", OlderLayoutStream(1, 8200, 8200, 1, 1),
       "its image bitmap of 8200 by 8200 pixels is larger than the 67108864 pixels a strip may "
       "hold"},
  };
  for (const OversizedCase& c : cases) {
    // The cells are 1 by 1 because the older layout takes their size from the list, and those
    // streams are made for that size.
    ImageList list = Filled(0x21, 1, 1, 2);
    const ImageList before(list);
    try {
      list.ReadData(c.Stream);
      ADD_FAILURE() << c.Name << ": read did not fail";
    } catch (const gp::EImageListStreamError& e) {
      EXPECT_EQ(e.what(), prefix + c.Message) << c.Name;
    }
    ExpectSameImages(before, list);
  }
}

TEST(ImageListStream, TheLongestListThatCanBeWrittenBackReads) {
  ImageList list;
  // The limit itself must be accepted. The bitmap is 16383 rows of 4 cells, 65532 in all, enough
  // for 65530 images.
  list.ReadData(gp::test::CurrentLayoutStream(ImageList::kMaxCount, 1, 1));
  ASSERT_EQ(list.Count(), 65530);
  ImageList again;
  again.ReadData(list.WriteData());
  EXPECT_EQ(again.Count(), 65530);
  // The same in the older layout, into a list of the cells' size.
  ImageList older(1, 1, ImageList::ilcColor24);
  // 256 by 256 cells are 65536, so the count of 65530 fits here too and leaves six cells unused.
  older.ReadData(gp::test::OlderLayoutStream(ImageList::kMaxCount, 256, 256, 1, 1));
  EXPECT_EQ(older.Count(), 65530);
}

}  // namespace
