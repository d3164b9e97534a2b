#pragma once
// Picture files for the image strip. Readers are tried in registration order: first every reader
// that knows its format by content, then the reader registered for the file's extension. The
// list is a seam: tests and future formats add readers of their own.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture.h"

namespace gp {

// what() is the text the user sees.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PictureReader {
 public:
  virtual ~PictureReader() = default;
  // For the open dialog's filter.
  virtual std::string Description() const = 0;
  // Lower-case, without the dot.
  virtual std::vector<std::string> Extensions() const = 0;
  // True when `bytes` (the whole file) are of this reader's format. Readers that go by the
  // extension alone answer false.
  virtual bool Recognises(std::string_view bytes) const = 0;
  // Decodes the file; a damaged file raises the reader's own error (EPictureError or EGifError).
  virtual Picture Load(std::string_view bytes) const = 0;
};

struct FilterEntry {
  std::string Description;
  std::vector<std::string> Patterns;  // "*.bmp"
};

class PictureReaders {
 public:
  // The readers this build has decoders for, in registration order.
  static PictureReaders Standard();

  PictureReaders() = default;
  PictureReaders(PictureReaders&&) = default;
  PictureReaders& operator=(PictureReaders&&) = default;

  void Add(std::unique_ptr<PictureReader> reader);
  void Insert(size_t position, std::unique_ptr<PictureReader> reader);
  const std::vector<std::unique_ptr<PictureReader>>& Readers() const { return readers_; }

  // Reads and decodes a file. Errors: "Unknown picture file extension (.%s)" when no reader
  // knows the content and none is registered for the extension; the reader's own otherwise;
  // gp::FileOpenError for a file that cannot be opened, is not a regular file or is over
  // kMaxPictureFileBytes.
  Picture LoadFile(const std::string& path) const;
  // The same choice for bytes already read; `extension` without the dot, any case.
  Picture Load(std::string_view bytes, std::string_view extension) const;

  // "All" with every pattern, then one entry per reader.
  std::vector<FilterEntry> OpenFilter() const;
  // The GIF-only filter of the animated image: "All" with the GIF pattern, then GIF's own entry.
  static std::vector<FilterEntry> GifFilter();
  // Qt's form: "All (*.bmp *.ico);;Windows bitmaps (*.bmp)".
  static std::string QtFilterText(const std::vector<FilterEntry>& entries);
  // The file dialogs' form: "All|*.bmp;*.ico|Windows bitmaps|*.bmp".
  static std::string BarFilterText(const std::vector<FilterEntry>& entries);

 private:
  std::vector<std::unique_ptr<PictureReader>> readers_;
};

// The largest picture file read; bigger ones are refused before they are decoded.
inline constexpr size_t kMaxPictureFileBytes = size_t{256} << 20;

// The formats this build knows, one reader each, in the order Standard() registers them.
enum class StandardFormat {
  Bitmap,
  Icon,
  Jpeg,
  Targa,
  Tiff,
  PostScript,
  Paintbrush,
  AliasWavefront,
  Sgi,
  Photoshop,
  PortableMap,
  PhotoCd,
  DrHalo,
  Png,
  Gif,
};
// Null when this machine has no decoder for the format (no decoding library decodes PostScript
// here; the others of the decoder module need the module).
std::unique_ptr<PictureReader> MakeStandardReader(StandardFormat format);

}  // namespace gp
