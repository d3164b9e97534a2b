/*
 * Fetches a 16 by 16 ARGB32 picture by name from the desktop's icon themes. Each request first
 * adds to Qt's search paths the directories that exist and are not listed yet, so repeating it
 * adds none twice, and then makes kIconTheme the theme or its fallback. An icon not found gives a
 * null image.
 */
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
  // Qt does not enlarge a small icon, so a 12 by 12 picture arrives as such and is stretched to 16
  // by 16 here.
  if (image.size() != size)
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace gp
