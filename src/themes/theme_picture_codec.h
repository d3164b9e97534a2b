#pragma once
// What theme import and export need from the picture layer, which decodes with Qt and is
// therefore out of this library's reach: the window and the grinpack executable each hand one in.

#include <string>
#include <string_view>

#include "platform/imagelist/pixel_image.h"

namespace gp {

class ThemePictureCodec {
 public:
  virtual ~ThemePictureCodec() = default;
  // The picture in a file's bytes at its own size, as ARGB with its transparency in the alpha,
  // taken as Add Image takes it: a GIF's frame 0 with its transparent colour left out, a bitmap
  // without alpha with its bottom-left pixel's colour left out, an icon's largest image.
  // `extension` without the dot, any case. Throws an exception whose what() is for the user.
  virtual PixelImage Decode(std::string_view bytes, std::string_view extension) const = 0;
  // A PNG file of the picture, its alpha kept.
  virtual std::string EncodePng(const PixelImage& picture) const = 0;
};

// True when the bytes are GIF data ("GIF87a" or "GIF89a").
bool IsGifData(std::string_view bytes);

}  // namespace gp
