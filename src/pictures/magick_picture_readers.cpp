// Formats that only ImageMagick decodes here. The readers know their formats by content without
// the library; decoding goes through the decoder module (magick_decoder_abi.h), loaded on the
// first picture that needs it. Each reader names its coder, which the module uses and no other.
// A build without the module (GP_WITHOUT_MAGICK: Windows, where there is no ImageMagick to build
// it against) still knows these formats, so that a file of one is refused with the reason rather
// than taken for a file of no known kind.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>

#include "pictures/magick_decoder_abi.h"
#include "pictures/picture_reader_kinds.h"

namespace gp {
namespace {

#ifndef GP_WITHOUT_MAGICK
#if defined(_WIN32)
constexpr char kModuleFile[] = "grinpack-magick.dll";
#else
constexpr char kModuleFile[] = "grinpack-magick.so";
#endif

// Beside the program, where it is installed (../lib/grinpack-tool), and in the build tree of the
// build that made this program (tests and programs run from there).
QString FindDecoderModule() {
  QStringList candidates;
  if (QCoreApplication::instance()) {
    const QDir dir(QCoreApplication::applicationDirPath());
    candidates << dir.filePath(kModuleFile)
               << QDir::cleanPath(
                      dir.filePath(QStringLiteral("../lib/grinpack-tool/") + kModuleFile));
  }
#ifdef GP_MAGICK_MODULE_BUILD_PATH
  candidates << QStringLiteral(GP_MAGICK_MODULE_BUILD_PATH);
#endif
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile()) return candidate;
  return {};
}

// Loaded on the first picture that needs it, and kept for the rest of the run.
GpMagickDecode DecoderEntry() {
  static const GpMagickDecode entry = []() -> GpMagickDecode {
    const QString path = FindDecoderModule();
    if (path.isEmpty()) return nullptr;
    QLibrary module(path);
    if (!module.load()) return nullptr;
    return reinterpret_cast<GpMagickDecode>(module.resolve(kMagickDecodeSymbol));
  }();
  return entry;
}

struct Decoded {
  QImage Image;
  std::string Error;
};

unsigned char* Allocate(void* context, int width, int height, int hasAlpha) {
  auto* decoded = static_cast<Decoded*>(context);
  // BGRA bytes are Qt's 32-bit words on a little-endian machine.
  decoded->Image = QImage(width, height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  return decoded->Image.isNull() ? nullptr : decoded->Image.bits();
}

void Fail(void* context, const char* reason) {
  auto* decoded = static_cast<Decoded*>(context);
  decoded->Image = {};
  decoded->Error = reason && *reason ? reason : kUnreadableImage;
}
#endif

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

// Version 1 (Photoshop) or 2 (large documents), with a channel count and depth it can have.
bool IsPhotoshop(std::string_view b) {
  if (b.size() < 26 || b.substr(0, 4) != "8BPS") return false;
  const int version = At(b, 4) << 8 | At(b, 5);
  const int channels = At(b, 12) << 8 | At(b, 13);
  const int depth = At(b, 22) << 8 | At(b, 23);
  return (version == 1 || version == 2) && channels >= 1 && channels <= 56 &&
         (depth == 1 || depth == 8 || depth == 16 || depth == 32);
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

class MagickReader : public FormatReader {
 public:
  MagickReader(std::string description, std::vector<std::string> extensions, const char* coder,
               bool (*recognise)(std::string_view))
      : FormatReader(std::move(description), std::move(extensions), recognise), coder_(coder) {}

  Picture Load(std::string_view bytes) const override {
#ifdef GP_WITHOUT_MAGICK
    (void)bytes;
    throw EPictureError(Description() +
                        " cannot be read here: this build of Grinpack Tool has no ImageMagick");
#else
    const GpMagickDecode decode = DecoderEntry();
    if (!decode) throw EPictureError("The picture decoder module cannot be loaded");
    Decoded decoded;
    GpMagickOutput output{&decoded, &Allocate, &Fail};
    const bool done = decode(coder_, bytes.data(), bytes.size(), &output) == 1;
    if (!done || decoded.Image.isNull())
      throw EPictureError(decoded.Error.empty() ? kUnreadableImage : decoded.Error);
    // A picture without alpha is made opaque there.
    return ContentPicture(std::move(decoded.Image));
#endif
  }

 private:
  const char* coder_;
};

}  // namespace

std::unique_ptr<PictureReader> MakeMagickReader(StandardFormat format) {
#ifndef GP_WITHOUT_MAGICK
  // Finding the module is enough here; loading it waits for the first picture it decodes.
  if (FindDecoderModule().isEmpty()) return nullptr;
#endif
  using V = std::vector<std::string>;
  switch (format) {
    case StandardFormat::Targa:
      // Qt's own Targa reader takes only files with the 2.0 footer.
      return std::make_unique<MagickReader>("Truevision images",
                                            V{"win", "vst", "vda", "tga", "icb"}, "TGA", IsTarga);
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
    case StandardFormat::Photoshop:
      return std::make_unique<MagickReader>("Adobe Photoshop images", V{"psd", "pdd"}, "PSD",
                                            IsPhotoshop);
    case StandardFormat::PhotoCd:
      return std::make_unique<MagickReader>("Kodak Photo-CD images", V{"pcd"}, "PCD", IsPhotoCd);
    case StandardFormat::DrHalo:
      // No signature either.
      return std::make_unique<MagickReader>("Dr. Halo images", V{"cut"}, "CUT", nullptr);
    default:
      // PostScript needs Ghostscript behind the library, and Debian's ImageMagick refuses it by
      // policy: no decoder here, so it stays out of the open dialog.
      return nullptr;
  }
}

}  // namespace gp
