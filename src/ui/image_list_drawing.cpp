/*
 * Turns the pictures of an image list into Qt images and icons. All the functions check the index
 * first, so a record without a picture needs no test by the caller: the result is null or empty,
 * or nothing is drawn.
 */
#include "ui/image_list_drawing.h"

#include <QPainter>
#include <QPixmap>

#include "pictures/picture.h"
#include "platform/imagelist/image_list.h"
#include "widgets/gray_image.h"

namespace gp {

namespace {

bool Valid(const ImageList& list, int index) { return index >= 0 && index < list.Count(); }

}  // namespace

QImage ImageListImage(const ImageList& list, int index) {
  if (!Valid(list, index)) return {};
  return ToQImage(list.GetImage(index));
}

QImage DisabledImageListImage(const ImageList& list, int index, QColor fill) {
  if (!Valid(list, index)) return {};
  PixelImage scratch(list.Width(), list.Height(), 0xFFFFFFFFu);
  list.GetBitmap(index, scratch);
  // RGB32 gives each pixel one 32-bit QRgb, which the cast of the scan line below relies on.
  QImage cell = ToQImage(scratch).convertToFormat(QImage::Format_RGB32);
  // Read before the loop, which overwrites the corner pixel too. Alpha is masked off here and in
  // the comparison, so only the colour decides.
  const QRgb key = KeyColor(cell) & 0xFFFFFFu;
  const QRgb fillRgb = fill.rgb() | 0xFF000000u;
  for (int y = 0; y < cell.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
    for (int x = 0; x < cell.width(); ++x) {
      const QRgb pixel = line[x] | 0xFF000000u;
      line[x] = (pixel & 0xFFFFFFu) == key ? fillRgb : (GrayColor(pixel) | 0xFF000000u);
    }
  }
  return cell;
}

void DrawImageListImage(QPainter& painter, const ImageList& list, int x, int y, int index,
                        bool enabled) {
  if (!Valid(list, index)) return;
  if (enabled) {
    painter.drawImage(x, y, ImageListImage(list, index));
  } else {
    painter.drawImage(x, y, DisabledImageListImage(list, index, painter.brush().color()));
  }
}

QIcon ImageListIcon(const ImageList& list, int index, QColor background) {
  QIcon icon;
  if (!Valid(list, index)) return icon;
  icon.addPixmap(QPixmap::fromImage(ImageListImage(list, index)), QIcon::Normal);
  // The disabled look is fixed at this point; another background needs a new icon.
  icon.addPixmap(QPixmap::fromImage(DisabledImageListImage(list, index, background)),
                 QIcon::Disabled);
  return icon;
}

}  // namespace gp
