#pragma once
// Image-list streams that declare more than a package should hold, written straight as bytes:
// the bitmaps are all zero and 1 bit per pixel, so a stream of millions of pixels costs a few
// kilobytes to a few megabytes, and building one never decodes or allocates its pixels.

#include <cstdint>
#include <string>

namespace gp::test {

inline void PutLe(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

// A bottom-up, 1 bit per pixel BMP file of that size, black and white table, every pixel 0.
inline std::string BlankBitmap(int64_t width, int64_t height) {
  const uint64_t stride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  std::string s = "BM";
  PutLe(s, 62, 4);  // as image-list writers do: the header length only
  PutLe(s, 0, 4);
  PutLe(s, 62, 4);  // pixels after the two headers and the two-colour table
  PutLe(s, 40, 4);
  PutLe(s, static_cast<uint64_t>(width), 4);
  PutLe(s, static_cast<uint64_t>(height), 4);
  PutLe(s, 1, 2);
  PutLe(s, 1, 2);
  PutLe(s, 0, 4);  // BI_RGB
  PutLe(s, stride * static_cast<uint64_t>(height), 4);
  PutLe(s, 0, 8);
  PutLe(s, 0, 8);
  PutLe(s, 0x000000, 4);
  PutLe(s, 0xFFFFFF, 4);
  s.append(stride * static_cast<uint64_t>(height), '\0');
  return s;
}

// The current layout: `count` images of cx by cy with a mask, in bitmaps four cells wide and as
// many rows high as the count needs, or of the size given.
inline std::string CurrentLayoutStream(int count, int cx, int cy, int64_t bitmapWidth = 0,
                                       int64_t bitmapHeight = 0) {
  std::string s;
  PutLe(s, 0x4C49, 2);
  PutLe(s, 0x0101, 2);
  PutLe(s, static_cast<uint64_t>(count), 2);
  PutLe(s, static_cast<uint64_t>(count) + 1 > 0xFFFF ? 0xFFFF : count + 1, 2);
  PutLe(s, 4, 2);
  PutLe(s, static_cast<uint64_t>(cx), 2);
  PutLe(s, static_cast<uint64_t>(cy), 2);
  PutLe(s, 0xFFFFFFFF, 4);
  PutLe(s, 0x0021, 2);  // 32 bits per pixel and a mask (the bitmaps may have any depth)
  PutLe(s, 0xFFFFFFFFFFFFFFFF, 8);
  const int64_t rows = count == 0 ? 1 : (count + 3) / 4;
  const std::string bitmap = BlankBitmap(bitmapWidth ? bitmapWidth : 4 * int64_t{cx},
                                         bitmapHeight ? bitmapHeight : rows * cy);
  return s + bitmap + bitmap;
}

// The older layout: a 32-bit byte size of the image bitmap, a 32-bit count, image and mask
// bitmaps of `columns` by `rows` cells of the list's size cx by cy.
inline std::string OlderLayoutStream(uint32_t count, int64_t columns, int64_t rows, int cx,
                                     int cy) {
  const std::string bitmap = BlankBitmap(columns * cx, rows * cy);
  std::string s;
  PutLe(s, bitmap.size(), 4);
  PutLe(s, count, 4);
  return s + bitmap + bitmap;
}

}  // namespace gp::test
