/*
 * Reads and writes uncompressed Windows bitmaps, with pixels held in memory as top-down ARGB.
 * ReadBmp checks sizes and offsets against the input before it allocates the image, then turns
 * palette indexes or masked channels into ARGB row by row. Writing goes the other way:
 * WritePalette settles the colour table, HeaderFor lays out the headers and the table, and
 * WriteBmp appends bottom-up rows, matching colours to the nearest palette entry at 8 bits and
 * below. Both directions rely on rows padded to four bytes, and failures leave as EBmpError.
 */
#include "platform/imagelist/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/imagelist/little_endian.h"

namespace gp {

namespace {

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

using little_endian::Append16;
using little_endian::Append32;
using little_endian::Read16;
using little_endian::Read32;

[[noreturn]] void Fail(const char* what) { throw EBmpError(what); }

// One channel described by a bit mask, widened to 8 bits by repeating its high bits.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  // Mask 0xF800 gives Shift 11 and Bits 5. A zero mask is allowed and means the channel is absent,
  // which Get reports as 0; callers test Bits to make a missing alpha opaque.
  explicit Channel(uint32_t mask = 0) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Bits = std::popcount(mask);
    // A mask with holes is not a channel.
    if ((mask >> Shift) != ((Bits >= 32) ? 0xFFFFFFFFu : ((1u << Bits) - 1)))
      Fail("Bitmap with invalid bit fields");
  }
  // Wider channels drop their low bits. Narrower ones repeat their bits until there are at least
  // 8, so that full scale becomes 255: the 5-bit value 16 becomes 10000 10000, and its top 8 bits
  // are 10000100, or 132.
  uint32_t Get(uint32_t pixel) const {
    if (Bits == 0) return 0;
    uint32_t v = (pixel & Mask) >> Shift;
    if (Bits >= 8) return v >> (Bits - 8);
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += Bits) out = (out << Bits) | v;
    // `out` now holds at least 8 bits; keep the top 8.
    const int total = ((8 + Bits - 1) / Bits) * Bits;
    return (out >> (total - 8)) & 255u;
  }
};

}  // namespace

// Reads only the header, so a size returned here does not mean that the palette or pixels are
// present or that ReadBmp will accept the file.
BmpSize PeekBmpSize(std::string_view bytes) {
  if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') Fail("Not a bitmap");
  const uint32_t infoSize = Read32(bytes, 14);
  // With the header known to fit, the fixed-offset reads below stay inside the data.
  if (infoSize < 12 || infoSize > bytes.size() - 14) Fail("Bitmap header is damaged");
  if (infoSize == 12)
    return BmpSize{Read16(bytes, 18), std::abs(static_cast<int16_t>(Read16(bytes, 20))),
                   Read16(bytes, 24)};
  if (infoSize < 40) Fail("Bitmap header is damaged");
  // Held in 64 bits because negating the lowest 32-bit height would overflow an int.
  const int64_t height = static_cast<int32_t>(Read32(bytes, 22));
  return BmpSize{static_cast<int32_t>(Read32(bytes, 18)), height < 0 ? -height : height,
                 Read16(bytes, 28)};
}

