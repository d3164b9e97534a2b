#pragma once
// One record as trying, checking and finding read it: its stored texts (code-page bytes), taken
// out of the tree once, so that trying, checking and finding need neither the tree nor the window.

#include <string>
#include <vector>

class XmlNode;

namespace gp::analysis {

struct Record {
  // Who the record is while the package is open (its element); what keeps a record's compiled
  // expression across calls. Records without a key are compiled afresh every time.
  const void* key = nullptr;
  std::string name;
  std::string expression;
  std::string pasteText;
  std::string proto;
  int imageIndex = -1;  // -1 when missing or not an integer
  std::string gif;      // the stored GIF's bytes; read only when asked for, empty when none
};

// The records, in the order given. `withGifs`: also decode each record's animated image, which
// only the check needs.
std::vector<Record> ReadRecords(const std::vector<const XmlNode*>& records, bool withGifs);

}  // namespace gp::analysis
