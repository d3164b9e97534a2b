#pragma once
// The XMPP icon style (XEP-0038, as Psi and others use it): "icondef.xml", an icondef element
// with a meta block (name, description, author) and one icon element per picture, its codes in
// text children and its picture file in an object child. A name may follow in
// <x xmlns="name">.

#include <string>
#include <string_view>

#include "themes/theme.h"

namespace gp {

// Throws ThemeError when the text is not XML or its root is not icondef. Of several objects of
// one icon, the first whose type is a picture serves.
Theme ReadXmppTheme(std::string_view text);
std::string WriteXmppTheme(const Theme& theme);

}  // namespace gp
