#include "theme_icon.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringList>

namespace gp {

void SetUpIconTheme() {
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
  QIcon::setThemeSearchPaths(paths);

  const QString current = QIcon::themeName();
  if (current.isEmpty() || current == "hicolor")
    QIcon::setThemeName(kIconTheme);
  else
    QIcon::setFallbackThemeName(kIconTheme);
}

QImage ThemeIcon(const QString& name) {
  SetUpIconTheme();
  const QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull()) return {};
  const QSize size(16, 16);
  QImage image = icon.pixmap(size, 1.0).toImage();
  if (image.isNull()) return {};
  if (image.size() != size)
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image = image.convertToFormat(QImage::Format_ARGB32);
  // The grey rule takes the bottom-left pixel as the background colour. Theme pictures are drawn
  // with soft edges, and a half-covered corner pixel would make the rule keep the picture's own
  // colour and paint the background instead; such a corner belongs to the background.
  const int bottom = image.height() - 1;
  if (qAlpha(image.pixel(0, bottom)) < 255) image.setPixel(0, bottom, 0);
  return image;
}

}  // namespace gp
