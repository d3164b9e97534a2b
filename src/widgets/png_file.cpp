#include "widgets/png_file.h"

#include <png.h>

#include <QFile>
#include <QSysInfo>

namespace gp {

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

}  // namespace gp
