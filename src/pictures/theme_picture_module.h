#pragma once
// The entry point of the theme picture module (theme_picture_module.cpp): the pictures layer's
// codec for the theme commands, with Qt Gui and the libraries it pulls in. The grinpack
// executable loads the module only when a theme command asks for the codec, so every other
// command starts without loading Qt at all. Program and module come from the same build.

namespace gp {

class ThemePictureCodec;

// The codec, made on the first call and kept for the rest of the run.
using ThemePictureCodecEntry = const ThemePictureCodec* (*)();
inline constexpr char kThemePictureCodecSymbol[] = "gp_theme_picture_codec";

}  // namespace gp
