#include "ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace gp {

QIcon ProgramIcon() {
  // Decoded once: the application and every window share the pictures.
  static const QIcon icon = [] {
    QIcon pictures;
    for (int size : kProgramIconSizes) {
      // Qt's own PNG reader: a reader that may look for the format itself loads every image
      // plug-in to ask it first, which costs more at start-up than decoding all the sizes.
      QImageReader reader(QString(":/program-icon/grinpack-tool-%1.png").arg(size), "png");
      reader.setAutoDetectImageFormat(false);
      pictures.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return pictures;
  }();
  return icon;
}

}  // namespace gp
