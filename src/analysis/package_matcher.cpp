/*
 * Finds which records' expressions match in a line, treating fixed texts and real expressions
 * differently. The constructor indexes the fixed texts by their case-folded bytes; the automaton
 * then reports where such keys occur, and Fits confirms the exact form there. Records without
 * fixed texts go through their engine, after a quick test of the bytes present in the line.
 * Replace merges both sources from left to right, while Firing and ReplaceOne look at records on
 * their own. Replace and Firing share scratch members, so one matcher must not serve two calls at
 * once.
 */
#include "analysis/package_matcher.h"

#include <algorithm>
#include <unordered_map>

#include "analysis/expression_set.h"
#include "analysis/record_forms.h"
#include "platform/regexpr/byte_set.h"
#include "platform/regexpr/reg_expr.h"

namespace gp::analysis {
namespace {

regexpr::ByteSet BytesOf(std::string_view line) {
  regexpr::ByteSet present;
  for (char c : line) present.Add(static_cast<uint8_t>(c));
  return present;
}

}  // namespace

// Builds the index from key to uses. Forms that differ only in letter case fold to one key, so the
// automaton holds that text once and Fits tells the records apart. Entries with neither forms nor
// an engine are left out and never match.
PackageMatcher::PackageMatcher(ExpressionSet& set) : set_(set) {
  std::unordered_map<std::string, uint32_t> keyIds;
  std::vector<std::string> keys;
  std::vector<std::pair<uint32_t, Use>> uses;  // key, use; records ascending
  for (int i = 0; i < set.Size(); ++i) {
    const ExpressionSet::Entry& entry = set.At(i);
    if (entry.forms.empty()) {
      if (entry.engine) engineRecords_.push_back(i);
      continue;
    }
    for (size_t at = 0; at < entry.forms.size();) {
      const auto offset = static_cast<uint32_t>(at);
      std::string key = FormAt(entry.forms, at, &at).Key(set.Tables());
      auto [it, added] = keyIds.emplace(std::move(key), static_cast<uint32_t>(keys.size()));
      if (added) keys.push_back(it->first);
      uses.push_back({it->second, {static_cast<uint32_t>(i), offset}});
    }
  }
  keyIds = {};
  // Counts are stored one place up and then summed into start offsets. Three keys with 2, 0 and 3
  // uses give 0, 2, 0, 3 and then 0, 2, 2, 5, so key 1 has an empty range.
  useStart_.assign(keys.size() + 1, 0);
  for (const auto& u : uses) ++useStart_[u.first + 1];
  for (size_t k = 0; k < keys.size(); ++k) useStart_[k + 1] += useStart_[k];
  uses_.resize(uses.size());
  std::vector<uint32_t> fill(useStart_.begin(), useStart_.end() - 1);
  // Filling in the order of collection keeps the records of a key ascending, which NextLiteral
  // needs to stop early.
  for (const auto& u : uses) uses_[fill[u.first]++] = u.second;
  automaton_ = LiteralAutomaton(keys, set.Tables().fold);
  firedIn_.assign(static_cast<size_t>(set.Size()), 0);
}

// An occurrence of a key says only that the folded bytes are there; this tests the form's own
// letter case and its anchor conditions.
bool PackageMatcher::Fits(const Use& use, std::string_view line, int start) const {
  size_t next = 0;
  return FormAt(set_.At(static_cast<int>(use.record)).forms, use.form, &next)
      .FitsAt(set_.Tables(), line, start);
}

// Moves next forward past occurrences that start before pos or fit no record taking part. These
// can be dropped for good because pos never goes back within a line. The walk relies on occ_ being
// in order of start.
PackageMatcher::Candidate PackageMatcher::NextLiteral(std::string_view line, int pos,
                                                      const std::vector<uint8_t>* takesPart,
                                                      size_t& next) const {
  while (next < occ_.size()) {
    const int start = occ_[next].start;
    if (start < pos) {
      ++next;
      continue;
    }
    size_t groupEnd = next;
    while (groupEnd < occ_.size() && occ_[groupEnd].start == start) ++groupEnd;
    // All keys found at one start compete, and the lowest record wins whatever the length of its
    // text.
    int best = -1;
    for (size_t g = next; g < groupEnd; ++g) {
      const auto key = static_cast<size_t>(occ_[g].key);
      for (uint32_t u = useStart_[key]; u < useStart_[key + 1]; ++u) {
        const Use& use = uses_[u];
        // Records ascend within a key, so nothing further on can beat best. With best 4 and uses
        // by records 2 and 6, record 2 is tested and the loop stops at 6.
        if (best >= 0 && use.record >= static_cast<uint32_t>(best)) break;
        if (takesPart != nullptr && (*takesPart)[use.record] == 0) continue;
        if (Fits(use, line, start)) {
          best = static_cast<int>(use.record);
          break;
        }
      }
    }
    // The length comes from the record's first fitting form, not from the key that led here. With
    // forms ":)" and ":))" in that order the span is 2 bytes long, even if ":))" was the key tried
    // first.
    if (best >= 0) return {start, best, FirstFit(set_.At(best).forms, set_.Tables(), line, start)};
    next = groupEnd;
  }
  return {};
}

// scan must point to a RegExpr::StartScan, and the callers keep one per record and line and pass
// it to each further search.
PackageMatcher::Candidate PackageMatcher::EngineMatch(int record, std::string_view line, int pos,
                                                      void* scan) {
  int start = 0, length = 0;
  if (!set_.Engine(record)->FindIn(line, pos, *static_cast<RegExpr::StartScan*>(scan), start,
                                   length))
    return {};
  return {start, record, length};
}

// Repeatedly takes the earliest match among the next literal and the engines' next matches, then
// goes on behind it. In "a:-):-)" a literal ":-)" gives spans at 1 and 4, and the scan ends at 7.
std::vector<Replacement> PackageMatcher::Replace(std::string_view line,
                                                 const std::vector<uint8_t>* takesPart, int limit,
                                                 std::vector<int>* slow) {
  std::vector<Replacement> spans;
  automaton_.FindAll(line, occ_);

  // The entries that run their engine: each one's first match at or after where the scan is,
  // kept until the scan passes its start (a later search would find the same).
  struct Hit {
    int record;
    bool searched = false;
    bool gaveUp = false;
    Candidate match;
    RegExpr::StartScan scan;
  };
  std::vector<Hit> hits;
  if (!engineRecords_.empty() && !line.empty()) {
    const regexpr::ByteSet present = BytesOf(line);
    for (int record : engineRecords_)
      if ((takesPart == nullptr || (*takesPart)[static_cast<size_t>(record)] != 0) &&
          set_.Engine(record)->MayMatchBytes(present))
        hits.push_back({record});
  }

  const int end = static_cast<int>(line.size());
  int pos = 0;
  size_t next = 0;
  Candidate literal;
  bool literalKnown = false;
  while (pos < end && (limit < 0 || static_cast<int>(spans.size()) < limit)) {
    // A literal is looked up again only once the scan has passed its start. A start of -1 means
    // none is left in the line, so that answer is kept too.
    if (!literalKnown || (literal.start >= 0 && literal.start < pos)) {
      literal = NextLiteral(line, pos, takesPart, next);
      literalKnown = true;
    }
    Candidate best = literal;
    for (Hit& hit : hits) {
      if (hit.gaveUp) continue;
      if (!hit.searched || (hit.match.start >= 0 && hit.match.start < pos)) {
        hit.searched = true;
        try {
          hit.match = EngineMatch(hit.record, line, pos, &hit.scan);
        } catch (const ERegExpr&) {
          // Ran out of budget: the client gives up on this record as well.
          hit.gaveUp = true;
          hit.match = {};
          if (slow != nullptr) slow->push_back(hit.record);
        }
      }
      const Candidate& m = hit.match;
      if (m.start >= 0 && (best.start < 0 || m.start < best.start ||
                           (m.start == best.start && m.record < best.record)))
        best = m;
    }
    if (best.start < 0) break;
    // An empty match replaces nothing. Stepping one byte beyond its start keeps the loop from
    // finding it again forever.
    if (best.length == 0) {
      pos = best.start + 1;
      continue;
    }
    spans.push_back({best.start, best.length, best.record});
    pos = best.start + best.length;
  }
  return spans;
}

std::vector<Replacement> PackageMatcher::ReplaceOne(std::string_view line, int record, int limit,
                                                    bool* slow) {
  std::vector<Replacement> spans;
  const ExpressionSet::Entry& entry = set_.At(record);
  const int end = static_cast<int>(line.size());
  auto full = [&] { return limit >= 0 && static_cast<int>(spans.size()) >= limit; };
  if (!entry.forms.empty()) {
    for (int pos = 0; pos < end && !full(); ++pos) {
      // Packed forms are never empty, so a length of 0 can only mean that none fits here.
      const int length = FirstFit(entry.forms, set_.Tables(), line, pos);
      if (length == 0) continue;
      spans.push_back({pos, length, record});
      // The loop adds the last step itself: a span at 2 of length 3 moves pos to 4 and then to 5.
      pos += length - 1;
    }
    return spans;
  }
  if (!entry.engine) return spans;
  RegExpr::StartScan scan;
  try {
    for (int pos = 0; pos < end && !full();) {
      const Candidate m = EngineMatch(record, line, pos, &scan);
      if (m.start < 0) break;
      if (m.length == 0) {
        pos = m.start + 1;
        continue;
      }
      spans.push_back({m.start, m.length, record});
      pos = m.start + m.length;
    }
  } catch (const ERegExpr&) {
    // Spans found before the budget ran out are still returned.
    if (slow != nullptr) *slow = true;
  }
  return spans;
}

std::vector<Replacement> PackageMatcher::Firing(std::string_view line,
                                                std::vector<uint8_t>* gaveUp) {
  std::vector<Replacement> fired;
  // Stamping entries with the call number saves clearing firedIn_ for each line. 0 means never
  // seen, so the counter must skip it.
  if (++call_ == 0) {  // the stamps wrapped around: forget them all
    std::fill(firedIn_.begin(), firedIn_.end(), 0);
    call_ = 1;
  }
  automaton_.FindAll(line, occ_);
  for (const LiteralAutomaton::Occurrence& o : occ_) {
    const auto key = static_cast<size_t>(o.key);
    for (uint32_t u = useStart_[key]; u < useStart_[key + 1]; ++u) {
      const Use& use = uses_[u];
      // The first fitting occurrence is the one kept, so later ones of the same record are passed
      // over.
      if (firedIn_[use.record] == call_ || !Fits(use, line, o.start)) continue;
      firedIn_[use.record] = call_;
      const auto record = static_cast<int>(use.record);
      fired.push_back(
          {o.start, FirstFit(set_.At(record).forms, set_.Tables(), line, o.start), record});
    }
  }
  if (!engineRecords_.empty() && !line.empty()) {
    const regexpr::ByteSet present = BytesOf(line);
    for (int record : engineRecords_) {
      if (gaveUp != nullptr && (*gaveUp)[static_cast<size_t>(record)] != 0) continue;
      if (!set_.Engine(record)->MayMatchBytes(present)) continue;
      bool ranOut = false;
      const std::vector<Replacement> first = ReplaceOne(line, record, 1, &ranOut);
      if (!first.empty()) fired.push_back(first[0]);
      if (ranOut && gaveUp != nullptr) (*gaveUp)[static_cast<size_t>(record)] = 1;
    }
  }
  // Literal hits come in text order and engine hits follow them, so they are sorted into entry
  // order here. No record appears twice, so there are no ties.
  std::sort(fired.begin(), fired.end(),
            [](const Replacement& a, const Replacement& b) { return a.record < b.record; });
  return fired;
}

}  // namespace gp::analysis
