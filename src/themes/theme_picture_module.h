#pragma once
// The entry point of the theme picture module (pictures/theme_picture_module.cpp): the pictures
// layer's codec for the theme commands, with Qt Gui and the libraries it pulls in. The grinpack
// executable loads the module only when a theme command asks for the codec, so every other
// command starts without loading Qt at all. Program and module come from the same build.
//
// Only plain data crosses between them. The executable may carry a C++ runtime of its own
// (linked in statically) while the module uses the shared one Qt needs: an exception, a standard
// container or a block of memory made by one runtime must never reach the other. So every call
// returns its outcome in a GpThemePictureResult, which stays the module's until the caller hands
// it back to Release, and nothing thrown inside the module leaves it.
//
// Plain data, shared by both sides, so it lives here below them: the module builds on the
// pictures layer, the executable's side on the command-line layer.

#include <cstddef>
#include <cstdint>

extern "C" {

struct GpThemePictureResult {
  // Decode: the picture, Width x Height ARGB pixels row by row.
  int Width;
  int Height;
  const std::uint32_t* Pixels;
  // EncodePng: the file's bytes.
  const char* Bytes;
  std::size_t Size;
  // Null on success; otherwise why the call failed, for the user (ends with a zero byte).
  const char* Error;
  // The module's own record of what it holds for the caller; only Release touches it.
  void* Owner;
};

struct GpThemePictureModule {
  // The picture in a file's bytes (ThemePictureCodec::Decode); `extension` without the dot.
  void (*Decode)(const char* bytes, std::size_t size, const char* extension,
                 std::size_t extensionSize, GpThemePictureResult* result);
  // A PNG file of the picture (ThemePictureCodec::EncodePng).
  void (*EncodePng)(int width, int height, const std::uint32_t* pixels,
                    GpThemePictureResult* result);
  // Frees what a call left in the result; every result a call filled goes back here once.
  void (*Release)(GpThemePictureResult* result);
};

}  // extern "C"

namespace gp {

// The module's functions, the same table on every call.
using ThemePictureModuleEntry = const GpThemePictureModule* (*)();
inline constexpr char kThemePictureModuleSymbol[] = "gp_theme_picture_module";

}  // namespace gp
