#pragma once
// Reading and writing Windows bitmap (BMP/DIB) files, Qt-free: the bitmaps inside image-list
// streams and the .bmp files that the image-saving commands write.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imagelist/pixel_image.h"

namespace gp {

class EBmpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BmpImage {
  PixelImage Image;  // top row first; alpha 255 except for 32-bit files (see ReadBmp)
  int BitsPerPixel = 0;
  std::vector<uint32_t> Palette;  // 0xFFRRGGBB, for 1, 4 and 8 bits per pixel
  size_t ByteLength = 0;          // bytes the file took, computed from its info header
};

// Reads a BMP file from the start of `bytes`: 1, 4, 8, 16 (5-5-5, or bit fields such as 5-6-5),
// 24 and 32 bits per pixel, bottom-up or top-down, uncompressed or bit fields. The file header's
// size field is ignored. For 32-bit files the fourth byte is returned as alpha unchanged (it is
// often 0 in files that carry no alpha: the caller decides). Throws EBmpError.
BmpImage ReadBmp(std::string_view bytes);

// The width, height (without its sign) and bits per pixel a BMP file at the start of `bytes`
// declares, read from its info header alone, so that a caller can refuse a bitmap before decoding
// allocates it. Throws EBmpError when there is no readable info header.
struct BmpSize {
  int64_t Width = 0;
  int64_t Height = 0;
  int BitsPerPixel = 0;
};
BmpSize PeekBmpSize(std::string_view bytes);

struct BmpWriteOptions {
  int BitsPerPixel = 24;  // 1, 4, 8, 16 (5-5-5), 24 or 32
  // For 1, 4 and 8 bits: the colour table (0x..RRGGBB). Pixels are mapped to the nearest entry.
  // Empty: the standard 2, 16 or 256 colour palette.
  std::vector<uint32_t> Palette;
  // Image-list streams carry only the header length in the file header's size field.
  bool HeaderSizeInFileHeader = false;
};

// Bottom-up BMP with a BITMAPINFOHEADER. 32 bits keep the pixel's alpha in the fourth byte.
std::string WriteBmp(const PixelImage& image, const BmpWriteOptions& options);
// What WriteBmp writes before the pixel rows (file header, info header, colour table) for an
// image of width by height: a reader can then compare a stored bitmap with what writing would
// give without making the image.
std::string WriteBmpHeader(int width, int height, const BmpWriteOptions& options);
// The bytes of one pixel row, padded to 32 bits as bitmaps store them.
uint64_t BmpStride(int64_t width, int bitsPerPixel);
// A plain 24-bit .bmp file.
std::string WriteBmpFile(const PixelImage& image);

// The standard 16 colours (black, dark red, dark green, olive, navy, purple, teal, silver, grey,
// red, lime, yellow, blue, fuchsia, aqua, white) in the order of the colour table.
const std::vector<uint32_t>& StandardPalette16();
// The 256-colour table of the platform's 8-bit image lists: the 20 system colours around a
// colour cube of 8 red, 8 green and 4 blue steps. Its 8-bit lists hold only these colours.
const std::vector<uint32_t>& HalftonePalette256();
// Index of the palette entry nearest to `rgb` (least sum of squared channel differences).
int NearestPaletteIndex(const std::vector<uint32_t>& palette, uint32_t rgb);

}  // namespace gp
