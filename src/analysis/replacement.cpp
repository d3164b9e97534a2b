/*
 * Works in two steps: one picks the entries that take part for a protocol, the other sends a line
 * and that list to the set's matcher. The list's shape decides how the matcher is called: for a
 * single entry, for the whole set, or with a flag per entry. The scanning itself happens in the
 * matcher.
 */
#include "analysis/replacement.h"

#include "analysis/expression_set.h"
#include "analysis/package_matcher.h"
#include "platform/codepage/code_page.h"

namespace gp::analysis {

bool SameIgnoringCase(std::string_view a, std::string_view b, const CodePage& page) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y && page.ToUpper(x) != page.ToUpper(y)) return false;
  }
  return true;
}

std::vector<int> RecordsForProtocol(const ExpressionSet& set, std::string_view protocol,
                                    const CodePage& page) {
  std::vector<int> records;
  records.reserve(static_cast<size_t>(set.Size()));
  for (int i = 0; i < set.Size(); ++i) {
    const std::string& proto = set.At(i).proto;
    // An empty protocol on either side matches. Indices are pushed in ascending order, which
    // FindReplacements relies on.
    if (protocol.empty() || proto.empty() || SameIgnoringCase(proto, protocol, page))
      records.push_back(i);
  }
  return records;
}

std::vector<Replacement> FindReplacements(std::string_view line, ExpressionSet& set,
                                          const std::vector<int>& records, int limit) {
  PackageMatcher& matcher = set.Matcher();
  if (records.size() == 1) return matcher.ReplaceOne(line, records[0], limit);
  // Every entry (no protocol asked for): no flags to make for each line.
  if (static_cast<int>(records.size()) == set.Size() &&
      (records.empty() || records.back() == set.Size() - 1))
    return matcher.Replace(line, nullptr, limit);
  // Indexed by entry number, so each record must be below set.Size().
  std::vector<uint8_t> takesPart(static_cast<size_t>(set.Size()), 0);
  for (int record : records) takesPart[static_cast<size_t>(record)] = 1;
  return matcher.Replace(line, &takesPart, limit);
}

}  // namespace gp::analysis
