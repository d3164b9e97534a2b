#pragma once
// What an import, an export or a batch of pictures did, for the report the user sees after it.
// Text is UTF-8.

#include <string>
#include <vector>

namespace gp {

struct ThemeReport {
  // One line: "12 records made, 10 pictures added to the strip."
  std::string Summary;
  // Codes, files, entries or records left out, each with the reason.
  std::vector<std::string> Skipped;
  // What was kept but changed or flagged: hidden entries, resized pictures, dropped protocols.
  std::vector<std::string> Notes;

  // The summary, then "Skipped (N):" and "Notes (N):" with one indented line each.
  std::string Text() const;
};

}  // namespace gp
