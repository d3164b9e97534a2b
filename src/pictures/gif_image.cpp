/*
 * Holds a GIF as its original bytes together with what was read from them: the frame information
 * and the decoded first frame. Loading fills all three, saving hands back the stored bytes without
 * encoding again, and the bitmap for the strip is derived from the first frame on request.
 */
#include "pictures/gif_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "storage/file_system.h"

namespace {

QImage DecodeFirstFrame(std::string_view bytes) {
  // Wraps the caller's bytes without copying, so they must stay alive until the frame has been
  // read.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) throw gp::EGifError(gp::kGifCorrupt);
  // Detach from the raw data, and one pixel layout for everything downstream.
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

void GifImage::LoadFromBytes(std::string_view bytes) {
  // Parsing and decoding finish in locals before a member is touched, so an error raised there
  // leaves the earlier picture in place.
  gp::GifInfo info = gp::WalkGif(bytes);
  QImage frame0;
  // A GIF without frames is not an error: decoding, which would raise, is skipped and the object
  // ends up holding no bytes.
  if (!info.Frames.empty()) frame0 = DecodeFirstFrame(bytes);
  bytes_.assign(bytes.data(), bytes.size());
  info_ = std::move(info);
  frame0_ = std::move(frame0);
  if (info_.Frames.empty()) bytes_.clear();  // nothing to show and nothing worth storing
}

void GifImage::LoadFromFile(const std::string& path) {
  // No animated emoticon comes near the limit; a bigger file is not read into memory at all.
  LoadFromBytes(gp::fs::ReadWholeFile(path, kMaxGifFileBytes));
}

// The reference is to the object's own buffer, which the next load or Clear changes.
const std::string& GifImage::SaveToBytes() const {
  if (Empty()) throw gp::EGifError(gp::kNoGifData);
  return bytes_;
}

void GifImage::SaveToFile(const std::string& path) const {
  gp::fs::WritePictureFile(path, SaveToBytes());
}

void GifImage::Clear() {
  bytes_.clear();
  info_ = {};
  frame0_ = {};
}

std::optional<uint32_t> GifImage::TransparentColor() const {
  if (info_.Frames.empty()) return std::nullopt;
  return info_.Frames.front().TransparentColor;
}

QImage GifImage::Frame0Bitmap() const {
  if (frame0_.isNull()) return {};
  QImage bitmap = frame0_.convertToFormat(QImage::Format_RGB32);
  const auto key = TransparentColor();
  if (!key) return bitmap;
  const QRgb fill = 0xFF000000u | *key;
  for (int y = 0; y < frame0_.height(); ++y) {
    auto* src = reinterpret_cast<const QRgb*>(frame0_.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    // Transparency is read from `frame0_`, as the RGB32 copy has no alpha. Painting those pixels
    // in the key colour lets GifFrameMask find them by colour alone.
    for (int x = 0; x < frame0_.width(); ++x)
      if (qAlpha(src[x]) == 0) dst[x] = fill;
  }
  return bitmap;
}
