#pragma once
// What a picture file gives the image strip: its kind decides how it enters the strip.

#include <QImage>
#include <optional>
#include <vector>

#include "platform/imagelist/pixel_image.h"

namespace gp {

enum class PictureKind {
  Icon,          // added as an icon, scaled to the strip's size
  AlphaPicture,  // a content-recognised picture whose image carries an alpha channel
  Bitmap,        // any other bitmap: its bottom-left pixel's colour is transparent
  Gif,           // frame 0 with its transparent colour as the mask
};

struct Picture {
  PictureKind Kind = PictureKind::Bitmap;
  // Icon and AlphaPicture: ARGB32. Bitmap: RGB32. Gif: frame 0's bitmap (RGB32), the transparent
  // pixels in the transparent colour.
  QImage Image;
  std::optional<uint32_t> TransparentColor;  // Gif only: 0xRRGGBB
  // Icon only: every image the icon file holds (Image is the first).
  std::vector<QImage> IconImages;
};

// The icon image to use for a list of width x height: the one of exactly that size, else the
// smallest larger one, else the largest.
QImage ChooseIconImage(const std::vector<QImage>& images, int width, int height);

// Straight-alpha conversions at the Qt edge.
PixelImage ToPixelImage(const QImage& image);
QImage ToQImage(const PixelImage& image);

}  // namespace gp
