// Formats that Qt's image readers decode (with the image-formats plugins for Targa and TIFF),
// and the GIF reader on GifImage.

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstring>

#include "pictures/gif_image.h"
#include "pictures/picture_reader_kinds.h"

namespace gp {
namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  // substr stops at the end of the data, so a file shorter than the signature compares unequal
  // instead of being read past its end.
  return bytes.substr(0, magic.size()) == magic;
}

bool IsTiff(std::string_view b) {
  // The explicit length of 4 keeps the zero bytes: built from the bare literals, the views would
  // end at "II*" and "MM" and match far more files.
  return StartsWith(b, std::string_view("II*\0", 4)) || StartsWith(b, std::string_view("MM\0*", 4));
}

bool IsPortableMap(std::string_view b) {
  return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
         std::strchr(" \t\r\n#", b[2]) != nullptr;
}

bool IsPng(std::string_view b) { return StartsWith(b, "\x89PNG\r\n\x1a\n"); }

// What Load makes of the decoded image: Bitmap drops any alpha, Icon collects the images of the
// file, Content lets the pixels' alpha decide the kind.
enum class Rule { Bitmap, Icon, Content };

class QtReader : public FormatReader {
 public:
  QtReader(std::string description, std::vector<std::string> extensions, const char* qtFormat,
           Rule rule, bool (*recognise)(std::string_view))
      : FormatReader(std::move(description), std::move(extensions), recognise),
        qtFormat_(qtFormat),
        rule_(rule) {}

  Picture Load(std::string_view bytes) const override {
    // fromRawData does not copy, so the caller's bytes must outlive the buffer and the reader;
    // both are local to this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format = FormatFor(bytes);
    QImageReader reader(&buffer, format);
    // Pixels come as stored: an orientation noted in a JPEG's metadata does not turn the picture.
    reader.setAutoTransform(false);
    // The format passed to the reader chooses the decoder, not a guess from the content.
    reader.setDecideFormatFromContent(false);
    // Before the read below, since LoadIcon has to start at the file's first image itself.
    if (rule_ == Rule::Icon) return LoadIcon(reader);
    QImage image = reader.read();
    if (image.isNull()) throw EPictureError(Error(reader));
    if (rule_ == Rule::Content) return ContentPicture(std::move(image));
    return Picture{PictureKind::Bitmap, OpaqueCopy(image), {}, {}};
  }

 private:
  QByteArray FormatFor(std::string_view bytes) const {
    // The portable maps share one reader registered as "ppm", while Qt names each kind, so the
    // digit after the P decides: P1 and P4 give pbm, P2 and P5 give pgm, and the rest stay ppm.
    if (std::strcmp(qtFormat_, "ppm") == 0 && bytes.size() >= 2) {
      if (bytes[1] == '1' || bytes[1] == '4') return "pbm";
      if (bytes[1] == '2' || bytes[1] == '5') return "pgm";
    }
    return qtFormat_;
  }

  std::string Error(const QImageReader& reader) const {
    std::string text = reader.errorString().toStdString();
    return text.empty() ? kUnreadableImage : text;
  }

  Picture LoadIcon(QImageReader& reader) const {
    Picture picture{PictureKind::Icon, {}, {}, {}};
    // A count of 0 or less still allows one read, so that a damaged file fails there and leaves
    // the reader an error to report.
    const int count = std::max(1, reader.imageCount());
    // At most 64 images are taken. A failed jump or read ends the loop but keeps the images before
    // it; an icon is refused only when its first image cannot be read.
    for (int i = 0; i < count && i < 64; ++i) {
      if (i > 0 && !reader.jumpToImage(i)) break;
      QImage image = reader.read();
      if (image.isNull()) break;
      picture.IconImages.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    if (picture.IconImages.empty()) throw EPictureError(Error(reader));
    picture.Image = picture.IconImages.front();
    return picture;
  }

  // Held as a bare pointer, so the text must outlive the reader; MakeQtReader passes string
  // literals.
  const char* qtFormat_;
  Rule rule_;
};

class GifReader : public PictureReader {
 public:
  std::string Description() const override { return "CompuServe GIF images"; }
  std::vector<std::string> Extensions() const override { return {"gif"}; }
  // GIF is taken by its extension: a GIF named otherwise is not recognised.
  bool Recognises(std::string_view) const override { return false; }
  // An EGifError from LoadFromBytes passes through to the caller. The GifImage lives only for this
  // call: frame 0's bitmap and its transparent colour are what remains of the file.
  Picture Load(std::string_view bytes) const override {
    GifImage gif;
    gif.LoadFromBytes(bytes);
    return Picture{PictureKind::Gif, gif.Frame0Bitmap(), gif.TransparentColor(), {}};
  }
};

}  // namespace

// One pixel with an alpha above 0 is enough to make an alpha picture, so an image whose alpha is
// 255 throughout counts as one too. If the scan finds none, the image becomes an opaque bitmap
// with its colours kept.
Picture ContentPicture(QImage image) {
  if (image.hasAlphaChannel()) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
      auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x)
        if (qAlpha(line[x]) != 0) return Picture{PictureKind::AlphaPicture, argb, {}, {}};
    }
  }
  return Picture{PictureKind::Bitmap, OpaqueCopy(image), {}, {}};
}

QImage OpaqueCopy(const QImage& image) {
  // The colours as stored: a declared alpha is dropped, not blended over black.
  QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    // The writable scanLine detaches shared pixels, so the caller's image stays as it was even
    // when the conversion had nothing to change. A stored 0x00FF8040 becomes 0xFFFF8040.
    auto* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
    for (int x = 0; x < rgb.width(); ++x) line[x] |= 0xFF000000u;
  }
  return rgb.convertToFormat(QImage::Format_RGB32);
}

std::unique_ptr<PictureReader> MakeGifReader() { return std::make_unique<GifReader>(); }

// Formats with a recogniser use the Content rule and can be found under any file name; those with
// nullptr are taken by extension alone. A format not listed gives null, which callers must check.
std::unique_ptr<PictureReader> MakeQtReader(StandardFormat format) {
  switch (format) {
    case StandardFormat::Bitmap:
      return std::make_unique<QtReader>("Windows bitmaps",
                                        std::vector<std::string>{"bmp", "rle", "dib"}, "bmp",
                                        Rule::Bitmap, nullptr);
    case StandardFormat::Icon:
      return std::make_unique<QtReader>("Icons", std::vector<std::string>{"ico"}, "ico", Rule::Icon,
                                        nullptr);
    case StandardFormat::Jpeg:
      return std::make_unique<QtReader>("JPEG images",
                                        std::vector<std::string>{"jfif", "jpg", "jpe", "jpeg"},
                                        "jpeg", Rule::Bitmap, nullptr);
    case StandardFormat::Tiff:
      return std::make_unique<QtReader>("TIFF images",
                                        std::vector<std::string>{"tiff", "tif", "fax"}, "tiff",
                                        Rule::Content, IsTiff);
    case StandardFormat::PortableMap:
      return std::make_unique<QtReader>("Portable pixel, gray and bit maps",
                                        std::vector<std::string>{"ppm", "pgm", "pbm"}, "ppm",
                                        Rule::Content, IsPortableMap);
    case StandardFormat::Png:
      return std::make_unique<QtReader>("Portable network graphics",
                                        std::vector<std::string>{"png"}, "png", Rule::Content,
                                        IsPng);
    default:
      return nullptr;
  }
}

}  // namespace gp
