/*
 * Walks a GIF stream block by block without decompressing pixels. Cursor does the reading and
 * throws when the data runs out, so the walk itself needs no length checks after the signature. A
 * graphic control extension comes before the image it describes, so its delay and transparent
 * index are held until the next image descriptor takes them.
 */
#include "platform/gif/gif_structure.h"

#include "platform/gif/gif_error.h"

namespace gp {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  int Word() {
    // The low byte is read in its own statement because the operands of | may be evaluated in
    // either order.
    int lo = Byte();
    return lo | (Byte() << 8);
  }
  std::string_view Take(size_t n) {
    Need(n);
    auto part = bytes_.substr(pos_, n);
    pos_ += n;
    return part;
  }
  // Data sub-blocks up to the zero-length terminator; returns the first one.
  std::string_view SkipSubBlocks() {
    std::string_view first;
    bool haveFirst = false;
    for (;;) {
      uint8_t n = Byte();
      if (n == 0) return first;
      auto block = Take(n);
      if (!haveFirst) {
        first = block;
        haveFirst = true;
      }
    }
  }

 private:
  void Need(size_t n) const {
    // Every move of pos_ follows this check, which keeps it within the data.
    if (bytes_.size() - pos_ < n || pos_ > bytes_.size()) throw EGifError(kGifCorrupt);
  }
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::vector<uint32_t> ReadColorTable(Cursor& in, int packed) {
  std::vector<uint32_t> table;
  if (!(packed & 0x80)) return table;
  // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256, at three
  // bytes each.
  size_t entries = size_t{1} << ((packed & 7) + 1);
  auto raw = in.Take(entries * 3);
  table.reserve(entries);
  for (size_t i = 0; i < entries; ++i) {
    auto c = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(raw[i * 3 + k])); };
    table.push_back((c(0) << 16) | (c(1) << 8) | c(2));
  }
  return table;
}

}  // namespace

GifInfo WalkGif(std::string_view bytes) {
  if (bytes.size() < 6 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
    throw EGifError(kUnknownGifVersion);
  Cursor in(bytes.substr(6));
  GifInfo info;
  info.ScreenWidth = in.Word();
  info.ScreenHeight = in.Word();
  int packed = in.Byte();
  in.Byte();  // background colour index
  in.Byte();  // aspect ratio
  const std::vector<uint32_t> global = ReadColorTable(in, packed);

  int pendingDelay = 0;
  int pendingTransparent = -1;
  for (;;) {
    if (in.AtEnd()) {
      // A missing trailer is forgiven only after at least one frame.
      if (info.Frames.empty()) throw EGifError(kGifCorrupt);
      return info;
    }
    uint8_t block = in.Byte();
    if (block == 0x3B) return info;
    if (block == 0x00) continue;  // stray padding some encoders leave between blocks
    if (block == 0x21) {
      uint8_t label = in.Byte();
      auto first = in.SkipSubBlocks();
      if (label == 0xF9 && first.size() >= 4) {
        auto b = [&](size_t k) { return static_cast<uint8_t>(first[k]); };
        // The delay is little-endian: bytes 0A 00 mean 10 hundredths of a second.
        pendingDelay = b(1) | (b(2) << 8);
        pendingTransparent = (b(0) & 1) ? b(3) : -1;
      } else if (label == 0xFF && first == "NETSCAPE2.0") {
        info.Loops = true;
      }
      continue;
    }
    if (block != 0x2C) throw EGifError(kGifCorrupt);
    GifFrameInfo frame;
    frame.Left = in.Word();
    frame.Top = in.Word();
    frame.Width = in.Word();
    frame.Height = in.Word();
    int framePacked = in.Byte();
    const std::vector<uint32_t> local = ReadColorTable(in, framePacked);
    int codeSize = in.Byte();
    // Only the range of the LZW code size is checked; the compressed data after it is skipped.
    if (codeSize < 1 || codeSize > 11) throw EGifError(kGifCorrupt);
    in.SkipSubBlocks();
    frame.DelayCs = pendingDelay;
    frame.TransparentIndex = pendingTransparent;
    // A frame's own colour table replaces the global one. An index outside the table leaves
    // TransparentColor empty, though TransparentIndex keeps it.
    const auto& table = local.empty() ? global : local;
    if (pendingTransparent >= 0 && static_cast<size_t>(pendingTransparent) < table.size())
      frame.TransparentColor = table[static_cast<size_t>(pendingTransparent)];
    info.Frames.push_back(frame);
    // The control values apply to one image only, so the next frame starts from the defaults.
    pendingDelay = 0;
    pendingTransparent = -1;
  }
}

}  // namespace gp
