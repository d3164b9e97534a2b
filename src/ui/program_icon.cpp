#include "ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "widgets/deferred_icon.h"

namespace gp {

QIcon ProgramIcon() {
  // Decoded once, when a picture is first needed: the application and every window share them,
  // and under a platform that never draws a window icon they are never decoded.
  static const QIcon icon = DeferredIcon([] {
    QIcon pictures;
    for (int size : kProgramIconSizes) {
      // Qt's own PNG reader: a reader that may look for the format itself loads every image
      // plug-in to ask it first, which costs more at start-up than decoding all the sizes.
      QImageReader reader(QString(":/program-icon/grinpack-tool-%1.png").arg(size), "png");
      reader.setAutoDetectImageFormat(false);
      pictures.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return pictures;
  });
  return icon;
}

}  // namespace gp
