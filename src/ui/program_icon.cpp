#include "ui/program_icon.h"

#include <QPixmap>
#include <QString>

#include "widgets/deferred_icon.h"
#include "widgets/png_file.h"

namespace gp {

QIcon ProgramIcon() {
  // Decoded once, when a picture is first needed: the application and every window share them,
  // and under a platform that never draws a window icon they are never decoded.
  static const QIcon icon = DeferredIcon([] {
    QIcon pictures;
    for (int size : kProgramIconSizes) {
      // Read as the tool pictures are: any Qt image reader first lists every image plug-in.
      pictures.addPixmap(QPixmap::fromImage(
          ReadPngFile(QString(":/program-icon/grinpack-tool-%1.png").arg(size))));
    }
    return pictures;
  });
  return icon;
}

}  // namespace gp
