#include "cli/theme_pictures.h"

namespace gp {
namespace {

ThemePictureCodecSource codecSource = nullptr;

}  // namespace

void SetThemePictureCodecSource(ThemePictureCodecSource source) { codecSource = source; }

const ThemePictureCodec* CurrentThemePictureCodec() {
  return codecSource ? codecSource() : nullptr;
}

}  // namespace gp
