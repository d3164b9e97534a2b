// UTF-8 and the UTF-16 of the Windows API (Windows only).
#pragma once

#include <string>
#include <string_view>

namespace gp::sys {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// A name the wide file API accepts at any length: absolute names past the old 260-character
// limit get the "\\?\" form (which also takes them literally, so '/' becomes '\').
std::wstring WideFileName(const std::string& utf8);

}  // namespace gp::sys
