#pragma once
// A theme of another chat program as plain data: what its list file says, before any picture is
// read and before any code meets the package's code page. Text here is UTF-8.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

enum class ThemeFormat { Pidgin, Kde, Adium, Xmpp };

struct ThemeEntry {
  // The picture's file name relative to the theme's folder, as the list gives it (KDE's lists
  // leave the extension off).
  std::string Picture;
  std::vector<std::string> Codes;  // in the list's order
  std::string Name;                // empty when the format names none
  std::string Protocol;            // Pidgin's section; empty for [default] and the other formats
  bool Hidden = false;             // Pidgin's "!" lines: kept, but the program hides them
  int Line = 0;                    // where the entry stands in its list, for the report; 0: unknown

  friend bool operator==(const ThemeEntry&, const ThemeEntry&) = default;
};

struct Theme {
  std::string Name;
  std::string Description;
  std::string Author;
  std::string Icon;  // Pidgin's header: the picture that stands for the theme
  std::vector<ThemeEntry> Entries;
  // What the reader passed over and why, one line each ("line 12: no codes").
  std::vector<std::string> Problems;
};

// A list that cannot be read at all; what() is the message for the user.
class ThemeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file each format keeps its list in: "theme", "emoticons.xml", "Emoticons.plist",
// "icondef.xml".
std::string_view ThemeListFileName(ThemeFormat format);
// The command line's names: "pidgin", "kde", "adium", "xmpp".
std::string_view ThemeFormatKey(ThemeFormat format);
std::optional<ThemeFormat> ThemeFormatFromKey(std::string_view key);
// For people: "Pidgin", "KDE", "Adium", "XMPP".
std::string_view ThemeFormatTitle(ThemeFormat format);
// Formats whose lists may name one picture file in several entries. KDE and Adium key their
// lists by the picture, so every entry needs a file of its own there.
bool ThemeFormatSharesPictures(ThemeFormat format);
// Formats with a protocol per entry (Pidgin's sections).
bool ThemeFormatHasProtocols(ThemeFormat format);

// Reads the list file's text in the given format. Throws ThemeError.
Theme ReadThemeList(ThemeFormat format, std::string_view text);
// The list file's text for the theme.
std::string WriteThemeList(ThemeFormat format, const Theme& theme);

}  // namespace gp
