#pragma once

// The program's own icon (data/icons), built into the program at every size the desktop asks
// for: the windows' title bars and task bar show it, as the menu entry does once installed.

#include <QIcon>

namespace gp {

// The edge lengths in pixels of the icon's pictures, smallest first.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QIcon ProgramIcon();

}  // namespace gp
