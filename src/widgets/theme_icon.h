#pragma once

// Tool pictures come from the freedesktop icon theme installed with the program's packages
// (Tango), and where that is not installed (Windows) from the copy of the pictures the program
// uses that is built into it (data/tool-pictures).

#include <QImage>
#include <QString>

namespace gp {

inline constexpr char kIconTheme[] = "Tango";

// Makes the installed themes findable and names Tango as the theme (or as the fallback when the
// desktop has a theme of its own), with the built-in pictures (":/icons") searched last. Under the
// offscreen platform and on a bare X server Qt knows no theme and searches only ":/icons" until
// this has run. Safe to call more than once.
void SetUpIconTheme();

// The theme picture of that name at size x size pixels (ARGB32; 16 for tool bars, 32 for their
// pictures on a screen of twice the density), or a null image when the theme has none.
// A bottom-left pixel that is not fully opaque is made fully transparent, so the grey rule sees
// the background there. Calls SetUpIconTheme first.
QImage ThemeIcon(const QString& name, int size = 16);

// ThemeIcon(name, 32) while a screen shows more than one pixel per point (the tool bars'
// large pictures), otherwise a null image: other screens never show it.
QImage DenseThemeIcon(const QString& name);

}  // namespace gp
