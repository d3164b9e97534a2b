#include "analysis/replacement.h"

#include <limits>

#include "analysis/expression_set.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace gp::analysis {
namespace {

constexpr int kNoMatch = std::numeric_limits<int>::max();

// A record's first match at or after the position it was searched from. A search from a later
// position that this match does not start before finds the same match, so it is kept until the
// scan passes its start.
struct Hit {
  bool searched = false;
  int start = kNoMatch;  // kNoMatch: none up to the end of the line
  int length = 0;
};

// The first search of a line hands the line to the engine; later ones search it again from a
// position.
void Search(RegExpr& engine, std::string_view line, int from, Hit& hit) {
  bool found = false;
  try {
    if (hit.searched) {
      found = engine.ExecPos(from + 1);
    } else {
      found = engine.Exec(line);
      if (found && engine.MatchPos(0) - 1 < from) found = engine.ExecPos(from + 1);
    }
  } catch (const ERegExpr&) {
    found = false;  // ran out of budget: the client gives up on this record as well
  }
  hit.searched = true;
  hit.start = found ? engine.MatchPos(0) - 1 : kNoMatch;
  hit.length = found ? engine.MatchLen(0) : 0;
}

}  // namespace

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
    if (protocol.empty() || proto.empty() || SameIgnoringCase(proto, protocol, page))
      records.push_back(i);
  }
  return records;
}

std::vector<Replacement> FindReplacements(std::string_view line, ExpressionSet& set,
                                          const std::vector<int>& records, int limit) {
  std::vector<Replacement> spans;
  std::vector<Hit> hits(records.size());
  const int end = static_cast<int>(line.size());
  int pos = 0;
  while (pos < end && (limit < 0 || static_cast<int>(spans.size()) < limit)) {
    int best = -1;
    for (size_t k = 0; k < records.size(); ++k) {
      RegExpr* engine = set.Engine(records[k]);
      if (engine == nullptr) continue;
      Hit& hit = hits[k];
      if (!hit.searched || (hit.start < pos && hit.start != kNoMatch))
        Search(*engine, line, pos, hit);
      if (hit.start != kNoMatch && (best < 0 || hit.start < hits[static_cast<size_t>(best)].start))
        best = static_cast<int>(k);
    }
    if (best < 0) break;
    const Hit& hit = hits[static_cast<size_t>(best)];
    if (hit.length == 0) {
      pos = hit.start + 1;
      continue;
    }
    spans.push_back({hit.start, hit.length, records[static_cast<size_t>(best)]});
    pos = hit.start + hit.length;
  }
  return spans;
}

}  // namespace gp::analysis