// Takes one bitmap from the front of bytes; whatever follows the pixel rows is left alone. pos
// marks the end of what has been parsed and stays within the data, because each advance is checked
// first. The subtractions from bytes.size() depend on that.
BmpImage ReadBmp(std::string_view bytes) {
  if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') Fail("Not a bitmap");
  const uint32_t fileOffBits = Read32(bytes, 10);
  const uint32_t infoSize = Read32(bytes, 14);
  if (infoSize < 12 || infoSize > bytes.size() - 14) Fail("Bitmap header is damaged");

  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = kBiRgb, clrUsed = 0;
  size_t paletteEntrySize = 4;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool haveMasks = false;
  if (infoSize == 12) {  // OS/2 core header
    width = Read16(bytes, 18);
    // The height is signed, the width is not; a negative height means the rows are stored
    // top-down.
    height = static_cast<int16_t>(Read16(bytes, 20));
    bpp = Read16(bytes, 24);
    paletteEntrySize = 3;
  } else {
    if (infoSize < 40) Fail("Bitmap header is damaged");
    width = static_cast<int32_t>(Read32(bytes, 18));
    height = static_cast<int32_t>(Read32(bytes, 22));
    bpp = Read16(bytes, 28);
    compression = Read32(bytes, 30);
    clrUsed = Read32(bytes, 46);
    // Longer headers carry the masks themselves: three from 52 bytes on, and alpha as well from
    // 56. With a 40-byte header they follow it as separate data, and pos has to step over them.
    if (infoSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = Read32(bytes, 54 + 4 * i);
      haveMasks = true;
    }
    if (infoSize >= 56) masks[3] = Read32(bytes, 66);
  }
  size_t pos = 14 + infoSize;
  if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    if (bpp != 16 && bpp != 32) Fail("Unsupported bitmap format");
    if (!haveMasks) {
      // Without an alpha mask masks[3] stays 0, and every pixel comes out opaque.
      const size_t n = compression == kBiAlphaBitfields ? 4 : 3;
      if (bytes.size() - pos < 4 * n) Fail("Bitmap is truncated");
      for (size_t i = 0; i < n; ++i) masks[i] = Read32(bytes, pos + 4 * i);
      pos += 4 * n;
    }
  } else if (compression != kBiRgb) {
    Fail("Unsupported bitmap compression");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail("Unsupported bitmap format");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // The upper limit on height catches the lowest 32-bit value, which no longer fits an int once
  // negated.
  if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
    Fail("Invalid bitmap size");

  BmpImage out;
  out.BitsPerPixel = static_cast<int>(bpp);
  size_t paletteCount = 0;
  if (bpp <= 8) {
    // A count of 0 or one too large means a full table: at 4 bits, 10 gives 10 entries, while 0
    // and 300 both give 16.
    paletteCount = (clrUsed != 0 && clrUsed < (1u << bpp)) ? clrUsed : (1u << bpp);
  } else if (clrUsed != 0 && infoSize != 12) {
    // Colour tables beside true-colour pixels are only a hint for palette devices: skip them.
    if (clrUsed > (bytes.size() - pos) / 4) Fail("Bitmap is truncated");
    pos += static_cast<size_t>(clrUsed) * 4;
  }
  // Dividing the space left, rather than multiplying the count, keeps the check free of overflow.
  if (paletteCount > (bytes.size() - pos) / paletteEntrySize) Fail("Bitmap is truncated");
  out.Palette.reserve(paletteCount);
  for (size_t i = 0; i < paletteCount; ++i) {
    const size_t at = pos + i * paletteEntrySize;
    // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored and the
    // colour is made opaque.
    out.Palette.push_back(MakeArgb(255, static_cast<uint8_t>(bytes[at + 2]),
                                   static_cast<uint8_t>(bytes[at + 1]),
                                   static_cast<uint8_t>(bytes[at])));
  }
  pos += paletteCount * paletteEntrySize;
  // Writers of image-list streams leave only the header length in the file header, but the
  // pixel offset they give is right; other files may leave a gap before the pixels.
  if (fileOffBits >= pos && fileOffBits <= bytes.size()) pos = fileOffBits;

  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
  // 12 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  // This must come before the image is allocated, so that a tiny file claiming huge dimensions
  // fails here. The division also keeps stride times height from overflowing.
  if (static_cast<uint64_t>(height) > (bytes.size() - pos) / stride) Fail("Bitmap is truncated");
  const uint64_t dataSize = stride * static_cast<uint64_t>(height);
  // Measured from the start of bytes, so it includes the headers, the palette and any gap before
  // the pixels.
  out.ByteLength = pos + static_cast<size_t>(dataSize);

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  out.Image = PixelImage(w, h, 0xFF000000u);
  Channel red, green, blue, alpha;
  if (bpp == 16 || bpp == 32) {
    // Uncompressed pixels have fixed layouts, 5-5-5 at 16 bits and 8-8-8-8 at 32, so masks found
    // in a longer header are overwritten.
    if (compression == kBiRgb) {
      if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
        masks[3] = 0;
      } else {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
        masks[3] = 0xFF000000;
      }
    }
    red = Channel(masks[0]);
    green = Channel(masks[1]);
    blue = Channel(masks[2]);
    alpha = Channel(masks[3]);
  }
  // The direct copy works only where a little-endian load turns the bytes B, G, R, A into
  // 0xAARRGGBB. Other layouts and machines take the general loop, which gives the same result
  // through Channel.
  const bool standard32 = bpp == 32 && std::endian::native == std::endian::little &&
                          red.Mask == 0x00FF0000u && green.Mask == 0x0000FF00u &&
                          blue.Mask == 0x000000FFu &&
                          (alpha.Mask == 0xFF000000u || alpha.Mask == 0);
  // With no alpha mask the fourth byte means nothing, so it is forced to 255. With one, the stored
  // alpha passes through, zero included.
  const uint32_t opaque32 = alpha.Mask == 0 ? 0xFF000000u : 0;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data()) + pos;
  for (int row = 0; row < h; ++row) {
    const uint8_t* line = data + stride * static_cast<uint64_t>(row);
    // Rows are normally stored bottom-up: with h = 3, stored row 0 becomes image row 2.
    const int y = topDown ? row : h - 1 - row;
    uint32_t* dst = out.Image.Pixels.data() + static_cast<size_t>(y) * w;
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        const uint32_t mask = (1u << bpp) - 1;
        for (int x = 0; x < w; ++x) {
          const size_t bit = static_cast<size_t>(x) * bpp;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and
          // takes the high half of byte 1; x = 3 takes the low half.
          const uint32_t index = (line[bit / 8] >> (8 - bpp - bit % 8)) & mask;
          // An index past a short colour table is black, as the platform shows it.
          dst[x] = index < out.Palette.size() ? out.Palette[index] : 0xFF000000u;
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const uint32_t p = line[2 * x] | (line[2 * x + 1] << 8);
          dst[x] = MakeArgb(alpha.Bits ? alpha.Get(p) : 255, red.Get(p), green.Get(p), blue.Get(p));
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x)
          dst[x] = MakeArgb(255, line[3 * x + 2], line[3 * x + 1], line[3 * x]);
        break;
      case 32:
        if (standard32) {
          // Every image list's own layout: the pixel is already ARGB, with or without alpha.
          for (int x = 0; x < w; ++x) {
            uint32_t p;
            // Copied rather than read through a uint32_t pointer, since the pixel data may start
            // at any byte offset.
            std::memcpy(&p, line + 4 * x, 4);
            dst[x] = p | opaque32;
          }
          break;
        }
        for (int x = 0; x < w; ++x) {
          // The top byte is widened before the shift because shifting it as an int could reach the
          // sign bit.
          const uint32_t p = line[4 * x] | (line[4 * x + 1] << 8) | (line[4 * x + 2] << 16) |
                             (static_cast<uint32_t>(line[4 * x + 3]) << 24);
          dst[x] = MakeArgb(alpha.Bits ? alpha.Get(p) : 255, red.Get(p), green.Get(p), blue.Get(p));
        }
        break;
    }
  }
  return out;
}

