#pragma once

// A PNG file read straight through libpng (the library Qt's own PNG reader uses). Any read
// through Qt's image readers first makes Qt list every image plug-in it has, which opens each
// plug-in file: a cost that the tool pictures read at every start do not need. With the tool
// pictures and the program icon read through QImage instead, the editor's start took 29.3 ms of
// processor time against 24.8 ms (example package, 8 interleaved runs) and 90M instructions
// against 79M; the start-up style (start_up_style.h) keeps the other reads away.

#include <QImage>
#include <QString>

namespace gp {

// The picture in ARGB32 (not premultiplied), or a null image when the file cannot be read as PNG.
QImage ReadPngFile(const QString& path);

}  // namespace gp
