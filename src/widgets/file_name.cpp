/*
 * Converts file names between Qt's text and UTF-8 bytes, in both directions.
 */
#include "widgets/file_name.h"

namespace gp {

std::string FileNameBytes(const QString& path) { return path.toStdString(); }

QString FileNameText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace gp
