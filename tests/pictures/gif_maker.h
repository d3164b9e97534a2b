#pragma once
// Builds small GIF streams byte by byte for tests: several frames, transparent colours, delays.
// The pixel data is LZW with a clear code often enough that every code is a literal, which every
// decoder must read and which keeps this helper short.

#include <cstdint>
#include <string>
#include <vector>

namespace gp::testing {

struct GifFrameSpec {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Width * Height palette indices, rows from the top
  int TransparentIndex = -1;
  int DelayCs = 10;
  int Left = 0, Top = 0;
};

inline void PutWord(std::string& out, int v) {
  out += static_cast<char>(v & 255);
  out += static_cast<char>((v >> 8) & 255);
}

// `palette`: 0xRRGGBB entries, 2 to 256 (padded to a power of two).
inline std::string MakeGif(int screenWidth, int screenHeight, std::vector<uint32_t> palette,
                           const std::vector<GifFrameSpec>& frames, bool loop = false) {
  int bits = 1;
  while ((1u << bits) < palette.size()) ++bits;
  palette.resize(size_t{1} << bits, 0);
  std::string out = "GIF89a";
  PutWord(out, screenWidth);
  PutWord(out, screenHeight);
  out += static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1));
  out += '\0';
  out += '\0';
  for (uint32_t c : palette) {
    out += static_cast<char>((c >> 16) & 255);
    out += static_cast<char>((c >> 8) & 255);
    out += static_cast<char>(c & 255);
  }
  if (loop) {
    out += "\x21\xFF\x0BNETSCAPE2.0";
    out += std::string("\x03\x01\x00\x00\x00", 5);
  }
  const int minCode = bits < 2 ? 2 : bits;
  for (const GifFrameSpec& f : frames) {
    out += "\x21\xF9\x04";
    out += static_cast<char>(f.TransparentIndex >= 0 ? 1 : 0);
    PutWord(out, f.DelayCs);
    out += static_cast<char>(f.TransparentIndex >= 0 ? f.TransparentIndex : 0);
    out += '\0';
    out += ',';
    PutWord(out, f.Left);
    PutWord(out, f.Top);
    PutWord(out, f.Width);
    PutWord(out, f.Height);
    out += '\0';
    out += static_cast<char>(minCode);
    // Codes of minCode + 1 bits, LSB first.
    std::string data;
    uint32_t acc = 0;
    int nacc = 0;
    const int width = minCode + 1;
    auto putCode = [&](int code) {
      acc |= static_cast<uint32_t>(code) << nacc;
      nacc += width;
      while (nacc >= 8) {
        data += static_cast<char>(acc & 255);
        acc >>= 8;
        nacc -= 8;
      }
    };
    const int clear = 1 << minCode;
    const int run = clear - 2;
    for (size_t i = 0; i < f.Indices.size(); ++i) {
      if (i % run == 0) putCode(clear);
      putCode(f.Indices[i]);
    }
    putCode(clear + 1);
    if (nacc > 0) data += static_cast<char>(acc & 255);
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = data.size() - i < 255 ? data.size() - i : 255;
      out += static_cast<char>(n);
      out += data.substr(i, n);
    }
    out += '\0';
  }
  out += ';';
  return out;
}

// A w x h frame of one index, with `other` at (x, y).
inline GifFrameSpec SolidFrame(int w, int h, uint8_t index, int transparent = -1) {
  GifFrameSpec f;
  f.Width = w;
  f.Height = h;
  f.Indices.assign(static_cast<size_t>(w) * h, index);
  f.TransparentIndex = transparent;
  return f;
}

}  // namespace gp::testing
