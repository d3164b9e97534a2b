/*
 * Converts between icondef XML text and a Theme, one function for each direction. Reading gets the
 * element tree from ReadXml, takes the meta block, then turns icon elements into entries; an icon
 * that lacks a picture or codes becomes a line in Problems instead of stopping the read. Writing
 * builds the text by hand, so each theme string has to go through XmlEscaped on its way out.
 */
#include "themes/xmpp_theme.h"

#include "themes/theme_text.h"
#include "themes/xml_reader.h"

namespace gp {
namespace {

std::string ChildText(const XmlElement& element, std::string_view name) {
  const XmlElement* child = element.Child(name);
  return child ? std::string(TrimmedText(child->Text)) : std::string();
}

// Goes by the text after the last dot, compared without case: "a.b.JPG" gives "jpg" and so
// image/jpeg. An unknown or missing extension falls back to PNG. Each result starts with "image/",
// which ReadXmppTheme needs to take the object back as a picture.
std::string MimeType(const std::string& picture) {
  const std::size_t dot = picture.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : picture.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (extension == "gif") return "image/gif";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "bmp") return "image/bmp";
  return "image/png";
}

}  // namespace

Theme ReadXmppTheme(std::string_view text) {
  const auto root = ReadXml(text);
  if (root->Name != "icondef")
    throw ThemeError("Not an XMPP icon style: its root element is <" + root->Name + ">");
  Theme theme;
  if (const XmlElement* meta = root->Child("meta")) {
    theme.Name = ChildText(*meta, "name");
    theme.Description = ChildText(*meta, "description");
    theme.Author = ChildText(*meta, "author");
  }
  for (const auto& icon : root->Children) {
    if (icon->Name != "icon") continue;
    ThemeEntry entry;
    entry.Line = icon->Line;
    for (const auto& child : icon->Children) {
      const std::string_view value = TrimmedText(child->Text);
      if (child->Name == "text" && !value.empty()) {
        entry.Codes.emplace_back(value);
      } else if (child->Name == "object" && entry.Picture.empty() && !value.empty()) {
        const std::string* mime = child->Attribute("mime");
        // The prefix test at position 0 skips an "audio/..." object and leaves Picture empty, so a
        // later image object can still fill it. An object without a mime attribute counts as a
        // picture.
        if (!mime || mime->rfind("image/", 0) == 0) entry.Picture = std::string(value);
      } else if (child->Name == "x" && child->Attribute("xmlns") &&
                 *child->Attribute("xmlns") == "name") {
        entry.Name = std::string(value);
      }
    }
    const std::string where = "line " + std::to_string(icon->Line);
    // The picture is tested first, so an icon lacking both picture and codes is reported once, as
    // having no picture.
    if (entry.Picture.empty()) {
      theme.Problems.push_back(where + ": an icon without a picture");
    } else if (entry.Codes.empty()) {
      theme.Problems.push_back(where + ": " + entry.Picture + " has no codes");
    } else {
      theme.Entries.push_back(std::move(entry));
    }
  }
  return theme;
}

std::string WriteXmppTheme(const Theme& theme) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<icondef>\n  <meta>\n";
  out += "    <name>" + XmlEscaped(theme.Name) + "</name>\n";
  // A constant: ReadXmppTheme does not keep a style's version.
  out += "    <version>1.0</version>\n";
  if (!theme.Description.empty())
    out += "    <description>" + XmlEscaped(theme.Description) + "</description>\n";
  if (!theme.Author.empty()) out += "    <author>" + XmlEscaped(theme.Author) + "</author>\n";
  out += "  </meta>\n";
  for (const ThemeEntry& entry : theme.Entries) {
    out += "  <icon>\n";
    for (const std::string& code : entry.Codes)
      out += "    <text>" + XmlEscaped(code) + "</text>\n";
    out += "    <object mime=\"" + MimeType(entry.Picture) + "\">" + XmlEscaped(entry.Picture) +
           "</object>\n";
    if (!entry.Name.empty()) out += "    <x xmlns=\"name\">" + XmlEscaped(entry.Name) + "</x>\n";
    out += "  </icon>\n";
  }
  out += "</icondef>\n";
  return out;
}

}  // namespace gp
