#pragma once
// The picture codec of theme import and export, over this layer's picture readers (so a theme's
// pictures decode as Add Image decodes them) and Qt's PNG writer. Needs Qt Gui only: QImage
// works without an application object, so the command-line tool can use it too.

#include <memory>

#include "themes/theme_picture_codec.h"

namespace gp {

class PictureReaders;

class QtThemePictureCodec : public ThemePictureCodec {
 public:
  QtThemePictureCodec();
  ~QtThemePictureCodec() override;

  PixelImage Decode(std::string_view bytes, std::string_view extension) const override;
  std::string EncodePng(const PixelImage& picture) const override;

 private:
  std::unique_ptr<PictureReaders> readers_;
};

}  // namespace gp
