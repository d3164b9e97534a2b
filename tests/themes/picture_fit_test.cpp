// Pictures of another size brought to the strip's size.
#include "editing/picture_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace gp {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

// The box around the pixels that are not fully transparent: {left, top, width, height}.
std::array<int, 4> VisibleBox(const PixelImage& image) {
  int left = image.Width, top = image.Height, right = -1, bottom = -1;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if (AlphaOf(image.Pixel(x, y)) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST(FitPicture, BringsEverySizeToTheStripsSizeCentred) {
  struct Case {
    int width, height;
    PictureFit fit;
    std::array<int, 4> box;  // where the picture ends up in a 24 x 24 cell
  };
  const Case cases[] = {
      {48, 24, PictureFit::Scale, {0, 6, 24, 12}},      // wide: full width, proportions kept
      {12, 24, PictureFit::Scale, {6, 0, 12, 24}},      // narrow and exactly as high
      {12, 12, PictureFit::Scale, {0, 0, 24, 24}},      // small ones grow
      {16, 16, PictureFit::PadOrCrop, {4, 4, 16, 16}},  // padded around
      {32, 32, PictureFit::PadOrCrop, {0, 0, 24, 24}},  // cut on every side
      {24, 24, PictureFit::Scale, {0, 0, 24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PixelImage fitted = FitPicture(PixelImage(c.width, c.height, kRed), 24, 24, c.fit);
    ASSERT_EQ(fitted.Width, 24);
    ASSERT_EQ(fitted.Height, 24);
    EXPECT_EQ(VisibleBox(fitted), c.box);
  }
}

TEST(FitPicture, CroppingKeepsTheCentre) {
  PixelImage picture(32, 32, 0xFF000000u);
  picture.SetPixel(16, 16, kRed);
  const PixelImage fitted = FitPicture(picture, 24, 24, PictureFit::PadOrCrop);
  EXPECT_EQ(fitted.Pixel(12, 12), kRed);
}

TEST(FitPicture, APictureOfTheRightSizeIsUnchanged) {
  PixelImage picture(24, 24, 0x80123456u);
  picture.SetPixel(3, 5, kRed);
  EXPECT_EQ(FitPicture(picture, 24, 24, PictureFit::Scale), picture);
}

}  // namespace
}  // namespace gp
