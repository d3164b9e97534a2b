#include "widgets/theme_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringList>

#include "widgets/png_file.h"

namespace gp {

namespace {
const QString kBuiltInPictures = QStringLiteral(":/icons");
}  // namespace

void SetUpIconTheme() {
  // Setting the search paths or the theme empties Qt's cache of theme folders and pictures, so
  // that every later picture reads the theme's index again: this runs once per program.
  static bool done = false;
  if (done) return;
  done = true;
  QStringList paths = QIcon::themeSearchPaths();
  QStringList wanted;
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    wanted << QDir(dir).filePath("icons");
  for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts))
    wanted << QDir(dir).filePath("icons");
  wanted << "/usr/local/share/icons"
         << "/usr/share/icons";
  for (const QString& dir : wanted)
    if (!paths.contains(dir) && QDir(dir).exists()) paths << dir;
  // The pictures built into the program (data/tool-pictures) come last: an installed theme of
  // the same name is taken first, and where none is installed, as on Windows, they are there.
  paths.removeAll(kBuiltInPictures);
  paths << kBuiltInPictures;
  QIcon::setThemeSearchPaths(paths);

  const QString current = QIcon::themeName();
  if (current.isEmpty() || current == "hicolor")
    QIcon::setThemeName(kIconTheme);
  else
    QIcon::setFallbackThemeName(kIconTheme);
}

namespace {

// The picture file of `name` in our theme's folders of that size (Tango keeps one folder per size
// and context: 16x16/actions, 32x32/apps, ...), or the empty text.
QString OwnThemeFile(const QString& name, int size) {
  static QHash<int, QStringList> folders;  // size -> its context folders, in search-path order
  auto it = folders.find(size);
  if (it == folders.end()) {
    QStringList found;
    const QString sizeFolder = QString("%1/%2x%2").arg(kIconTheme).arg(size);
    for (const QString& base : QIcon::themeSearchPaths()) {
      const QDir dir(QDir(base).filePath(sizeFolder));
      for (const QString& context : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        found << dir.filePath(context);
    }
    it = folders.insert(size, found);
  }
  for (const QString& folder : *it) {
    const QString file = folder + '/' + name + ".png";
    if (QFileInfo::exists(file)) return file;
  }
  return {};
}

QImage ThemePicture(const QString& name, int size) {
  // While our theme is the one in use, its file is read directly: the theme engine's reader
  // asks every image plug-in first, loading them all at start-up.
  if (QIcon::themeName() == kIconTheme) {
    const QString file = OwnThemeFile(name, size);
    if (!file.isEmpty()) {
      const QImage image = ReadPngFile(file);
      if (!image.isNull()) return image;
    }
  }
  const QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull()) return {};
  return icon.pixmap(QSize(size, size), 1.0).toImage();
}

}  // namespace

QImage ThemeIcon(const QString& name, int size) {
  SetUpIconTheme();
  const QSize extent(size, size);
  QImage image = ThemePicture(name, size);
  if (image.isNull()) return {};
  if (image.size() != extent)
    image = image.scaled(extent, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image = image.convertToFormat(QImage::Format_ARGB32);
  // The grey rule takes the bottom-left pixel as the background colour. Theme pictures are drawn
  // with soft edges, and a half-covered corner pixel would make the rule keep the picture's own
  // colour and paint the background instead; such a corner belongs to the background.
  const int bottom = image.height() - 1;
  if (qAlpha(image.pixel(0, bottom)) < 255) image.setPixel(0, bottom, 0);
  return image;
}

QImage DenseThemeIcon(const QString& name) {
  return qApp && qApp->devicePixelRatio() > 1.0 ? ThemeIcon(name, 32) : QImage();
}

}  // namespace gp
