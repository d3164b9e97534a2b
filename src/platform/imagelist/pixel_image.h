#pragma once
// A plain in-memory picture: the common currency between the image list, the BMP codec and the
// Qt side (which converts to and from QImage at its edge).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gp {

// Pixels are 0xAARRGGBB, straight (not premultiplied) alpha, rows from the top, no padding.
struct PixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;

  PixelImage() = default;
  // Negative sizes count as 0.
  PixelImage(int width, int height, uint32_t fill = 0xFF000000u);

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  void SetPixel(int x, int y, uint32_t argb) {
    Pixels[static_cast<std::size_t>(y) * Width + x] = argb;
  }
  // Keeps the overlapping top-left part; new pixels get `fill`.
  void Resize(int width, int height, uint32_t fill = 0xFF000000u);
  void Fill(uint32_t argb);
  // The part at (x, y) of the given size, clipped to the picture.
  PixelImage Copy(int x, int y, int width, int height) const;

  friend bool operator==(const PixelImage&, const PixelImage&) = default;
};

constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 255u) << 24) | ((r & 255u) << 16) | ((g & 255u) << 8) | (b & 255u);
}
constexpr uint32_t AlphaOf(uint32_t argb) { return argb >> 24; }
constexpr uint32_t RedOf(uint32_t argb) { return (argb >> 16) & 255u; }
constexpr uint32_t GreenOf(uint32_t argb) { return (argb >> 8) & 255u; }
constexpr uint32_t BlueOf(uint32_t argb) { return argb & 255u; }
constexpr uint32_t RgbOf(uint32_t argb) { return argb & 0x00FFFFFFu; }
constexpr uint32_t Opaque(uint32_t rgb) { return rgb | 0xFF000000u; }

// `top` drawn over `bottom` with top's alpha; the result is opaque when bottom is.
uint32_t BlendOver(uint32_t top, uint32_t bottom);

// Smooth scaling (area average when shrinking, bilinear when growing), alpha weighted.
PixelImage ScaleImage(const PixelImage& source, int width, int height);

}  // namespace gp
