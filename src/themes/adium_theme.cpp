/*
 * Converts between an Apple property list and a Theme, one ThemeEntry per picture key. Reading
 * walks the Emoticons dictionary as a flat run of neighbouring elements and looks up each
 * picture's fields with DictValue. A defective entry becomes a line in Theme.Problems and the rest
 * is still read, while a missing dictionary throws ThemeError. Writing builds the text directly
 * and passes pictures, names and codes through XmlEscaped.
 */
#include "themes/adium_theme.h"

#include "themes/theme_text.h"
#include "themes/xml_reader.h"

namespace gp {
namespace {

// A dictionary's value for the key, nullptr when it has none: key and value are neighbours.
const XmlElement* DictValue(const XmlElement& dict, std::string_view key) {
  // Testing i + 1 against the size ends the loop at once for an empty dictionary and keeps the
  // neighbour in range for a trailing key. When a key is repeated, the first one wins.
  for (std::size_t i = 0; i + 1 < dict.Children.size(); ++i)
    if (dict.Children[i]->Name == "key" && dict.Children[i]->Text == key)
      return dict.Children[i + 1].get();
  return nullptr;
}

}  // namespace

Theme ReadAdiumTheme(std::string_view text) {
  const auto root = ReadXml(text);
  const XmlElement* top = root->Name == "plist" ? root->Child("dict") : nullptr;
  const XmlElement* emoticons = top ? DictValue(*top, "Emoticons") : nullptr;
  if (!emoticons || emoticons->Name != "dict")
    throw ThemeError("Not an Adium emoticon list: it has no Emoticons dictionary");
  Theme theme;
  const auto& items = emoticons->Children;
  // The index moves by one element, so a dict value is passed over by the name test on the next
  // turn. Given key a.png, key b.png, dict, the first key is reported and the second still finds
  // its dict.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->Name != "key") continue;
    const XmlElement& key = *items[i];
    const std::string where = "line " + std::to_string(key.Line);
    const XmlElement* value = i + 1 < items.size() ? items[i + 1].get() : nullptr;
    if (!value || value->Name != "dict") {
      theme.Problems.push_back(where + ": " + key.Text + " has no description");
      continue;
    }
    ThemeEntry entry;
    entry.Picture = std::string(TrimmedText(key.Text));
    entry.Line = key.Line;
    if (const XmlElement* name = DictValue(*value, "Name"); name && name->Name == "string")
      entry.Name = std::string(TrimmedText(name->Text));
    if (const XmlElement* codes = DictValue(*value, "Equivalents"); codes && codes->Name == "array")
      for (const auto& code : codes->Children)
        if (code->Name == "string" && !TrimmedText(code->Text).empty())
          entry.Codes.emplace_back(TrimmedText(code->Text));
    // Catches a missing Equivalents, one that is not an array, and one whose strings are all
    // blank.
    if (entry.Codes.empty()) {
      theme.Problems.push_back(where + ": " + entry.Picture + " has no codes");
      continue;
    }
    theme.Entries.push_back(std::move(entry));
  }
  return theme;
}

std::string WriteAdiumTheme(const Theme& theme) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "\t<key>AdiumSetVersion</key>\n\t<integer>1</integer>\n"
      "\t<key>Emoticons</key>\n\t<dict>\n";
  for (const ThemeEntry& entry : theme.Entries) {
    out += "\t\t<key>" + XmlEscaped(entry.Picture) + "</key>\n\t\t<dict>\n";
    out += "\t\t\t<key>Equivalents</key>\n\t\t\t<array>\n";
    for (const std::string& code : entry.Codes)
      out += "\t\t\t\t<string>" + XmlEscaped(code) + "</string>\n";
    out += "\t\t\t</array>\n";
    out += "\t\t\t<key>Name</key>\n\t\t\t<string>" + XmlEscaped(entry.Name) + "</string>\n";
    out += "\t\t</dict>\n";
  }
  out += "\t</dict>\n</dict>\n</plist>\n";
  return out;
}

}  // namespace gp
