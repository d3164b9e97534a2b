#include "program_icon.h"

#include <QString>

namespace gp {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kProgramIconSizes)
    icon.addFile(QString(":/program-icon/grinpack-tool-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace gp
