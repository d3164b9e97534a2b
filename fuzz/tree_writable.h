#pragma once
// Which trees the writer can put into text that reads back as the same tree.
#include <cctype>
#include <string>

#include "storage/xml_tree.h"

namespace gp::fuzz {

// The writer puts names into tags as they are, so a few names cannot come back as themselves: a
// name ending in "/" makes its opening tag an empty-element tag, a CDATA-looking name starts a
// CDATA section, a name that holds a blank, "=" or a quote reads as name plus attributes, and
// control characters at either end are trimmed from the tag.
inline bool NameWritable(const std::string& name) {
  if (name.empty() || name.back() == '/' || name.front() == '/') return false;
  if (static_cast<unsigned char>(name.front()) <= 32 ||
      static_cast<unsigned char>(name.back()) <= 32)
    return false;
  if (name.find_first_of(" \t\r\n=\"") != std::string::npos) return false;
  std::string head = name.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head != "![CDATA[";
}

inline bool TreeWritable(const TvelXMLNode& node) {
  for (const auto& child : node.Children()) {
    if (!NameWritable(child->Name())) return false;
    // "]]>" inside a CDATA value ends the section early.
    if (child->CData() && child->Value().find("]]>") != std::string::npos) return false;
    if (!TreeWritable(*child)) return false;
  }
  return true;
}

}  // namespace gp::fuzz
