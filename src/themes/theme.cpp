/*
 * Connects each ThemeFormat with its file name, key, title, traits and pair of read and write
 * functions. Callers pick a format and go through ReadThemeList and WriteThemeList, which forward
 * to that format's own functions and let their exceptions through.
 */
#include "themes/theme.h"

#include "themes/adium_theme.h"
#include "themes/kde_theme.h"
#include "themes/pidgin_theme.h"
#include "themes/xmpp_theme.h"

namespace gp {

std::string_view ThemeListFileName(ThemeFormat format) {
  switch (format) {
    case ThemeFormat::Pidgin:
      return "theme";
    case ThemeFormat::Kde:
      return "emoticons.xml";
    case ThemeFormat::Adium:
      return "Emoticons.plist";
    case ThemeFormat::Xmpp:
      return "icondef.xml";
  }
  // Reached only by a value outside the enumerators handled above; the result is then an empty
  // view.
  return {};
}

std::string_view ThemeFormatKey(ThemeFormat format) {
  switch (format) {
    case ThemeFormat::Pidgin:
      return "pidgin";
    case ThemeFormat::Kde:
      return "kde";
    case ThemeFormat::Adium:
      return "adium";
    case ThemeFormat::Xmpp:
      return "xmpp";
  }
  return {};
}

std::optional<ThemeFormat> ThemeFormatFromKey(std::string_view key) {
  // This list is separate from the switches, so a new format must be added here too or its key
  // will not be found. Keys are compared exactly, letter case included.
  for (ThemeFormat format :
       {ThemeFormat::Pidgin, ThemeFormat::Kde, ThemeFormat::Adium, ThemeFormat::Xmpp})
    if (ThemeFormatKey(format) == key) return format;
  return std::nullopt;
}

std::string_view ThemeFormatTitle(ThemeFormat format) {
  switch (format) {
    case ThemeFormat::Pidgin:
      return "Pidgin";
    case ThemeFormat::Kde:
      return "KDE";
    case ThemeFormat::Adium:
      return "Adium";
    case ThemeFormat::Xmpp:
      return "XMPP";
  }
  return {};
}

// PlanThemeExport reuses a file name only when this is true; otherwise a picture used by two
// records is written twice under different names.
bool ThemeFormatSharesPictures(ThemeFormat format) {
  return format == ThemeFormat::Pidgin || format == ThemeFormat::Xmpp;
}

bool ThemeFormatHasProtocols(ThemeFormat format) { return format == ThemeFormat::Pidgin; }

Theme ReadThemeList(ThemeFormat format, std::string_view text) {
  switch (format) {
    case ThemeFormat::Pidgin:
      return ReadPidginTheme(text);
    case ThemeFormat::Kde:
      return ReadKdeTheme(text);
    case ThemeFormat::Adium:
      return ReadAdiumTheme(text);
    case ThemeFormat::Xmpp:
      return ReadXmppTheme(text);
  }
  return {};
}

std::string WriteThemeList(ThemeFormat format, const Theme& theme) {
  switch (format) {
    case ThemeFormat::Pidgin:
      return WritePidginTheme(theme);
    case ThemeFormat::Kde:
      return WriteKdeTheme(theme);
    case ThemeFormat::Adium:
      return WriteAdiumTheme(theme);
    case ThemeFormat::Xmpp:
      return WriteXmppTheme(theme);
  }
  return {};
}

}  // namespace gp
