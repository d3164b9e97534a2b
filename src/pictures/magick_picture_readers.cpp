// Formats that only GraphicsMagick decodes here. Each reader names its coder explicitly, so a
// file is never handed to another coder (or to an external program) because of what its bytes
// claim to be; and the library's limits bound what a hostile file can make it allocate.

#include <magick/api.h>

#include <QStandardPaths>
#include <cstring>
#include <mutex>

#include "picture_reader_kinds.h"

namespace gp {
namespace {

void InitMagick() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitializeMagick(nullptr);
    SetMagickResourceLimit(WidthResource, 16384);
    SetMagickResourceLimit(HeightResource, 16384);
    SetMagickResourceLimit(PixelsResource, 64ll * 1024 * 1024);
    SetMagickResourceLimit(MemoryResource, 1024ll * 1024 * 1024);
    SetMagickResourceLimit(MapResource, 1024ll * 1024 * 1024);
    SetMagickResourceLimit(DiskResource, 1024ll * 1024 * 1024);
    SetMagickResourceLimit(ThreadsResource, 1);
  });
}

uint8_t At(std::string_view b, size_t i) { return i < b.size() ? static_cast<uint8_t>(b[i]) : 0; }

// No signature before version 2.0: the header must describe a picture.
bool IsTarga(std::string_view b) {
  if (b.size() < 18) return false;
  const uint8_t mapType = At(b, 1), type = At(b, 2), depth = At(b, 16);
  const int width = At(b, 12) | (At(b, 13) << 8), height = At(b, 14) | (At(b, 15) << 8);
  const bool mapped = type == 1 || type == 9;
  if (mapType > 1 || (mapped && mapType != 1)) return false;
  if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
  if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) return false;
  return width > 0 && height > 0;
}

bool IsPostScript(std::string_view b) {
  return b.substr(0, 4) == "%!PS" || b.substr(0, 4) == "\xC5\xD0\xD3\xC6";
}
bool IsPaintbrush(std::string_view b) {
  // Manufacturer 10, a known version, run-length or no encoding, a known bit depth.
  const uint8_t version = At(b, 1), bpp = At(b, 3);
  return b.size() >= 128 && At(b, 0) == 0x0A &&
         (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
         At(b, 2) <= 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8);
}
bool IsSgi(std::string_view b) { return b.size() >= 512 && At(b, 0) == 0x01 && At(b, 1) == 0xDA; }
bool IsPhotoCd(std::string_view b) {
  return b.size() > 0x800 + 7 && b.substr(0x800, 7) == "PCD_IPI";
}

std::string CleanReason(const ExceptionInfo& e) {
  std::string text = e.reason ? e.reason : "";
  if (e.description && *e.description)
    text += std::string(text.empty() ? "" : " (") + e.description + (text.empty() ? "" : ")");
  return text.empty() ? kUnreadableImage : text;
}

class MagickReader : public FormatReader {
 public:
  MagickReader(std::string description, std::vector<std::string> extensions, const char* coder,
               bool (*recognise)(std::string_view))
      : FormatReader(std::move(description), std::move(extensions), recognise), coder_(coder) {}

  Picture Load(std::string_view bytes) const override {
    InitMagick();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    std::strncpy(info->magick, coder_, MaxTextExtent - 1);
    std::snprintf(info->filename, MaxTextExtent, "%s:", coder_);
    info->affirm = MagickTrue;
    info->subimage = 0;
    info->subrange = 1;
    Image* image = BlobToImage(info, bytes.data(), bytes.size(), &exception);
    QImage out;
    std::string error;
    if (!image || exception.severity >= ErrorException) {
      error = CleanReason(exception);
    } else if (image->columns == 0 || image->rows == 0) {
      error = kUnreadableImage;
    } else {
      const bool alpha = image->matte != MagickFalse;
      out = QImage(static_cast<int>(image->columns), static_cast<int>(image->rows),
                   QImage::Format_ARGB32);
      // BGRA bytes are Qt's ARGB32 words on a little-endian machine.
      if (DispatchImage(image, 0, 0, image->columns, image->rows, alpha ? "BGRA" : "BGRP",
                        CharPixel, out.bits(), &exception) != MagickPass) {
        error = CleanReason(exception);
        out = {};
      } else if (!alpha) {
        out = out.convertToFormat(QImage::Format_RGB32);
      }
    }
    if (image) DestroyImageList(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    if (out.isNull()) throw EPictureError(error);
    // A picture without alpha is made opaque there.
    return ContentPicture(std::move(out));
  }

 private:
  const char* coder_;
};

}  // namespace

std::unique_ptr<PictureReader> MakeMagickReader(StandardFormat format) {
  using V = std::vector<std::string>;
  switch (format) {
    case StandardFormat::Targa:
      // Qt's own Targa reader takes only files with the 2.0 footer.
      return std::make_unique<MagickReader>("Truevision images",
                                            V{"win", "vst", "vda", "tga", "icb"}, "TGA", IsTarga);
    case StandardFormat::PostScript:
      // Rendering PostScript takes Ghostscript; without it the format is left out.
      if (QStandardPaths::findExecutable("gs").isEmpty()) return nullptr;
      return std::make_unique<MagickReader>("Encapsulated PostScript images", V{"eps"}, "EPS",
                                            IsPostScript);
    case StandardFormat::Paintbrush:
      return std::make_unique<MagickReader>("ZSoft Paintbrush images", V{"pcx", "pcc", "scr"},
                                            "PCX", IsPaintbrush);
    case StandardFormat::AliasWavefront:
      // The format has no signature: taken by its extension.
      return std::make_unique<MagickReader>("Alias/Wavefront images", V{"rpf", "rla"}, "RLA",
                                            nullptr);
    case StandardFormat::Sgi:
      return std::make_unique<MagickReader>("SGI images", V{"sgi", "rgba", "rgb", "bw"}, "SGI",
                                            IsSgi);
    case StandardFormat::PhotoCd:
      return std::make_unique<MagickReader>("Kodak Photo-CD images", V{"pcd"}, "PCD", IsPhotoCd);
    case StandardFormat::DrHalo:
      // No signature either.
      return std::make_unique<MagickReader>("Dr. Halo images", V{"cut"}, "CUT", nullptr);
    default:
      return nullptr;
  }
}

}  // namespace gp
