// A compact picture of a tree for test expectations:
//   name[attr=value]='value' or =C'cdata value', then {children, comma separated}.
#pragma once

#include <string>

#include "storage/xml_tree.h"

namespace gp::test {

inline void DumpNode(const TvelXMLNode& node, std::string& out) {
  out += node.Name();
  for (const auto& attribute : node.Attributes())
    out += "[" + attribute->Name() + "=" + attribute->Value().Text() + "]";
  if (!node.Value().empty()) out += (node.CData() ? "=C'" : "='") + node.Value() + "'";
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
inline std::string Dump(const TvelXMLNode& root) {
  std::string out;
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    if (i) out += ",";
    DumpNode(*root.Child(i), out);
  }
  return out;
}

}  // namespace gp::test
