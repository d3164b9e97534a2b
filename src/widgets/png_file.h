#pragma once

// A PNG file read straight through libpng (the library Qt's own PNG reader uses). Any read
// through Qt's image readers first makes Qt list every image plug-in it has, which opens each
// plug-in file: a cost that the tool pictures read at every start do not need.

#include <QImage>
#include <QString>

namespace gp {

// The picture in ARGB32 (not premultiplied), or a null image when the file cannot be read as PNG.
QImage ReadPngFile(const QString& path);

}  // namespace gp
