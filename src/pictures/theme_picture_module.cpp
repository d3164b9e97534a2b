#include "themes/theme_picture_module.h"

#include <exception>
#include <memory>
#include <string>

#include "pictures/theme_picture_codec_qt.h"

#if defined(_WIN32)
#define GP_MODULE_EXPORT __declspec(dllexport)
#else
#define GP_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// What one result points into, kept until the caller releases it.
struct Held {
  gp::PixelImage Picture;
  std::string Bytes;
  std::string Error;
};

// For when not even the message can be kept.
constexpr char kOutOfMemory[] = "There is not enough memory to read or write the picture";

const gp::ThemePictureCodec& Codec() {
  // Made when a theme command first asks: the readers are not free to set up.
  static const gp::QtThemePictureCodec codec;
  return codec;
}

// Keeps the message in held; drops held when even that fails, leaving the fixed message.
void KeepError(std::unique_ptr<Held>& held, const char* message) noexcept {
  try {
    if (held) held->Error = *message ? message : "The picture could not be read or written";
  } catch (...) {
    held.reset();
  }
}

// Runs the call and fills the result from what it left in a Held; whatever the call throws ends
// here as the result's message.
template <typename Call>
void Answer(GpThemePictureResult* result, Call call) noexcept {
  *result = {};
  std::unique_ptr<Held> held;
  bool failed = true;
  try {
    held = std::make_unique<Held>();
    call(*held);
    failed = false;
  } catch (const std::exception& e) {
    KeepError(held, e.what());
  } catch (...) {
    KeepError(held, "");
  }
  if (!held) {
    result->Error = kOutOfMemory;
    return;
  }
  if (failed) {
    result->Error = held->Error.c_str();
  } else {
    result->Width = held->Picture.Width;
    result->Height = held->Picture.Height;
    result->Pixels = held->Picture.Pixels.data();
    result->Bytes = held->Bytes.data();
    result->Size = held->Bytes.size();
  }
  result->Owner = held.release();
}

void Decode(const char* bytes, std::size_t size, const char* extension, std::size_t extensionSize,
            GpThemePictureResult* result) {
  Answer(result, [&](Held& held) {
    held.Picture =
        Codec().Decode(std::string_view(bytes, size), std::string_view(extension, extensionSize));
  });
}

void EncodePng(int width, int height, const std::uint32_t* pixels, GpThemePictureResult* result) {
  Answer(result, [&](Held& held) {
    gp::PixelImage picture(width, height);
    if (!picture.Empty()) picture.Pixels.assign(pixels, pixels + picture.Pixels.size());
    held.Bytes = Codec().EncodePng(picture);
  });
}

void Release(GpThemePictureResult* result) {
  delete static_cast<Held*>(result->Owner);
  *result = {};
}

constexpr GpThemePictureModule kModule = {Decode, EncodePng, Release};

}  // namespace

extern "C" GP_MODULE_EXPORT const GpThemePictureModule* gp_theme_picture_module() {
  return &kModule;
}
