#pragma once

// The one place where file names cross between the window and the rest of the program. Storage
// and the system layer take a file name as UTF-8 on Windows (they hand it to the wide file API)
// and as the system's bytes on POSIX, where Qt takes those to be UTF-8 too. QFile::encodeName
// would give the ANSI code page on Windows instead, which cannot spell most names ("Смайл.xgp"
// under a Western page, "café.xgp" under a Cyrillic one).

#include <QString>
#include <string>
#include <string_view>

namespace gp {

// A file name from the window (a dialog, the command line, a drop) for storage and the system.
std::string FileNameBytes(const QString& path);
// A file name from storage or the settings for the window.
QString FileNameText(std::string_view bytes);

}  // namespace gp