const std::vector<uint32_t>& StandardPalette16() {
  static const std::vector<uint32_t> palette = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return palette;
}

// Fixed colours fill both ends of the table and the computed ones the middle: 10 + 236 + 10 = 256.
// Index 10, for instance, has red step 2 and green step 1, giving 0x402000.
const std::vector<uint32_t>& HalftonePalette256() {
  static const std::vector<uint32_t> palette = [] {
    std::vector<uint32_t> p = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                               0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    // Entries 10 to 245: red and green in eight steps of 0x20, blue in four of 0x40, red fastest.
    for (uint32_t i = 10; i < 246; ++i)
      p.push_back(((i & 7) * 0x20) << 16 | (((i >> 3) & 7) * 0x20) << 8 | (i >> 6) * 0x40);
    for (uint32_t c : {0xFFFBF0u, 0xA0A0A4u, 0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu,
                       0xFF00FFu, 0x00FFFFu, 0xFFFFFFu})
      p.push_back(c);
    return p;
  }();
  return palette;
}

// Compares squared distances in RGB. The strict comparison makes the lowest index win a tie, and
// an empty palette gives 0.
int NearestPaletteIndex(const std::vector<uint32_t>& palette, uint32_t rgb) {
  int best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    // Widened to a signed type before subtracting, as the difference may be negative.
    const int64_t dr = static_cast<int64_t>(RedOf(palette[i])) - RedOf(rgb);
    const int64_t dg = static_cast<int64_t>(GreenOf(palette[i])) - GreenOf(rgb);
    const int64_t db = static_cast<int64_t>(BlueOf(palette[i])) - BlueOf(rgb);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

namespace {

// Also the place where the writers validate the bit depth. Above 8 bits the result is empty and a
// palette in the options is ignored.
std::vector<uint32_t> WritePalette(const BmpWriteOptions& options) {
  const int bpp = options.BitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail("Unsupported bitmap format");
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    if (!options.Palette.empty()) {
      palette = options.Palette;
    } else if (bpp == 1) {
      palette = {0x000000, 0xFFFFFF};
    } else if (bpp == 4) {
      palette = StandardPalette16();
    } else {
      palette = HalftonePalette256();
    }
    if (palette.size() > (1u << bpp)) Fail("Colour table too long");
    // The table is filled up with black because the header gives no colour count, which means a
    // full table. The filler takes part in colour matching: with three entries at 4 bits and no
    // black among them, a black pixel gets index 3.
    palette.resize(static_cast<size_t>(1) << bpp, 0);
  }
  return palette;
}

// reserveData: room kept after the header for the pixel rows that follow it.
std::string HeaderFor(int width, int height, const BmpWriteOptions& options,
                      const std::vector<uint32_t>& palette, uint64_t reserveData) {
  const int bpp = options.BitsPerPixel;
  if (width < 0 || height < 0) Fail("Invalid bitmap size");
  const uint64_t dataSize = BmpStride(width, bpp) * static_cast<uint64_t>(height);
  // 54 is the 14-byte file header plus the 40-byte info header. A 4-bit image has 16 entries of 4
  // bytes, so its pixels start at 118.
  const uint64_t offBits = 54 + palette.size() * 4;
  // The file header stores sizes in 32 bits, so a larger bitmap could not be described.
  if (offBits + dataSize > 0xFFFFFFFFu) Fail("Bitmap too large");
  std::string out;
  out.reserve(static_cast<size_t>(offBits + reserveData));
  out += "BM";
  // Some writers put only the length of the headers in the size field; ReadBmp does not look at
  // it, so either form reads back.
  Append32(out,
           static_cast<uint32_t>(options.HeaderSizeInFileHeader ? offBits : offBits + dataSize));
  Append32(out, 0);
  Append32(out, static_cast<uint32_t>(offBits));
  Append32(out, 40);
  Append32(out, static_cast<uint32_t>(width));
  // A positive height declares bottom-up rows, which is the order WriteBmp produces.
  Append32(out, static_cast<uint32_t>(height));
  Append16(out, 1);
  Append16(out, static_cast<uint32_t>(bpp));
  Append32(out, kBiRgb);
  Append32(out, static_cast<uint32_t>(dataSize));
  Append32(out, 0);
  Append32(out, 0);
  // Zero colours used stands for the full table, matching the padding done in WritePalette.
  Append32(out, 0);
  Append32(out, 0);
  for (uint32_t c : palette) {
    out.push_back(static_cast<char>(BlueOf(c)));
    out.push_back(static_cast<char>(GreenOf(c)));
    out.push_back(static_cast<char>(RedOf(c)));
    out.push_back(0);
  }
  return out;
}

}  // namespace

