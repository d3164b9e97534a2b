/*
 * Pixel arithmetic on straight-alpha pictures: cropping and resizing copy row by row, while
 * scaling computes new pixels. ScaleImage gathers weighted source pixels in an Accumulator for
 * each target pixel, which weights colour by alpha and divides it out again at the end. BlendOver
 * instead works on a single pair of pixels, in integers.
 */
#include "platform/imagelist/pixel_image.h"

#include <algorithm>
#include <cmath>

namespace gp {

// Pixels is sized from the clamped members, which works because Width and Height are declared
// before it; keep that order.
PixelImage::PixelImage(int width, int height, uint32_t fill)
    : Width(std::max(width, 0)),
      Height(std::max(height, 0)),
      Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), fill) {}

void PixelImage::Resize(int width, int height, uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width && height == Height) return;
  PixelImage resized(width, height, fill);
  const int w = std::min(width, Width);
  const int h = std::min(height, Height);
  for (int y = 0; y < h; ++y)
    std::copy_n(Pixels.begin() + static_cast<std::ptrdiff_t>(y) * Width, w,
                resized.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  *this = std::move(resized);
}

void PixelImage::Fill(uint32_t argb) { std::fill(Pixels.begin(), Pixels.end(), argb); }

// Clipping can make the result smaller than asked: Copy(-2, 0, 5, 1) on a picture 10 wide gives 3
// pixels, columns 0 to 2. A caller that indexes by the requested size must first check that the
// area lies inside.
PixelImage PixelImage::Copy(int x, int y, int width, int height) const {
  const int x0 = std::clamp(x, 0, Width), y0 = std::clamp(y, 0, Height);
  const int x1 = std::clamp(x + std::max(width, 0), 0, Width);
  const int y1 = std::clamp(y + std::max(height, 0), 0, Height);
  PixelImage part(x1 - x0, y1 - y0);
  for (int row = y0; row < y1; ++row)
    std::copy_n(Pixels.begin() + static_cast<std::ptrdiff_t>(row) * Width + x0, x1 - x0,
                part.Pixels.begin() + static_cast<std::ptrdiff_t>(row - y0) * part.Width);
  return part;
}

uint32_t BlendOver(uint32_t top, uint32_t bottom) {
  const uint32_t a = AlphaOf(top);
  if (a == 255) return top;
  if (a == 0) return bottom;
  const uint32_t ab = AlphaOf(bottom);
  // Result alpha and colour of "top over bottom" with straight alpha, in integers.
  const uint32_t outA = a + ab * (255 - a) / 255;
  if (outA == 0) return 0;
  auto mix = [&](uint32_t ct, uint32_t cb) {
    const uint32_t num = ct * a * 255 + cb * ab * (255 - a);
    // Adding half the divisor rounds to nearest instead of down.
    return (num + outA * 255 / 2) / (outA * 255);
  };
  return MakeArgb(outA, mix(RedOf(top), RedOf(bottom)), mix(GreenOf(top), GreenOf(bottom)),
                  mix(BlueOf(top), BlueOf(bottom)));
}

namespace {

// Premultiplied accumulation so that transparent pixels do not bleed their colour.
struct Accumulator {
  double a = 0, r = 0, g = 0, b = 0;
  void Add(uint32_t p, double weight) {
    const double pa = AlphaOf(p) * weight;
    a += pa;
    r += RedOf(p) * pa;
    g += GreenOf(p) * pa;
    b += BlueOf(p) * pa;
  }
  // Alpha is averaged over the whole weight, colour only over the alpha gathered. Opaque red and
  // clear green at weight 1 each give alpha 128 and pure red.
  uint32_t Result(double totalWeight) const {
    if (a <= 0 || totalWeight <= 0) return 0;
    auto c = [&](double v) {
      return static_cast<uint32_t>(std::clamp(std::lround(v / a), 0L, 255L));
    };
    const auto alpha = static_cast<uint32_t>(std::clamp(std::lround(a / totalWeight), 0L, 255L));
    return MakeArgb(alpha, c(r), c(g), c(b));
  }
};

}  // namespace

PixelImage ScaleImage(const PixelImage& source, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Returning the source as it stands also keeps colour stored under alpha 0, which Result would
  // turn into 0.
  if (source.Width == width && source.Height == height) return source;
  PixelImage out(width, height, 0);
  // Must come before the divisions and the clamps to Width - 1, which need sizes of at least 1.
  if (source.Empty() || out.Empty()) return out;
  const double sx = static_cast<double>(source.Width) / width;
  const double sy = static_cast<double>(source.Height) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Accumulator acc;
      double total = 0;
      // When one side shrinks and the other grows, the bilinear branch is used.
      if (sx >= 1 && sy >= 1) {
        // Area average over the source rectangle that this pixel covers.
        const double fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int yy = static_cast<int>(fy0);
             yy < std::min(source.Height, static_cast<int>(std::ceil(fy1))); ++yy) {
          // Edge pixels count by the part covered: from 3 rows to 2, target row 0 takes source row
          // 0 at weight 1 and row 1 at 0.5.
          const double wy = std::min<double>(yy + 1, fy1) - std::max<double>(yy, fy0);
          for (int xx = static_cast<int>(fx0);
               xx < std::min(source.Width, static_cast<int>(std::ceil(fx1))); ++xx) {
            const double wx = std::min<double>(xx + 1, fx1) - std::max<double>(xx, fx0);
            if (wx * wy <= 0) continue;
            acc.Add(source.Pixel(xx, yy), wx * wy);
            total += wx * wy;
          }
        }
      } else {
        // Bilinear between the four nearest source pixels.
        const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, source.Width - 1.0);
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, source.Height - 1.0);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const int x1 = std::min(x0 + 1, source.Width - 1), y1 = std::min(y0 + 1, source.Height - 1);
        const double tx = fx - x0, ty = fy - y0;
        acc.Add(source.Pixel(x0, y0), (1 - tx) * (1 - ty));
        acc.Add(source.Pixel(x1, y0), tx * (1 - ty));
        acc.Add(source.Pixel(x0, y1), (1 - tx) * ty);
        acc.Add(source.Pixel(x1, y1), tx * ty);
        total = 1;
      }
      out.SetPixel(x, y, acc.Result(total));
    }
  }
  return out;
}

}  // namespace gp
