// The image-list stream reader on any bytes: it reads the stream or raises its read error and
// keeps the list as it was; a stream it read writes a stream that reads back to the same images.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/imagelist/image_list.h"

namespace {

bool SameImages(const ImageList& a, const ImageList& b) {
  if (a.Count() != b.Count() || a.Width() != b.Width() || a.Height() != b.Height() ||
      a.Flags() != b.Flags())
    return false;
  for (int i = 0; i < a.Count(); ++i) {
    const gp::PixelImage x = a.GetImage(i), y = b.GetImage(i);
    if (x.Width != y.Width || x.Height != y.Height || x.Pixels != y.Pixels) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ImageList list(20, 10, ImageList::ilcColor24 | ImageList::ilcMask);
  try {
    list.ReadData(input);
  } catch (const gp::EImageListStreamError&) {
    GP_FUZZ_CHECK(list.Count() == 0 && list.Width() == 20 && list.Height() == 10 &&
                  list.Flags() == (ImageList::ilcColor24 | ImageList::ilcMask));
    return 0;
  }
  std::string written;
  try {
    written = list.WriteData();
  } catch (const gp::EImageListStreamError&) {
    return 0;  // a list the format cannot hold (too many images); nothing more to compare
  }
  ImageList again;
  again.ReadData(written);
  GP_FUZZ_CHECK(SameImages(list, again));
  GP_FUZZ_CHECK(again.WriteData() == written);
  return 0;
}
