#pragma once
// KDE's emoticon theme: "emoticons.xml", a messaging-emoticon-map with one emoticon element per
// picture, its file attribute the picture's name without extension and one string child per code.

#include <string>
#include <string_view>

#include "themes/theme.h"

namespace gp {

// Throws ThemeError when the text is not XML or its root is not messaging-emoticon-map.
Theme ReadKdeTheme(std::string_view text);
// Each entry's picture is written without its extension.
std::string WriteKdeTheme(const Theme& theme);

}  // namespace gp
