/*
 * Carries a decoded Picture over to the strip's own type, kind for kind, with its pixels converted
 * to a PixelImage.
 */
#include "pictures/strip_picture.h"

namespace gp {

StripPicture ToStripPicture(const Picture& picture, int stripWidth, int stripHeight) {
  StripPicture out;
  switch (picture.Kind) {
    case PictureKind::Icon:
      out.Kind = StripPictureKind::Icon;
      // Nothing is scaled here: for a 32 x 32 strip, an icon holding 16 and 48 pixel images enters
      // as the 48 one.
      out.Image = ToPixelImage(ChooseIconImage(picture.IconImages, stripWidth, stripHeight));
      break;
    case PictureKind::AlphaPicture:
      out.Kind = StripPictureKind::AlphaPicture;
      out.Image = ToPixelImage(picture.Image);
      break;
    case PictureKind::Bitmap:
      out.Kind = StripPictureKind::Bitmap;
      out.Image = ToPixelImage(picture.Image);
      break;
    case PictureKind::Gif:
      out.Kind = StripPictureKind::Gif;
      out.Image = ToPixelImage(picture.Image);
      out.TransparentColor = picture.TransparentColor;
      break;
  }
  return out;
}

}  // namespace gp
