/*
 * Lists the rows that match a search text, either by comparing it with four fields of each record
 * or by letting the expressions loose on it. The second way updates the set and asks its matcher,
 * whose results are already in row order.
 */
#include "analysis/record_find.h"

#include "analysis/expression_set.h"
#include "analysis/package_matcher.h"
#include "analysis/replacement.h"
#include "platform/codepage/code_page.h"

namespace gp::analysis {

bool ContainsIgnoringCase(std::string_view text, std::string_view part, const CodePage& page) {
  if (part.size() > text.size()) return false;
  // Tries each position where part still fits: 5 bytes of text and 3 of part give starts 0, 1 and
  // 2.
  for (size_t at = 0; at + part.size() <= text.size(); ++at)
    if (SameIgnoringCase(text.substr(at, part.size()), part, page)) return true;
  return false;
}

std::vector<int> FindRecords(const std::vector<Record>& records, ExpressionSet& set,
                             std::string_view text, FindMode mode, const CodePage& page) {
  std::vector<int> rows;
  // An empty text passes by this branch, so the set is not updated, and the loop below then keeps
  // all rows in either mode.
  if (mode == FindMode::kFires && !text.empty()) {
    set.Update(records);
    for (const Replacement& first : set.Matcher().Firing(text)) rows.push_back(first.record);
    return rows;
  }
  for (int row = 0; row < static_cast<int>(records.size()); ++row) {
    const Record& r = records[static_cast<size_t>(row)];
    bool keep = text.empty();
    if (!keep && mode == FindMode::kContains) {
      keep = ContainsIgnoringCase(r.name, text, page) ||
             ContainsIgnoringCase(r.expression, text, page) ||
             ContainsIgnoringCase(r.pasteText, text, page) ||
             ContainsIgnoringCase(r.proto, text, page);
    }
    if (keep) rows.push_back(row);
  }
  return rows;
}

}  // namespace gp::analysis
