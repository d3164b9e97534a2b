/*
 * Decodes a theme's picture files to ARGB pixels and encodes such pixels as PNG. The standard
 * readers are set up once, in the constructor, and serve each Decode, whose errors reach the
 * caller unchanged.
 */
#include "pictures/theme_picture_codec_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <limits>

#include "pictures/picture_readers.h"

namespace gp {
namespace {

// Pixels of the colour lose their alpha: how Add Image masks bitmaps and GIF frames.
PixelImage WithoutColour(PixelImage image, uint32_t rgb) {
  // Matches count anywhere in the picture, not just at its edges.
  for (uint32_t& pixel : image.Pixels)
    if (RgbOf(pixel) == RgbOf(rgb)) pixel = RgbOf(pixel);
  return image;
}

}  // namespace

QtThemePictureCodec::QtThemePictureCodec()
    : readers_(std::make_unique<PictureReaders>(PictureReaders::Standard())) {}

// Defined here because the header only declares PictureReaders, and unique_ptr needs the complete
// type to delete it.
QtThemePictureCodec::~QtThemePictureCodec() = default;

PixelImage QtThemePictureCodec::Decode(std::string_view bytes, std::string_view extension) const {
  const Picture picture = readers_->Load(bytes, extension);
  switch (picture.Kind) {
    case PictureKind::Icon: {
      // No real image reaches this size, so ChooseIconImage falls through to its last rule and
      // returns the largest by area.
      constexpr int kLargest = std::numeric_limits<int>::max();
      return ToPixelImage(ChooseIconImage(picture.IconImages, kLargest, kLargest));
    }
    case PictureKind::AlphaPicture:
      return ToPixelImage(picture.Image);
    case PictureKind::Bitmap: {
      const PixelImage image = ToPixelImage(picture.Image);
      // Must come before the bottom-left pixel is read: with a height of 0 the row would be -1.
      if (image.Empty()) return image;
      return WithoutColour(image, image.Pixel(0, image.Height - 1));
    }
    case PictureKind::Gif: {
      const PixelImage image = ToPixelImage(picture.Image);
      return picture.TransparentColor ? WithoutColour(image, *picture.TransparentColor) : image;
    }
  }
  return {};
}

std::string QtThemePictureCodec::EncodePng(const PixelImage& picture) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An empty picture becomes a null QImage, which Qt refuses to save, so it raises this error too.
  if (!ToQImage(picture).save(&buffer, "PNG"))
    throw std::runtime_error("The picture could not be written as PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace gp
