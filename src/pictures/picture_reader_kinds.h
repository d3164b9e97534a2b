#pragma once
// The reader families behind MakeStandardReader.

#include <memory>

#include "picture_readers.h"

namespace gp {

std::unique_ptr<PictureReader> MakeGifReader();
std::unique_ptr<PictureReader> MakeQtReader(StandardFormat format);
// Null when the decoder is missing on this machine.
std::unique_ptr<PictureReader> MakeMagickReader(StandardFormat format);

// A reader's error when its decoder failed without saying why.
inline constexpr const char* kUnreadableImage = "Unable to read image data";

// Content-recognised pictures: an alpha channel that is really used makes an alpha picture.
// (Some Targa and TIFF writers declare alpha and leave it all zero: that counts as none.)
Picture ContentPicture(QImage image);
// The picture's colours with every pixel opaque (RGB32).
QImage OpaqueCopy(const QImage& image);

}  // namespace gp
