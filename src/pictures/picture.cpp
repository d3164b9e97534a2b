/*
 * Picks the image of an icon that best fits a size, and copies pixels between QImage and
 * PixelImage as 32-bit ARGB, an empty input giving an empty result.
 */
#include "pictures/picture.h"

#include <cstring>
#include <limits>

namespace gp {

QImage ChooseIconImage(const std::vector<QImage>& images, int width, int height) {
  const QImage* best = nullptr;
  auto area = [](const QImage& i) { return static_cast<long long>(i.width()) * i.height(); };
  for (const QImage& image : images) {
    if (image.width() == width && image.height() == height) return image;
  }
  for (const QImage& image : images) {
    // Both sides must fit, so for 32 x 32 out of 16, 48 and 64 pixel squares the 48 wins (2304
    // against 4096). Of equal areas the first stays.
    if (image.width() >= width && image.height() >= height && (!best || area(image) < area(*best)))
      best = &image;
  }
  if (best) return *best;
  for (const QImage& image : images)
    if (!best || area(image) > area(*best)) best = &image;
  return best ? *best : QImage();
}

PixelImage ToPixelImage(const QImage& image) {
  if (image.isNull()) return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  PixelImage out(argb.width(), argb.height());
  // Row by row, because a QImage has its own row stride while Pixels is packed at Width a row.
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(&out.Pixels[static_cast<size_t>(y) * out.Width], argb.constScanLine(y),
                static_cast<size_t>(out.Width) * 4);
  return out;
}

QImage ToQImage(const PixelImage& image) {
  if (image.Empty()) return {};
  QImage out(image.Width, image.Height, QImage::Format_ARGB32);
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(out.scanLine(y), &image.Pixels[static_cast<size_t>(y) * image.Width],
                static_cast<size_t>(image.Width) * 4);
  return out;
}

}  // namespace gp
