#pragma once

// Where the application settings file lives: beside the executable, named after it with the
// extension ".xdb" (/usr/local/bin/grinpack-tool -> /usr/local/bin/grinpack-tool.xdb), as long
// as that folder can be written; otherwise the same file name in the user's configuration folder.

#include <QString>
#include <functional>

namespace gp {

// exePath with the extension of its file name replaced by ".xdb" (appended when it has none).
QString SettingsFileNameFor(const QString& exePath);

// SettingsFileNameFor(exePath) when folderWritable says its folder can be written, otherwise the
// same file name in fallbackDir.
QString ChooseSettingsFile(const QString& exePath, const QString& fallbackDir,
                           const std::function<bool(const QString& folder)>& folderWritable);

// Whether files can be created in folder (an existing folder the process may write), found by
// creating one.
bool FolderWritable(const QString& folder);

// The choice for the running program: its executable, FolderWritable, and as the fallback
// QStandardPaths::AppConfigLocation (~/.config/grinpack-tool), on Windows AppDataLocation
// (%APPDATA%\grinpack-tool).
QString DefaultSettingsFile();

}  // namespace gp
