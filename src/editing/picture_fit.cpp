/*
 * Brings a picture to an exact width and height, and words the list of pictures that do not match.
 * Both ways of fitting end in the same centring step, which pads with transparency and cuts what
 * sticks out.
 */
#include "editing/picture_fit.h"

#include <algorithm>

namespace gp {
namespace {

// `picture` drawn onto a transparent width x height canvas, its centre on the canvas's centre.
PixelImage Centred(const PixelImage& picture, int width, int height) {
  PixelImage canvas(width, height, 0x00000000u);
  // Negative when the picture is larger than the canvas: 40 wide on 32 gives -4, so the loop reads
  // columns 4 to 35 and drops four on each side.
  const int left = (width - picture.Width) / 2;
  const int top = (height - picture.Height) / 2;
  for (int y = std::max(0, top); y < std::min(height, top + picture.Height); ++y)
    for (int x = std::max(0, left); x < std::min(width, left + picture.Width); ++x)
      canvas.SetPixel(x, y, picture.Pixel(x - left, y - top));
  return canvas;
}

}  // namespace

PixelImage FitPicture(const PixelImage& picture, int width, int height, PictureFit fit) {
  if (picture.Width == width && picture.Height == height) return picture;
  // Also keeps zero sizes away from the divisions below.
  if (picture.Empty() || width <= 0 || height <= 0) return PixelImage(width, height, 0);
  if (fit == PictureFit::PadOrCrop) return Centred(picture, width, height);
  // The larger side decides; 64-bit products, since a picture may be of any size.
  int scaledWidth = width, scaledHeight = height;
  // Compares proportions without dividing. 100x50 into 32x32 gives 3200 > 1600, so the width is
  // filled and the height becomes (1600 + 50) / 100 = 16. The floor of 1 keeps a 1000x1 picture
  // from rounding to height 0.
  if (static_cast<long long>(picture.Width) * height >
      static_cast<long long>(picture.Height) * width) {
    scaledHeight = static_cast<int>(std::max(
        1LL, (static_cast<long long>(picture.Height) * width + picture.Width / 2) / picture.Width));
  } else {
    scaledWidth = static_cast<int>(std::max(
        1LL,
        (static_cast<long long>(picture.Width) * height + picture.Height / 2) / picture.Height));
  }
  return Centred(ScaleImage(picture, scaledWidth, scaledHeight), width, height);
}

std::string SizeMismatchText(const std::vector<SizeMismatch>& mismatches) {
  std::string text;
  for (const SizeMismatch& m : mismatches) {
    if (!text.empty()) text += '\n';
    text += m.File + " is " + std::to_string(m.Width) + "x" + std::to_string(m.Height);
  }
  return text;
}

int ClampStripSide(int side) { return std::clamp(side, kMinStripSide, kMaxStripSide); }

}  // namespace gp
