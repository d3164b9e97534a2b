#pragma once
// A walk over the blocks of a GIF stream that checks its framing and collects what the pixel
// decoder does not tell: each frame's transparent colour and delay, and the loop extension.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gp {

inline constexpr const char* kUnknownGifVersion = "Unknown GIF version";
inline constexpr const char* kGifCorrupt = "GIF encoded data is corrupt";
inline constexpr const char* kNoGifData = "No GIF Data to write";

struct GifFrameInfo {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int DelayCs = 0;                           // hundredths of a second
  int TransparentIndex = -1;                 // -1: none
  std::optional<uint32_t> TransparentColor;  // 0xRRGGBB of that palette entry
};

struct GifInfo {
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  bool Loops = false;  // NETSCAPE2.0 extension present
  std::vector<GifFrameInfo> Frames;
};

// Throws EGifError: kUnknownGifVersion when the data does not begin with "GIF87a" or "GIF89a",
// kGifCorrupt when a block is cut short or an unknown block starts. A stream that ends after
// its last frame without a trailer is accepted, as most decoders do.
GifInfo WalkGif(std::string_view bytes);

}  // namespace gp
