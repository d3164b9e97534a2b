#pragma once
// The pattern the shared image-list fixtures were drawn from (their README): image i, pixel
// (x, y) from the top left; varied colours, every fifth pixel on a diagonal transparent.

#include <cstdint>

#include "platform/imagelist/pixel_image.h"

namespace gp::testing {

// `partialAlpha`: also alpha ramps on a third of the opaque pixels, for the lists that keep
// them (the fixtures themselves have none).
inline PixelImage FixturePattern(int w, int h, int i, bool partialAlpha = false) {
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = (x + 2 * y + i) % 5 == 0 ? 0 : 255;
      if (partialAlpha && a == 255 && (x + y) % 3 == 0)
        a = static_cast<uint32_t>((x * 40 + y * 7) % 256);
      img.SetPixel(x, y,
                   MakeArgb(a, (x * 37 + i * 71) & 255, (y * 53 + i * 29) & 255,
                            (((x ^ y) * 17) + i * 13) & 255));
    }
  return img;
}

}  // namespace gp::testing
