#pragma once
// Bringing a picture of another size to the strip's size, for the pictures a user adds that do
// not fit the strip (theme imports, records from pictures, Add Image).

#include <string>
#include <vector>

#include "platform/imagelist/pixel_image.h"

namespace gp {

enum class PictureFit {
  // Scaled to fit inside the strip's size, keeping its proportions, centred on transparency.
  Scale,
  // Kept at its own size, centred: cut where larger, transparent around it where smaller.
  PadOrCrop,
};

// The picture at exactly width x height, by the rule of `fit`; unchanged when it has that size.
PixelImage FitPicture(const PixelImage& picture, int width, int height, PictureFit fit);

// A picture whose size differs from the strip's, for the question and the report.
struct SizeMismatch {
  std::string File;  // as the user knows it: a file name, or a path inside a theme
  int Width = 0;
  int Height = 0;
};

// "smile.png is 32x32", one line per picture, for the question to the user.
std::string SizeMismatchText(const std::vector<SizeMismatch>& mismatches);

// The options dialog lets the strip be 8 to 32 pixels on each side; a strip made from a
// picture's size stays in that range.
inline constexpr int kMinStripSide = 8;
inline constexpr int kMaxStripSide = 32;
int ClampStripSide(int side);

}  // namespace gp
