/*
 * Derives the settings file's path from the executable's and picks its folder: the place beside
 * the program is tested first, and the fallback folder takes the same file name when that test
 * fails. The test is passed in as a function, so the choice can run with another rule.
 */
#include "widgets/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/system/files.h"
#include "platform/system/system.h"
#include "widgets/app_info.h"

namespace gp {

QString SettingsFileNameFor(const QString& exePath) {
  const QFileInfo info(exePath);
  QString name = info.fileName();
  // Only the last dot counts: "tool.v2.exe" becomes "tool.v2.xdb".
  const qsizetype dot = name.lastIndexOf('.');
  if (dot >= 0) name.truncate(dot);
  name += ".xdb";
  const QString dir = info.path();
  // A bare name has the path ".", so joining would give "./tool.xdb"; it stays bare instead.
  return exePath.contains('/') ? QDir(dir).filePath(name) : name;
}

QString ChooseSettingsFile(const QString& exePath, const QString& fallbackDir,
                           const std::function<bool(const QString& folder)>& folderWritable) {
  const QString beside = SettingsFileNameFor(exePath);
  // A bare name resolves against the current directory here.
  const QString folder = QFileInfo(beside).absolutePath();
  if (folderWritable(folder)) return beside;
  return QDir(fallbackDir).filePath(QFileInfo(beside).fileName());
}

bool FolderWritable(const QString& folder) {
  const QFileInfo info(folder);
  // A missing folder or a plain file is turned down before a new file is tried.
  if (!info.isDir()) return false;
  return sys::FolderTakesNewFiles(sys::FromPath(info.filesystemAbsoluteFilePath()));
}

QString DefaultSettingsFile() {
  // Windows keeps a user's program settings in %APPDATA%, the roaming profile; Qt's
  // configuration location there is the local one.
#ifdef Q_OS_WIN
  const auto fallback = QStandardPaths::AppDataLocation;
#else
  const auto fallback = QStandardPaths::AppConfigLocation;
#endif
  return ChooseSettingsFile(ExecutablePath(), QStandardPaths::writableLocation(fallback),
                            FolderWritable);
}

}  // namespace gp
