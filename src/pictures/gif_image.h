#pragma once
// GifImage: a record's animated image. It keeps the GIF stream exactly as it was read, so that
// storing it into a record writes the file's own bytes, and decodes frame 0 once, at load, for
// the size rule, the strip and the record list's thumbnail. Playing all frames is the animator's
// business (QMovie over Bytes()).

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gif/gif_error.h"
#include "platform/gif/gif_structure.h"

class GifImage {
 public:
  static constexpr long long kMaxGifFileBytes = 64ll << 20;

 public:
  // Replaces the content by the GIF in `bytes`. Throws gp::EGifError ("Unknown GIF version",
  // "GIF encoded data is corrupt"); on failure the image keeps what it held.
  void LoadFromBytes(std::string_view bytes);
  // As LoadFromBytes; a file that cannot be opened, is not a regular file or is over
  // kMaxGifFileBytes raises gp::FileOpenError ("Cannot open file "<name>". <reason>").
  void LoadFromFile(const std::string& path);
  // The whole GIF stream, no length prefix. Raises "No GIF Data to write" when empty.
  const std::string& SaveToBytes() const;
  void SaveToFile(const std::string& path) const;

  bool Empty() const { return bytes_.empty(); }
  void Clear();
  // Frame 0's size; 0 when empty.
  int Width() const { return frame0_.width(); }
  int Height() const { return frame0_.height(); }
  int FrameCount() const { return static_cast<int>(info_.Frames.size()); }
  const gp::GifInfo& Info() const { return info_; }
  const std::string& Bytes() const { return bytes_; }

  // Frame 0 with its transparency as alpha (ARGB32); null when empty.
  const QImage& Frame0() const { return frame0_; }
  // Frame 0's bitmap as the GIF component gives it: opaque (RGB32), the transparent pixels in
  // the frame's transparent colour.
  QImage Frame0Bitmap() const;
  // Frame 0's transparent colour (0xRRGGBB), if it has one.
  std::optional<uint32_t> TransparentColor() const;

 private:
  std::string bytes_;
  gp::GifInfo info_;
  QImage frame0_;
};
