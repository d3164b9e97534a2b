/*
 * Converts between KDE's XML emoticon list and a Theme. The reader insists on the root element,
 * then takes each emoticon child by itself and records unusable ones in Theme.Problems. The writer
 * carries over just the pictures and codes; the theme's header fields and an entry's Name,
 * Protocol and Hidden are not written.
 */
#include "themes/kde_theme.h"

#include "themes/theme_text.h"
#include "themes/xml_reader.h"

namespace gp {
namespace {

std::string WithoutExtension(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.find_last_of("/\\");
  // A dot that belongs to a folder, as in "set.1/smile", or that begins the name does not start an
  // extension. Only the last dot counts, so "smile.big.png" becomes "smile.big".
  if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
    return file;
  return file.substr(0, dot);
}

}  // namespace

Theme ReadKdeTheme(std::string_view text) {
  const auto root = ReadXml(text);
  if (root->Name != "messaging-emoticon-map")
    throw ThemeError("Not a KDE emoticon list: its root element is <" + root->Name + ">");
  Theme theme;
  for (const auto& element : root->Children) {
    if (element->Name != "emoticon") continue;
    const std::string* file = element->Attribute("file");
    const std::string where = "line " + std::to_string(element->Line);
    // A missing attribute and a blank one are treated alike, since neither names a picture.
    if (!file || TrimmedText(*file).empty()) {
      theme.Problems.push_back(where + ": an emoticon without a file");
      continue;
    }
    ThemeEntry entry;
    entry.Picture = std::string(TrimmedText(*file));
    entry.Line = element->Line;
    for (const auto& child : element->Children) {
      if (child->Name != "string") continue;
      const std::string_view code = TrimmedText(child->Text);
      if (!code.empty()) entry.Codes.emplace_back(code);
    }
    if (entry.Codes.empty()) {
      theme.Problems.push_back(where + ": " + entry.Picture + " has no codes");
      continue;
    }
    theme.Entries.push_back(std::move(entry));
  }
  return theme;
}

std::string WriteKdeTheme(const Theme& theme) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messaging-emoticon-map>\n";
  for (const ThemeEntry& entry : theme.Entries) {
    // Pictures that differ only in extension, such as "a.gif" and "a.png", both come out as "a",
    // so callers need distinct stems.
    out += "    <emoticon file=\"" + XmlEscaped(WithoutExtension(entry.Picture)) + "\">\n";
    for (const std::string& code : entry.Codes)
      out += "        <string>" + XmlEscaped(code) + "</string>\n";
    out += "    </emoticon>\n";
  }
  out += "</messaging-emoticon-map>\n";
  return out;
}

}  // namespace gp
