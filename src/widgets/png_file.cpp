#include "widgets/png_file.h"

#include <QFile>

#ifdef GP_PNG_THROUGH_QT
#include <QImageReader>
#else
#include <png.h>

#include <QSysInfo>
#endif

namespace gp {

#ifdef GP_PNG_THROUGH_QT
// A static Qt (the Windows build) has its image plug-ins linked in, so its reader opens no
// plug-in files; and it carries a libpng of its own, which a second copy would clash with.
QImage ReadPngFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&file, "png");
  reader.setDecideFormatFromContent(false);
  const QImage image = reader.read();
  return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}
#else
QImage ReadPngFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size()))) return {};
  // ARGB32 keeps each pixel as one 32-bit word 0xAARRGGBB: B, G, R, A in memory on a
  // little-endian machine, A, R, G, B on a big-endian one.
  png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
  if (image.isNull()) {
    png_image_free(&png);
    return {};
  }
  if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()),
                             nullptr))
    return {};
  return image;
}
#endif

}  // namespace gp
