#pragma once
// Pidgin's smiley theme: a text file named "theme". A header of "Key=value" lines (Name,
// Description, Icon, Author), then sections: "[default]" for every protocol, "[XMPP]", "[AIM]"
// and the others for one. In a section each line is a picture file and its codes, separated by
// blanks; a backslash makes the next character part of the word (a blank, or a backslash
// itself); "! " before the file hides the entry from Pidgin's smiley chooser; "#" starts a
// comment line.

#include <string>
#include <string_view>

#include "themes/theme.h"

namespace gp {

// Entries of every section in file order. Lines outside a section and entries without codes
// are passed over and listed in Problems.
Theme ReadPidginTheme(std::string_view text);
// The header, then "[default]" for the entries without a protocol and one section per protocol
// in order of first use.
std::string WritePidginTheme(const Theme& theme);

}  // namespace gp
