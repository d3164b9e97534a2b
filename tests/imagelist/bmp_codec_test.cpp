/*
 * Checks the BMP reader and writer against each other and against files laid down byte by byte.
 * The round trip writes a generated picture at several depths, reads it back and compares it with
 * what Kept works out for that depth. Other tests set header fields with Put, so the reader also
 * meets layouts that the writer did not make, and a good file is then damaged or cut short to see
 * it refused. The last test looks at the plain 24-bit file and the size in its header.
 */
#include "platform/imagelist/bmp_codec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using gp::PixelImage;

// Red follows x and green follows y, so swapped axes or flipped rows can show in a comparison.
// Without `alpha` the pixels are opaque, because the depths below 32 read back as opaque.
PixelImage Pattern(int w, int h, bool alpha) {
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y,
                   gp::MakeArgb(alpha ? (x * 50 + y) & 255 : 255, x * 40 & 255, y * 30 & 255,
                                (x ^ y) * 20 & 255));
  return img;
}

// What `bpp` keeps of a colour, as the reader gives it back.
uint32_t Kept(uint32_t p, int bpp, const std::vector<uint32_t>& palette) {
  if (bpp == 32) return p;
  if (bpp == 24) return p | 0xFF000000u;
  if (bpp == 16) {
    // Widens five bits to eight by repeating their top three bits below them: 200 keeps 25, which
    // gives 200 | 6 = 206, while 0 and 255 come back unchanged.
    auto w = [](uint32_t c) { return ((c >> 3) << 3) | (c >> 5); };
    return gp::MakeArgb(255, w(gp::RedOf(p)), w(gp::GreenOf(p)), w(gp::BlueOf(p)));
  }
  // The table entries may have no alpha, as in the two-colour table below, so it is set here to
  // match the opaque pixels of the reader.
  return palette[static_cast<size_t>(gp::NearestPaletteIndex(palette, p))] | 0xFF000000u;
}

struct DepthCase {
  int Bpp;
  int Width;  // odd widths make padded rows
};

class BmpRoundTrip : public testing::TestWithParam<DepthCase> {};

TEST_P(BmpRoundTrip, ReadsBackWhatWasWritten) {
  const auto [bpp, width] = GetParam();
  const PixelImage image = Pattern(width, 5, bpp == 32);
  gp::BmpWriteOptions options;
  options.BitsPerPixel = bpp;
  const std::string bytes = gp::WriteBmp(image, options);
  const gp::BmpImage read = gp::ReadBmp(bytes);
  EXPECT_EQ(read.BitsPerPixel, bpp);
  // The length must cover the whole file, since in an image-list stream it tells where the mask
  // bitmap after this one begins.
  EXPECT_EQ(read.ByteLength, bytes.size());
  ASSERT_EQ(read.Image.Width, width);
  ASSERT_EQ(read.Image.Height, 5);
  const std::vector<uint32_t> palette = bpp == 1   ? std::vector<uint32_t>{0, 0xFFFFFF}
                                        : bpp == 4 ? gp::StandardPalette16()
                                                   : gp::HalftonePalette256();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(read.Image.Pixel(x, y), Kept(image.Pixel(x, y), bpp, palette)) << x << "," << y;
}

// Rows are padded to four bytes: 13 pixels of 1 bit take 2 bytes and become 4, 3 pixels of 24 bits
// take 9 and become 12. At 32 bits there is never padding.
INSTANTIATE_TEST_SUITE_P(Imagelist, BmpRoundTrip,
                         testing::Values(DepthCase{1, 13}, DepthCase{4, 7}, DepthCase{8, 5},
                                         DepthCase{16, 3}, DepthCase{24, 3}, DepthCase{32, 3}));

