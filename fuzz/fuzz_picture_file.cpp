// Picture files for the image strip and GIF files for the animated image, read from disk as the
// Add commands read them. Input: one byte choosing the file's extension, then the file. Every
// file either gives a picture the strip can take or raises an error with a text for the user.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "editing/strip_images.h"
#include "fuzz_check.h"
#include "pictures/gif_image.h"
#include "pictures/picture.h"
#include "pictures/picture_readers.h"
#include "pictures/strip_picture.h"
#include "platform/imagelist/image_list.h"
#include "qt_offscreen.h"
#include "storage/package_format.h"
#include "temp_file.h"

namespace {

// Those taken by content get a foreign extension too, so that the last rule runs as well.
constexpr const char* kExtensions[] = {"bmp", "ico", "gif", "png", "jpg", "tga", "pcx",
                                       "tif", "ppm", "psd", "wmf", "xyz", ""};

const gp::PictureReaders& Readers() {
  static const gp::PictureReaders readers = gp::PictureReaders::Standard();
  return readers;
}

// As Add Image does: the picture's kind decides how it enters a strip of the default size.
void AddToStrip(const gp::Picture& picture) {
  ImageList strip(gp::kDefaultImageSize, gp::kDefaultImageSize,
                  ImageList::ilcColor32 | ImageList::ilcMask);
  const gp::StripPicture in = gp::ToStripPicture(picture, strip.Width(), strip.Height());
  try {
    const int added = gp::AddPictureToStrip(strip, in);
    GP_FUZZ_CHECK(added >= 1 && strip.Count() == added);
  } catch (const gp::EImageListError& e) {
    GP_FUZZ_CHECK(std::string_view(e.what()) == "Invalid image size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::EnsureGuiApplication();
  (void)Readers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  gp::fuzz::EnsureGuiApplication();
  constexpr size_t kCount = sizeof kExtensions / sizeof kExtensions[0];
  const std::string extension = kExtensions[data[0] % kCount];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path =
      gp::fuzz::WriteScratchFile(extension.empty() ? "picture" : "picture." + extension, bytes);

  try {
    AddToStrip(Readers().LoadFile(path));
  } catch (const std::exception& e) {
    GP_FUZZ_CHECK(e.what()[0] != '\0');
  }

  GifImage gif;
  try {
    gif.LoadFromFile(path);
    // A stream without frames reads as no image at all.
    if (gif.FrameCount() == 0) {
      GP_FUZZ_CHECK(gif.Empty() && gif.Width() == 0);
    } else {
      GP_FUZZ_CHECK(gif.Bytes() == bytes);
      GP_FUZZ_CHECK(gif.Width() > 0 && gif.Height() > 0);
      const QImage bitmap = gif.Frame0Bitmap();
      GP_FUZZ_CHECK(bitmap.width() == gif.Width() && bitmap.height() == gif.Height());
    }
  } catch (const std::exception& e) {
    GP_FUZZ_CHECK(e.what()[0] != '\0');
    GP_FUZZ_CHECK(gif.Empty());
  }
  return 0;
}
