// Pictures of a tree for test expectations. Dump is compact:
//   name[attr=value]='value' or =C'cdata value', then {children, comma separated}.
#pragma once

#include <string>
#include <string_view>

#include "storage/xml_tree.h"

namespace gp::test {

inline void DumpNode(const XmlNode& node, std::string& out) {
  out += node.Name();
  for (const auto& attribute : node.Attributes())
    out += "[" + std::string(attribute->Name()) + "=" + attribute->Value().Text() + "]";
  if (!node.Value().empty()) out += (node.CData() ? "=C'" : "='") + std::string(node.Value()) + "'";
  if (!node.Children().empty()) {
    out += "{";
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
      if (i) out += ",";
      DumpNode(*node.Child(i), out);
    }
    out += "}";
  }
}

// The top-level elements of a tree, comma separated.
inline std::string Dump(const XmlNode& root) {
  std::string out;
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    if (i) out += ",";
    DumpNode(*root.Child(i), out);
  }
  return out;
}

// Everything of a tree that its text form carries, without ambiguity (each text with its
// length), for comparing two trees: names, attributes with their text, values, and CData where
// there is a value (an empty value is written the same either way). The root itself is left out.
inline void ExactDumpNode(const XmlNode& node, std::string& out) {
  auto text = [&out](std::string_view s) {
    out += std::to_string(s.size()) + ":";
    out += s;
  };
  out += "(";
  text(node.Name());
  for (const auto& attribute : node.Attributes()) {
    out += " @";
    text(attribute->Name());
    out += "=";
    text(attribute->Value().Text());
  }
  if (!node.Value().empty()) {
    out += node.CData() ? " C" : " T";
    text(node.Value());
  }
  for (const auto& child : node.Children()) ExactDumpNode(*child, out);
  out += ")";
}

inline std::string ExactDump(const XmlNode& root) {
  std::string out;
  for (const auto& child : root.Children()) ExactDumpNode(*child, out);
  return out;
}

}  // namespace gp::test
