#pragma once

// The program's own icon (data/icons), built into the program at the sizes a window shows: its
// title bar, the task bar and the window switcher. The larger pictures (128, 256) are installed
// for the menu entry only; the program would decode them at every start for nothing.

#include <QIcon>

namespace gp {

// The edge lengths in pixels of the window icon's pictures, smallest first.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64};

QIcon ProgramIcon();

}  // namespace gp
