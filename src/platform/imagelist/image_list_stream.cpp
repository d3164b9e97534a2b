// The image-list stream: a 28-byte header, the image bitmap and, in masked lists, the mask
// bitmap, both as BMP files. Also the older layout of a widget toolkit: two 32-bit numbers, then
// the image and mask bitmaps.

#include <algorithm>

#include "platform/imagelist/bmp_codec.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/little_endian.h"

using gp::PixelImage;

namespace {

constexpr uint16_t kMagic = 0x4C49;  // "IL"
constexpr uint16_t kVersion = 0x0101;
constexpr size_t kHeaderSize = 28;
constexpr int kColumns = 4;

using gp::little_endian::Append16;
using gp::little_endian::Append32;
using gp::little_endian::Read16;
using gp::little_endian::Read32;

// Detail: why, when the reason is worth telling the user (what the stream declares).
struct ReadFailure {
  std::string Detail;
};
[[noreturn]] void Fail(std::string detail = {}) { throw ReadFailure{std::move(detail)}; }

// What a stream says it holds, as soon as the reader knows it: the limits below name it, and so
// does running out of memory.
struct DeclaredSize {
  int64_t Count = 0;
  int Width = 0;
  int Height = 0;
};

// A few bytes of header can declare gigabytes of images. Refused before anything is allocated:
// more images than a list can write back (the file could be opened but never saved again), or
// more pixels than the budget.
void CheckDeclared(const DeclaredSize& d) {
  const std::string what = "the stream declares " + gp::ImageCountText(d.Count, d.Width, d.Height);
  if (d.Count > ImageList::kMaxCount)
    Fail(what + ", more than the " + std::to_string(ImageList::kMaxCount) +
         " images a package can store");
  if (d.Count * d.Width * d.Height > ImageList::kMaxPixels)
    Fail(what + ", more than the " + std::to_string(ImageList::kMaxPixels) +
         " pixels a strip may hold");
}

// A bitmap's size from its header alone, refused (as damaged) when its pixel rows cannot be in the
// bytes that follow: decoding would find it truncated.
gp::BmpSize PeekBitmap(std::string_view bytes) {
  gp::BmpSize size;
  try {
    size = gp::PeekBmpSize(bytes);
  } catch (const gp::EBmpError&) {
    Fail();
  }
  if (size.Width <= 0 || size.Height <= 0 || size.BitsPerPixel <= 0) Fail();
  const int64_t stride = (size.Width * size.BitsPerPixel + 31) / 32 * 4;
  if (size.Height > static_cast<int64_t>(bytes.size()) / stride) Fail();
  return size;
}

// A bitmap that is really there but has more pixels than the budget: decoding it would allocate
// them all, whatever the count says.
void CheckBitmapSize(const gp::BmpSize& size, const char* which) {
  if (size.Width * size.Height <= ImageList::kMaxPixels) return;
  Fail(std::string("its ") + which + " of " + std::to_string(size.Width) + " by " +
       std::to_string(size.Height) + " pixels is larger than the " +
       std::to_string(ImageList::kMaxPixels) + " pixels a strip may hold");
}

bool KnownColourFlags(uint16_t flags) {
  switch (flags & 0xFE) {
    case ImageList::ilcColor:
    case ImageList::ilcColor4:
    case ImageList::ilcColor8:
    case ImageList::ilcColor16:
    case ImageList::ilcColor24:
    case ImageList::ilcColor32:
    case ImageList::ilcColorDDB:
      return true;
    default:
      return false;
  }
}

gp::BmpImage ReadBitmap(std::string_view bytes) {
  try {
    return gp::ReadBmp(bytes);
  } catch (const gp::EBmpError&) {
    Fail();
  }
}

// A pixel of a mask bitmap is set when it is light: white in the usual black-and-white table.
bool MaskSet(uint32_t argb) {
  return gp::RedOf(argb) + gp::GreenOf(argb) + gp::BlueOf(argb) >= 384;
}

// Capacity the writer announces: room for the images and at least one more, in steps of five
// (0 -> 1, 1..5 -> 6, 6..10 -> 11), as the platform's own writer gives it.
constexpr int CapacityFor(int count) { return 1 + 5 * ((count + 4) / 5); }
static_assert(CapacityFor(ImageList::kMaxCount) <= 0xFFFF &&
                  CapacityFor(ImageList::kMaxCount + 1) > 0xFFFF,
              "kMaxCount is the longest list whose capacity the stream can state");

void AppendHeader(std::string& out, int count, int cx, int cy, uint16_t flags) {
  Append16(out, kMagic);
  Append16(out, kVersion);
  Append16(out, static_cast<uint32_t>(count));
  Append16(out, static_cast<uint32_t>(CapacityFor(count)));
  Append16(out, ImageList::kGrowBy);
  Append16(out, static_cast<uint32_t>(cx));
  Append16(out, static_cast<uint32_t>(cy));
  Append32(out, 0xFFFFFFFFu);  // no background colour
  Append16(out, flags);
  for (int i = 0; i < 4; ++i) Append16(out, 0xFFFF);  // no overlay images
}

gp::BmpWriteOptions ImageBitmapOptions(int bitsPerPixel) {
  gp::BmpWriteOptions options;
  options.BitsPerPixel = bitsPerPixel;
  options.HeaderSizeInFileHeader = true;
  return options;
}

gp::BmpWriteOptions MaskBitmapOptions() {
  gp::BmpWriteOptions options;
  options.BitsPerPixel = 1;
  options.Palette = {0x000000, 0xFFFFFF};
  options.HeaderSizeInFileHeader = true;
  return options;
}

// The rows of a bitmap as stored: bottom-up, each padded to 32 bits.
struct StoredRows {
  const unsigned char* Data = nullptr;
  uint64_t Stride = 0;
  int Height = 0;
  const unsigned char* Row(int y) const {
    return Data + Stride * static_cast<uint64_t>(Height - 1 - y);
  }
  // Bit x of a 1-bit row, the first pixel in the highest bit.
  static uint32_t BitOf(const unsigned char* row, uint32_t x) {
    return (row[x >> 3] >> (~x & 7)) & 1u;
  }
  // Calls f(pixel, mask bit) for the pixels x0 to x0 + cx - 1 of row y of a 32-bit bitmap and its
  // mask.
  template <typename F>
  static void ForEachPixel(const StoredRows& image, const StoredRows& mask, int x0, int y, int cx,
                           F&& f) {
    const unsigned char* pixel = image.Row(y) + 4 * static_cast<size_t>(x0);
    const unsigned char* bits = mask.Row(y);
    const auto end = static_cast<uint32_t>(x0 + cx);
    for (auto x = static_cast<uint32_t>(x0); x < end; ++x, pixel += 4)
      f(Read32Raw(pixel), BitOf(bits, x));
  }
  static uint32_t Read32Raw(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  // Whether the bits of a row after its first `width` are all 0.
  bool RowEndClear(int y, int64_t width) const {
    const unsigned char* row = Row(y);
    uint64_t at = static_cast<uint64_t>(width / 8);
    if (width % 8 != 0 && (row[at++] & (0xFF >> (width % 8))) != 0) return false;
    return std::all_of(row + at, row + Stride, [](unsigned char b) { return b == 0; });
  }
};

// The stored bitmap at the start of bytes when it begins with header and holds its rows after
// it; null rows otherwise. Advances bytes past it.
StoredRows TakeBitmap(std::string_view& bytes, const std::string& header, int bitsPerPixel,
                      int width, int height) {
  const uint64_t stride = gp::BmpStride(width, bitsPerPixel);
  const uint64_t length = header.size() + stride * static_cast<uint64_t>(height);
  if (bytes.size() < length || bytes.substr(0, header.size()) != header) return {};
  StoredRows rows{reinterpret_cast<const unsigned char*>(bytes.data()) + header.size(), stride,
                  height};
  bytes.remove_prefix(static_cast<size_t>(length));
  return rows;
}

}  // namespace

// Reads and writes ImageList's private state; declared a friend there.
struct ImageListStream {
  // Cells of `image` (and `mask`) into the images of `list`, cell k at column k mod columns.
  static void CutCells(ImageList& list, const gp::BmpImage& image, const gp::BmpImage* mask,
                       int count, int columns) {
    const int cx = list.width_, cy = list.height_;
    const uint16_t colour = list.flags_ & 0xFE;
    const bool alphaCapable = colour == ImageList::ilcColor32;
    // Paletted lists take every colour to their fixed table, whatever table the stream has,
    // as the platform's reader does. A 16-bit list reduces too: a paletted bitmap in its stream
    // carries 24-bit table colours that the list cannot hold.
    const bool reduce = image.BitsPerPixel > list.BitsPerPixel() || list.BitsPerPixel() <= 16;
    list.images_.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      const int x0 = (k % columns) * cx, y0 = (k / columns) * cy;
      PixelImage cell = image.Image.Copy(x0, y0, cx, cy);
      // The fourth byte of a 32-bit image is alpha when any pixel of the image has some; an
      // image whose alpha is 0 everywhere has none and goes by its mask.
      bool hasAlpha = false;
      if (alphaCapable && image.BitsPerPixel == 32)
        hasAlpha = std::any_of(cell.Pixels.begin(), cell.Pixels.end(),
                               [](uint32_t p) { return gp::AlphaOf(p) != 0; });
      for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
          uint32_t p = cell.Pixel(x, y);
          uint32_t a = 255;
          if (hasAlpha) {
            a = gp::AlphaOf(p);
          } else if (mask && MaskSet(mask->Image.Pixel(x0 + x, y0 + y))) {
            a = 0;
          }
          // Colour under alpha 0 is kept where no mask blackens it: it costs nothing and keeps
          // a stream that we read and write again the same.
          cell.SetPixel(x, y, a == 0 && !(hasAlpha && !mask) ? 0u : ((a << 24) | gp::RgbOf(p)));
        }
      }
      list.images_.push_back(
          ImageList::Entry{reduce ? list.Normalize(std::move(cell)) : std::move(cell), {}});
    }
  }

  static ImageList ReadCurrent(const ImageList& current, std::string_view bytes,
                               DeclaredSize& declared) {
    if (bytes.size() < kHeaderSize || Read16(bytes, 0) != kMagic || Read16(bytes, 2) != kVersion)
      Fail();
    const int count = Read16(bytes, 4);
    const int cx = Read16(bytes, 10), cy = Read16(bytes, 12);
    const uint16_t flags = Read16(bytes, 18);
    if (cx == 0 || cy == 0 || !KnownColourFlags(flags)) Fail();

    // Everything the header and the bitmaps' headers say is checked before a pixel is decoded.
    const std::string_view rest = bytes.substr(kHeaderSize);
    const gp::BmpSize size = PeekBitmap(rest);
    const int64_t columns = size.Width / cx;
    // Even an empty list's stream holds a row of cells (the platform writes its capacity). One
    // without is refused: a few bytes must not make the list write a bitmap of gigabytes later.
    if (columns < 1) Fail();
    const int64_t rows = std::max<int64_t>(1, (count + columns - 1) / columns);
    if (rows * cy > size.Height) Fail();
    declared = DeclaredSize{count, cx, cy};
    CheckDeclared(declared);
    CheckBitmapSize(size, "image bitmap");

    const gp::BmpImage image = ReadBitmap(rest);
    gp::BmpImage mask;
    const bool masked = (flags & ImageList::ilcMask) != 0;
    if (masked) {
      const std::string_view maskBytes = rest.substr(image.ByteLength);
      const gp::BmpSize maskSize = PeekBitmap(maskBytes);
      if (maskSize.Width < columns * cx || maskSize.Height < rows * cy) Fail();
      CheckBitmapSize(maskSize, "mask bitmap");
      mask = ReadBitmap(maskBytes);
    }
    (void)current;
    ImageList list(cx, cy, flags);
    CutCells(list, image, masked ? &mask : nullptr, count, static_cast<int>(columns));
    return list;
  }

  static ImageList ReadOlder(const ImageList& current, std::string_view bytes,
                             DeclaredSize& declared) {
    if (bytes.size() < 8) Fail();
    const uint32_t imageSize = Read32(bytes, 0);
    const uint32_t count = Read32(bytes, 4);
    if (imageSize > bytes.size() - 8) Fail();
    const std::string_view imageBytes = bytes.substr(8, imageSize);
    const std::string_view maskBytes = bytes.substr(8 + imageSize);
    const gp::BmpSize size = PeekBitmap(imageBytes);
    const gp::BmpSize maskSize = PeekBitmap(maskBytes);
    // The layout keeps no image size: cells are as high as the list and as wide as the bitmap
    // divided by the number of list-wide cells that fit in it.
    const int64_t columns = std::max<int64_t>(size.Width / current.width_, 1);
    const int64_t cellWidth = size.Width / columns;
    const int64_t rows = (static_cast<int64_t>(count) + columns - 1) / columns;
    if (size.Width < current.width_ && count > 0) Fail();
    if (rows * current.height_ > size.Height) Fail();
    if (maskSize.Width < columns * cellWidth || rows * current.height_ > maskSize.Height) Fail();
    if (cellWidth > 0xFFFF) Fail();
    declared = DeclaredSize{count, static_cast<int>(cellWidth), current.height_};
    CheckDeclared(declared);
    CheckBitmapSize(size, "image bitmap");
    CheckBitmapSize(maskSize, "mask bitmap");

    const gp::BmpImage image = ReadBitmap(imageBytes);
    const gp::BmpImage mask = ReadBitmap(maskBytes);
    ImageList list(static_cast<int>(cellWidth), current.height_,
                   static_cast<uint16_t>(current.flags_ | ImageList::ilcMask));
    CutCells(list, image, &mask, static_cast<int>(count), static_cast<int>(columns));
    return list;
  }

  // Whether one cell of a 32-bit stream comes back as it stands from reading and writing it again
  // (the reading of CutCells, then the writing of Write), as those two work out pixel for pixel:
  // - Without a mask the fourth bytes are alpha when any of them is not 0, and come back as they
  //   are; when all are 0 the reader makes the cell opaque, which the writer keeps.
  // - With a mask and no fourth byte set, the reader takes transparency from the mask and the
  //   writer writes the colour back, but 0 under every masked pixel.
  // - With a mask and alpha, the writer keeps the alpha only when some of it is partial, writes
  //   the mask from alpha below 128 and 0 where alpha is 0.
  static bool CellWrittenAgain(const StoredRows& image, const StoredRows* mask, int x0, int y0,
                               int cx, int cy) {
    if (mask == nullptr) return AnyAlpha(image, x0, y0, cx, cy);
    // One pass while no fourth byte is set (the usual masked cell); the first row with one sends
    // the cell to the rules for alpha.
    uint32_t underMask = 0;
    for (int y = y0; y < y0 + cy; ++y) {
      uint32_t any = 0;
      StoredRows::ForEachPixel(image, *mask, x0, y, cx, [&](uint32_t p, uint32_t bit) {
        any |= p;
        underMask |= p & (0u - bit);
      });
      if (any >> 24 != 0) return AlphaCellWrittenAgain(image, *mask, x0, y0, cx, cy);
    }
    return underMask == 0;
  }

  static bool AlphaCellWrittenAgain(const StoredRows& image, const StoredRows& mask, int x0, int y0,
                                    int cx, int cy) {
    bool partial = false;
    for (int y = y0; y < y0 + cy; ++y) {
      uint32_t wrong = 0;
      StoredRows::ForEachPixel(image, mask, x0, y, cx, [&](uint32_t p, uint32_t bit) {
        const uint32_t alpha = p >> 24;
        wrong |= bit ^ (alpha < 128);
        wrong |= alpha == 0 && (p & 0x00FFFFFFu) != 0;
        partial |= alpha - 1 < 254;
      });
      if (wrong) return false;
    }
    return partial;
  }

  static bool AnyAlpha(const StoredRows& image, int x0, int y0, int cx, int cy) {
    for (int y = 0; y < cy; ++y) {
      const unsigned char* pixel = image.Row(y0 + y) + 4 * static_cast<size_t>(x0);
      for (int x = 0; x < cx; ++x)
        if (pixel[4 * x + 3] != 0) return true;
    }
    return false;
  }

  static bool AreaClear(const StoredRows& image, const StoredRows* mask, int x0, int y0, int cx,
                        int cy) {
    for (int y = 0; y < cy; ++y) {
      const unsigned char* pixel = image.Row(y0 + y) + 4 * static_cast<size_t>(x0);
      if (std::any_of(pixel, pixel + 4 * static_cast<size_t>(cx),
                      [](unsigned char b) { return b != 0; }))
        return false;
      if (mask)
        for (int x = x0; x < x0 + cx; ++x)
          if (StoredRows::BitOf(mask->Row(y0 + y), x)) return false;
    }
    return true;
  }

  // The count of images when bytes are exactly what Write gives for the list ReadCurrent makes of
  // them, judged on the stored pixels without making an image; 0 when they are not, or when that
  // is not known cheaply (lists of other depths), or when reading them would fail. Gives the
  // list's size and flags.
  static int WrittenAgainCount(std::string_view bytes, int& cx, int& cy, uint16_t& flags) {
    if (bytes.size() < kHeaderSize) return 0;
    const int count = Read16(bytes, 4);
    cx = Read16(bytes, 10);
    cy = Read16(bytes, 12);
    flags = Read16(bytes, 18);
    const bool masked = (flags & ImageList::ilcMask) != 0;
    // Flags beyond the low byte are carried through as they stand.
    if (count == 0 || (flags & 0xFE) != ImageList::ilcColor32) return 0;
    if (cx < 1 || cy < 1) return 0;
    if (count > ImageList::kMaxCount || int64_t{count} * cx * cy > ImageList::kMaxPixels) return 0;
    const int rows = (CapacityFor(count) + kColumns - 1) / kColumns;
    const int64_t width = int64_t{kColumns} * cx, height = int64_t{rows} * cy;
    if (width * height > ImageList::kMaxPixels) return 0;
    std::string header;
    AppendHeader(header, count, cx, cy, flags);
    if (bytes.substr(0, kHeaderSize) != header) return 0;
    std::string_view rest = bytes.substr(kHeaderSize);
    std::string imageHeader, maskHeader;
    try {
      imageHeader = gp::WriteBmpHeader(int(width), int(height), ImageBitmapOptions(32));
      if (masked) maskHeader = gp::WriteBmpHeader(int(width), int(height), MaskBitmapOptions());
    } catch (const gp::EBmpError&) {
      return 0;
    }
    const StoredRows image = TakeBitmap(rest, imageHeader, 32, int(width), int(height));
    if (image.Data == nullptr) return 0;
    StoredRows mask;
    if (masked) {
      mask = TakeBitmap(rest, maskHeader, 1, int(width), int(height));
      if (mask.Data == nullptr) return 0;
      // The writer leaves the bits after the last pixel of each row 0.
      for (int y = 0; y < mask.Height; ++y)
        if (!mask.RowEndClear(y, width)) return 0;
    }
    if (!rest.empty()) return 0;
    for (int k = 0; k < rows * kColumns; ++k) {
      const int x0 = (k % kColumns) * cx, y0 = (k / kColumns) * cy;
      const StoredRows* cellMask = masked ? &mask : nullptr;
      if (k < count ? !CellWrittenAgain(image, cellMask, x0, y0, cx, cy)
                    : !AreaClear(image, cellMask, x0, y0, cx, cy))
        return 0;
    }
    return count;
  }

  static std::string Write(const ImageList& list) {
    const int count = list.Count();
    const int capacity = CapacityFor(count);
    if (capacity > 0xFFFF || list.width_ > 0xFFFF || list.height_ > 0xFFFF)
      throw gp::EImageListStreamError(gp::kImageListWriteFailed);
    const int rows = (capacity + kColumns - 1) / kColumns;
    const int64_t bitmapWidth = static_cast<int64_t>(kColumns) * list.width_;
    const int64_t bitmapHeight = static_cast<int64_t>(rows) * list.height_;
    if (bitmapWidth > 0x7FFFFFFF || bitmapHeight > 0x7FFFFFFF)
      throw gp::EImageListStreamError(gp::kImageListWriteFailed);

    const uint16_t colour = list.flags_ & 0xFE;
    const bool masked = list.Masked();
    const int bpp = list.BitsPerPixel();
    // Only lists of 32 bits keep alpha in the stream. In a masked one an image without partial
    // transparency is written as the platform writes it, fourth byte 0 and the mask alone; one
    // with partial transparency carries its alpha (readers take alpha over the mask for an image
    // whose fourth bytes are not all 0) and a mask for readers without alpha. Device colour is
    // written as 32 bits with the fourth byte 0.
    const bool alphaList = colour == ImageList::ilcColor32;

    PixelImage image(static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight), 0);
    PixelImage mask;
    if (masked) mask = PixelImage(image.Width, image.Height, 0xFF000000u);
    for (int k = 0; k < count; ++k) {
      const PixelImage& src = list.images_[static_cast<size_t>(k)].Colour;
      const bool writeAlpha =
          alphaList &&
          (!masked || std::any_of(src.Pixels.begin(), src.Pixels.end(), [](uint32_t p) {
            return gp::AlphaOf(p) != 0 && gp::AlphaOf(p) != 255;
          }));
      const int x0 = (k % kColumns) * list.width_, y0 = (k / kColumns) * list.height_;
      for (int y = 0; y < list.height_; ++y) {
        for (int x = 0; x < list.width_; ++x) {
          const uint32_t p = src.Pixel(x, y);
          const uint32_t a = gp::AlphaOf(p);
          const bool transparent = masked && a < 128;
          if (transparent) mask.SetPixel(x0 + x, y0 + y, 0xFFFFFFFFu);
          uint32_t out = 0;
          if (!transparent || writeAlpha) out = (writeAlpha ? a << 24 : 0u) | gp::RgbOf(p);
          image.SetPixel(x0 + x, y0 + y, out);
        }
      }
    }

    std::string out;
    try {
      std::string imageBmp = gp::WriteBmp(image, ImageBitmapOptions(bpp));
      std::string maskBmp;
      if (masked) maskBmp = gp::WriteBmp(mask, MaskBitmapOptions());
      out.reserve(kHeaderSize + imageBmp.size() + maskBmp.size());
      AppendHeader(out, count, list.width_, list.height_, list.flags_);
      out += imageBmp;
      out += maskBmp;
    } catch (const gp::EBmpError&) {
      throw gp::EImageListStreamError(gp::kImageListWriteFailed);
    } catch (const std::bad_alloc&) {
      throw gp::EImageListStreamError(gp::kImageListWriteFailed);
    }
    return out;
  }
};