// Overwrites `n` bytes, lowest first, so the string must already reach to at + n.
void Put(std::string& s, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

TEST(Bmp, ReadsTopDownAndFiveSixFiveBitFields) {
  // 2 x 2, 16 bits, bit fields 5-6-5, height negative: the first row in the file is the top.
  std::string b(14 + 40 + 12 + 8, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 10, 14 + 40 + 12, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, 2, 4);
  // Stored as two's complement, FE FF FF FF; the sign only tells the row order, and the image is
  // still 2 high.
  Put(b, 22, static_cast<uint32_t>(-2), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, 16, 2);
  Put(b, 30, 3, 4);
  Put(b, 54, 0xF800, 4);
  Put(b, 58, 0x07E0, 4);
  Put(b, 62, 0x001F, 4);
  Put(b, 66, 0xF800, 2);  // top left red
  Put(b, 68, 0x07E0, 2);  // top right green
  Put(b, 70, 0x001F, 2);  // bottom left blue
  Put(b, 72, 0xFFFF, 2);
  const gp::BmpImage read = gp::ReadBmp(b);
  EXPECT_EQ(read.Image.Pixels,
            (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
}

// 32-bit pixels as plain RGB (alpha in the fourth byte) and as bit fields with or without an alpha
// mask, in the usual order and in another: each pixel comes out as the masks say.
TEST(Bmp, ReadsThirtyTwoBitPixelsAsTheirMasksSay) {
  constexpr uint32_t kPixel = 0x12345678u;  // bytes 78 56 34 12 in the file
  struct Case {
    const char* Name;
    uint32_t Compression;
    uint32_t Masks[4];
    // As ARGB. For alpha in the low byte the masks pick red 12, green 34, blue 56 and alpha 78,
    // hence 0x78123456; without an alpha mask the pixel is opaque.
    uint32_t Expected;
  } cases[] = {
      {"plain", 0, {}, 0x12345678u},
      {"bit fields without alpha", 3, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0}, 0xFF345678u},
      {"bit fields with alpha",
       6,
       {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u},
       0x12345678u},
      {"blue and red swapped", 3, {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0}, 0xFF785634u},
      {"alpha in the low byte",
       6,
       {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
       0x78123456u},
  };
  for (const Case& c : cases) {
    // 3 x 1 pixels after a 56-byte header that holds all four masks.
    std::string b(14 + 56 + 12, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 10, 14 + 56, 4);
    Put(b, 14, 56, 4);
    Put(b, 18, 3, 4);
    Put(b, 22, 1, 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 32, 2);
    Put(b, 30, c.Compression, 4);
    // The masks fill bytes 54 to 69, the end of the 56-byte header, so the pixels start at 70.
    for (int i = 0; i < 4; ++i) Put(b, 54 + 4 * static_cast<size_t>(i), c.Masks[i], 4);
    for (size_t x = 0; x < 3; ++x) Put(b, 70 + 4 * x, kPixel, 4);
    const gp::BmpImage read = gp::ReadBmp(b);
    EXPECT_EQ(read.Image.Pixels, std::vector<uint32_t>(3, c.Expected)) << c.Name;
  }
}

TEST(Bmp, RefusesWhatItCannotReadWithoutReadingPastTheBytes) {
  gp::BmpWriteOptions options;
  options.BitsPerPixel = 8;
  const std::string good = gp::WriteBmp(Pattern(9, 9, false), options);
  struct Case {
    const char* Name;
    size_t At;
    uint32_t Value;
    int Size;
  } cases[] = {
      {"bad magic", 0, 'X', 1},
      {"huge width", 18, 0x7FFFFFFF, 4},
      {"huge height", 22, 0x40000000, 4},
      {"zero width", 18, 0, 4},
      {"bpp 3", 28, 3, 2},
      {"rle", 30, 1, 4},
      {"info size huge", 14, 1u << 30, 4},
      {"info size 20", 14, 20, 4},
  };
  for (const Case& c : cases) {
    // Starts from the intact file each time, so that only the one changed field can be the cause
    // of the refusal.
    std::string b = good;
    Put(b, c.At, c.Value, c.Size);
    EXPECT_THROW(gp::ReadBmp(b), gp::EBmpError) << c.Name;
  }
  // Nothing at all, one byte short of the file header, inside the info header, no colour table, a
  // table without pixels, and the last byte missing.
  for (size_t cut :
       {size_t{0}, size_t{13}, size_t{30}, size_t{54}, size_t{54 + 1024}, good.size() - 1})
    EXPECT_THROW(gp::ReadBmp(std::string_view(good).substr(0, cut)), gp::EBmpError)
        << "cut at " << cut;
}

TEST(Bmp, PlainFileIs24BitWithTheFullSizeInItsHeader) {
  PixelImage image(25, 25, 0xFFFE01FEu);
  const std::string bytes = gp::WriteBmpFile(image);
  // 25 pixels take 75 bytes, padded to 76, so the file has 54 + 76 * 25 = 1954 bytes.
  const uint32_t stride = (25 * 3 + 3) / 4 * 4;
  ASSERT_EQ(bytes.size(), 54 + stride * 25);
  // 1954 is 0x07A2. Without the casts the byte A2 would turn negative where char is signed and
  // spoil the sum.
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8,
            static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(gp::ReadBmp(bytes).Image, image);
}

}  // namespace
