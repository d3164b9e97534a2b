/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows functions twice, first for the
 * length and then for the characters, and uses this to make long file names absolute and prefixed.
 */
#include "platform/system/wide_text.h"

#include <windows.h>

namespace gp::sys {

std::wstring WideFromUtf8(std::string_view utf8) {
  // The API treats a length of zero as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::wstring WideFileName(const std::string& utf8) {
  std::wstring name = WideFromUtf8(utf8);
  // 248, not 260: creating a folder leaves room for an 8.3 name inside it.
  if (name.size() < 248 || name.rfind(L"\\\\?\\", 0) == 0) return name;
  const DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (n == 0) return name;
  // The first call's n includes the closing null; the second returns the length without it, so
  // resize trims that extra character.
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(name.c_str(), n, full.data(), nullptr));
  // A share keeps one prefix of its own: \\server\share becomes \\?\UNC\server\share, while C:\dir
  // becomes \\?\C:\dir.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace gp::sys
