// The decoder module: ImageMagick behind the C entry point of magick_decoder_abi.h. Each call
// names its coder, so a file is never handed to another coder (or to a delegate program) because
// of what its bytes claim to be; the library's limits bound what a hostile file can make it
// allocate.

#include <Magick++.h>

#include <cstring>
#include <mutex>
#include <string>

#include "pictures/magick_decoder_abi.h"

namespace {

void InitMagick() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::width(16384);
    Magick::ResourceLimits::height(16384);
    Magick::ResourceLimits::area(64ull * 1024 * 1024);
    Magick::ResourceLimits::memory(1024ull * 1024 * 1024);
    Magick::ResourceLimits::map(1024ull * 1024 * 1024);
    Magick::ResourceLimits::disk(1024ull * 1024 * 1024);
    Magick::ResourceLimits::thread(1);
  });
}

// "grinpack-tool: improper image header `' @ error/pcx.c/ReadPCXImage/123" -> "improper image
// header": the user needs the reason, not the library's source location.
std::string CleanReason(const char* what) {
  std::string text = what ? what : "";
  if (auto at = text.find(" @ "); at != std::string::npos) text.erase(at);
  if (auto colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
  while (!text.empty() && (text.back() == ' ' || text.back() == '`' || text.back() == '\''))
    text.pop_back();
  return text;
}

}  // namespace

#if defined(_WIN32)
#define GP_MODULE_EXPORT __declspec(dllexport)
#else
#define GP_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" GP_MODULE_EXPORT int gp_magick_decode(const char* coder, const void* bytes, size_t size,
                                                 GpMagickOutput* output) {
  try {
    InitMagick();
    Magick::Image image;
    image.quiet(true);  // warnings are no reason to refuse a picture
    image.subImage(0);  // the first picture only (a Photoshop file's merged image)
    image.subRange(1);
    image.magick(coder);
    image.read(Magick::Blob(bytes, size));
    const size_t width = image.columns(), height = image.rows();
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
      output->Fail(output->Context, "");
      return 0;
    }
    const bool alpha = image.matte();
    unsigned char* pixels = output->Allocate(output->Context, static_cast<int>(width),
                                             static_cast<int>(height), alpha ? 1 : 0);
    if (!pixels) {
      output->Fail(output->Context, "Out of memory");
      return 0;
    }
    // Opaque pictures come out with an alpha of 255 everywhere.
    image.write(0, 0, width, height, "BGRA", Magick::CharPixel, pixels);
    return 1;
  } catch (const std::exception& e) {
    output->Fail(output->Context, CleanReason(e.what()).c_str());
  } catch (...) {
    output->Fail(output->Context, "");
  }
  return 0;
}
