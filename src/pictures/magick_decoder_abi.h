#pragma once
// The one entry point of the decoder module (magick_decoder_module.cpp), which holds everything
// that needs ImageMagick. The program loads the module only when a picture of one of its formats
// is opened, so starting the program never loads the library and the dozens it pulls in. The
// boundary is plain C: the module depends on nothing of ours, and nothing of ours on it.

#include <cstddef>

extern "C" {

// What the module writes into. allocate gives a buffer of width * height 32-bit pixels (B, G, R,
// A bytes in that order) or null; fail records why decoding stopped.
struct GpMagickOutput {
  void* Context;
  unsigned char* (*Allocate)(void* context, int width, int height, int hasAlpha);
  void (*Fail)(void* context, const char* reason);
};

// Decodes the first picture of `bytes` with ImageMagick's coder `coder` and no other. Returns 1
// when the pixels are in the buffer Allocate gave, 0 after Fail.
typedef int (*GpMagickDecode)(const char* coder, const void* bytes, size_t size,
                              GpMagickOutput* output);
}

namespace gp {
inline constexpr char kMagickDecodeSymbol[] = "gp_magick_decode";
}  // namespace gp
