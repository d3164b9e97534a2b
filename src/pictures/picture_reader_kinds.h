#pragma once
// The reader families behind MakeStandardReader.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/picture_readers.h"

namespace gp {

std::unique_ptr<PictureReader> MakeGifReader();
std::unique_ptr<PictureReader> MakeQtReader(StandardFormat format);
// Null when the decoder module is missing on this machine; loads nothing itself.
std::unique_ptr<PictureReader> MakeMagickReader(StandardFormat format);

// A reader of one format: its dialog description, its extensions and, for formats recognised by
// content, the test of the file's bytes (none for formats taken by extension alone).
class FormatReader : public PictureReader {
 public:
  using Recogniser = bool (*)(std::string_view);
  FormatReader(std::string description, std::vector<std::string> extensions, Recogniser recognise)
      : description_(std::move(description)),
        extensions_(std::move(extensions)),
        recognise_(recognise) {}

  std::string Description() const override { return description_; }
  std::vector<std::string> Extensions() const override { return extensions_; }
  bool Recognises(std::string_view bytes) const override {
    return recognise_ != nullptr && recognise_(bytes);
  }

 private:
  std::string description_;
  std::vector<std::string> extensions_;
  Recogniser recognise_;
};

// A reader's error when its decoder failed without saying why.
inline constexpr const char* kUnreadableImage = "Unable to read image data";

// Content-recognised pictures: an alpha channel that is really used makes an alpha picture.
// (Some Targa and TIFF writers declare alpha and leave it all zero: that counts as none.)
Picture ContentPicture(QImage image);
// The picture's colours with every pixel opaque (RGB32).
QImage OpaqueCopy(const QImage& image);

}  // namespace gp
