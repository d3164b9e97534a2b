#include "pictures/theme_picture_module.h"

#include "pictures/theme_picture_codec_qt.h"

#if defined(_WIN32)
#define GP_MODULE_EXPORT __declspec(dllexport)
#else
#define GP_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" GP_MODULE_EXPORT const gp::ThemePictureCodec* gp_theme_picture_codec() {
  // Made when a theme command first asks: the readers are not free to set up.
  static const gp::QtThemePictureCodec codec;
  return &codec;
}
