/*
 * Holds the program's title in one process-wide string and reports its compiled-in version and
 * executable path; the file version lookup formats those compiled-in numbers once a path proves to
 * be the running executable, and reads nothing from the file.
 */
#include "widgets/app_info.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/system/system.h"
#include "widgets/file_name.h"
#include "widgets/gp_version.h"
#include "widgets/user_prompts.h"

namespace gp {

namespace {
// Built on the first call, so the title can be read or set even during static initialisation.
QString& Title() {
  static QString title = QString::fromLatin1(kApplicationTitle);
  return title;
}
}  // namespace

QString ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

FileVersion ProgramVersion() {
  return {GP_VERSION_MAJOR, GP_VERSION_MINOR, GP_VERSION_PATCH, GP_VERSION_TWEAK};
}

QString ExecutablePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return FileNameText(sys::ExecutablePath());
}

}  // namespace gp

QString GetFileVersionString(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QFileInfo file(fileName);
  if (!file.exists() || !file.isFile()) return {};
  // Canonical paths resolve symbolic links and relative parts, so a link to the executable also
  // matches. The result is empty when the path no longer exists, which must not count as a match.
  const QString own = QFileInfo(gp::ExecutablePath()).canonicalFilePath();
  if (own.isEmpty() || file.canonicalFilePath() != own) return {};
  const gp::FileVersion v = gp::ProgramVersion();
  return QString::asprintf("%d.%d.%d.%d", v.major, v.minor, v.release, v.build);
}
