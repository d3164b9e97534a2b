#pragma once
// Adium's emoticon set: "Emoticons.plist" inside a folder named "<set>.AdiumEmoticonset", an
// Apple property list whose Emoticons dictionary maps each picture file to its Equivalents (the
// codes) and its Name.

#include <string>
#include <string_view>

#include "themes/theme.h"

namespace gp {

// Throws ThemeError when the text is not a property list with an Emoticons dictionary.
Theme ReadAdiumTheme(std::string_view text);
// Picture files must differ from entry to entry: they are the dictionary's keys.
std::string WriteAdiumTheme(const Theme& theme);

}  // namespace gp