std::string ImageList::WriteData() const { return ImageListStream::Write(*this); }

int ImageList::ReadShapeOfWrittenStream(std::string_view bytes) {
  int cx = 0, cy = 0;
  uint16_t flags = 0;
  const int count = ImageListStream::WrittenAgainCount(bytes, cx, cy, flags);
  if (count > 0) Recreate(cx, cy, flags);
  return count;
}

void ImageList::ReadData(std::string_view bytes) {
  // Everything is read into a list of its own first, so that a failure leaves this one as it was.
  DeclaredSize declared;
  auto readAll = [&] {
    const bool current =
        bytes.size() >= 8 && Read16(bytes, 0) == kMagic && Read32(bytes, 0) != Read32(bytes, 4);
    return current ? ImageListStream::ReadCurrent(*this, bytes, declared)
                   : ImageListStream::ReadOlder(*this, bytes, declared);
  };
  try {
    ImageList read = readAll();
    width_ = read.width_;
    height_ = read.height_;
    flags_ = read.flags_;
    images_.swap(read.images_);
  } catch (const ReadFailure& failure) {
    std::string message = gp::kImageListReadFailed;
    if (!failure.Detail.empty()) message += ": " + failure.Detail;
    throw gp::EImageListStreamError(message);
  } catch (const gp::EImageListError&) {
    throw gp::EImageListStreamError(gp::kImageListReadFailed);
  } catch (const std::bad_alloc&) {
    throw gp::EImageListMemoryError(
        gp::ImageCountText(declared.Count, declared.Width, declared.Height));
  }
  Changed();
}
