#pragma once

// What the program knows about itself: its title and the version compiled into it.

#include <QString>

namespace gp {

// "Grinpack Tool" unless the program entry set another: the task bar, the caption of the
// general error report and the About dialog show it.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The four parts of the program's version, e.g. 1.5.1.17.
struct FileVersion {
  int major, minor, release, build;
};
FileVersion ProgramVersion();

// The running program's executable (QCoreApplication::applicationFilePath, or what the system
// says before the application object exists).
QString ExecutablePath();

}  // namespace gp

// The file version of fileName as "major.minor.release.build", or the empty text. Only the
// program's own executable carries a version here; any other file, and a missing one, gives "".
QString GetFileVersionString(const QString& fileName);
