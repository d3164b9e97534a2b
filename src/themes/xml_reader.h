#pragma once
// A small reader for the XML lists of theme formats (KDE, XMPP icon styles, Adium's property
// lists): elements, attributes, character data, CDATA, the five named entities and numeric
// references. Declarations, comments, processing instructions and a DOCTYPE are passed over.
// Our storage tree reads only the package's own text form, so this is separate. Text comes out
// as UTF-8 (Latin-1 files are converted).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gp {

struct XmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<std::unique_ptr<XmlElement>> Children;
  // The element's own character data, all pieces joined (the children's text is theirs).
  std::string Text;
  int Line = 0;

  // The first attribute of that name; nullptr when none.
  const std::string* Attribute(std::string_view name) const;
  // The first child of that name; nullptr when none.
  const XmlElement* Child(std::string_view name) const;
};

// The document's root element. Throws ThemeError ("...: line N") for text that is not XML, or
// nests deeper than 100 elements.
std::unique_ptr<XmlElement> ReadXml(std::string_view text);

// Text for character data and attribute values: & < > " escaped.
std::string XmlEscaped(std::string_view text);

}  // namespace gp