// Must stay in step with the stride in ReadBmp. One pixel at 1 bit still takes 4 bytes.
uint64_t BmpStride(int64_t width, int bitsPerPixel) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

// Headers and colour table only; the sizes in them already count pixel rows of the given
// dimensions, which the caller has to supply.
std::string WriteBmpHeader(int width, int height, const BmpWriteOptions& options) {
  return HeaderFor(width, height, options, WritePalette(options), 0);
}

// The image must hold Width times Height pixels, as the rows are read straight from its buffer.
std::string WriteBmp(const PixelImage& image, const BmpWriteOptions& options) {
  const int bpp = options.BitsPerPixel;
  const std::vector<uint32_t> palette = WritePalette(options);
  const uint64_t stride = BmpStride(image.Width, bpp);
  const uint64_t dataSize = stride * static_cast<uint64_t>(image.Height);
  std::string out = HeaderFor(image.Width, image.Height, options, palette, dataSize);
  const size_t start = out.size();
  // The zero fill matters twice: packed pixels are combined in with |=, and the padding at the end
  // of each row is not written again.
  out.resize(static_cast<size_t>(start + dataSize), '\0');
  uint8_t* data = reinterpret_cast<uint8_t*>(out.data()) + start;

  std::unordered_map<uint32_t, int> indexOf;
  uint32_t lastRgb = 0;
  // Marks the one-colour cache as empty; lastRgb cannot do that, since 0 is also black.
  int lastIndex = -1;
  auto paletteIndex = [&](uint32_t argb) {
    const uint32_t rgb = RgbOf(argb);
    if (lastIndex >= 0 && rgb == lastRgb) return lastIndex;  // runs of one colour are common
    auto it = indexOf.find(rgb);
    // The nearest-colour search scans the palette, so it runs once for each distinct colour and
    // the map answers from then on.
    if (it == indexOf.end()) it = indexOf.emplace(rgb, NearestPaletteIndex(palette, rgb)).first;
    lastRgb = rgb;
    lastIndex = it->second;
    return lastIndex;
  };
  for (int y = 0; y < image.Height; ++y) {
    // The top image row goes last in the file, mirroring the flip in ReadBmp.
    uint8_t* line = data + stride * static_cast<uint64_t>(image.Height - 1 - y);
    const uint32_t* src = image.Pixels.data() + static_cast<size_t>(y) * image.Width;
    const int w = image.Width;
    switch (bpp) {
      case 1:
      case 4:
      case 8:
        for (int x = 0; x < w; ++x) {
          const size_t bit = static_cast<size_t>(x) * bpp;
          // With 4 bits, x = 0 is shifted left by 4 and x = 1 by 0, so two pixels share a byte,
          // the left one high.
          line[bit / 8] |= static_cast<uint8_t>(paletteIndex(src[x]) << (8 - bpp - bit % 8));
        }
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          const uint32_t p = src[x];
          // Keeps the top five bits of each channel. Red 255, green 128, blue 0 becomes 0x7E00;
          // ReadBmp widens that green back to 132, so 16-bit output loses detail as well as alpha.
          const uint32_t v = ((RedOf(p) >> 3) << 10) | ((GreenOf(p) >> 3) << 5) | (BlueOf(p) >> 3);
          line[2 * x] = static_cast<uint8_t>(v);
          line[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          line[3 * x] = static_cast<uint8_t>(BlueOf(src[x]));
          line[3 * x + 1] = static_cast<uint8_t>(GreenOf(src[x]));
          line[3 * x + 2] = static_cast<uint8_t>(RedOf(src[x]));
        }
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const uint32_t p = src[x];  // B, G, R, A: the little-endian bytes of 0xAARRGGBB
          line[4 * x] = static_cast<uint8_t>(p);
          line[4 * x + 1] = static_cast<uint8_t>(p >> 8);
          line[4 * x + 2] = static_cast<uint8_t>(p >> 16);
          line[4 * x + 3] = static_cast<uint8_t>(p >> 24);
        }
        break;
    }
  }
  return out;
}

// Alpha is dropped, as 24-bit rows have three bytes a pixel and no place for it.
std::string WriteBmpFile(const PixelImage& image) {
  BmpWriteOptions options;
  options.BitsPerPixel = 24;
  return WriteBmp(image, options);
}

}  // namespace gp
