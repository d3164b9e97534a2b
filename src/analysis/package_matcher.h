#pragma once
// The replacement rule for a whole package in one pass over a line. The records whose expression
// is a few fixed texts are found together by one automaton over all their texts; only the others
// run their engine, and only where the line holds every byte they need. The outcome is that of
// searching record by record (replacement.h): the earliest match of any record taking part, the
// first record in list order on a tie, the scan going on after it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/literal_automaton.h"
#include "analysis/replacement.h"

namespace gp::analysis {

class ExpressionSet;

class PackageMatcher {
 public:
  // Made from the set's entries as they are now; the set makes it again when they change.
  explicit PackageMatcher(ExpressionSet& set);

  // The replaced spans of the line, left to right, at most `limit` of them (all when negative).
  // takesPart: one flag per entry, or null for all entries. Entries whose search ran out of
  // budget replace nothing; when `slow` is given their rows are added to it.
  std::vector<Replacement> Replace(std::string_view line, const std::vector<uint8_t>* takesPart,
                                   int limit, std::vector<int>* slow = nullptr);

  // The spans entry `record` alone would replace (as Replace with only it taking part). *slow is
  // set when its search ran out of budget.
  std::vector<Replacement> ReplaceOne(std::string_view line, int record, int limit,
                                      bool* slow = nullptr);

  // Every compiling entry that replaces some of the line on its own, with its first span, in
  // entry order. gaveUp, when given, holds one flag per entry: flagged entries are not searched,
  // and entries whose search runs out of budget are flagged.
  std::vector<Replacement> Firing(std::string_view line, std::vector<uint8_t>* gaveUp = nullptr);

 private:
  struct Use {
    uint32_t record;
    uint32_t form;  // offset of the form in the record's packed forms
  };
  struct Candidate {
    int start = -1;  // -1: none
    int record = 0;
    int length = 0;
  };

  bool Fits(const Use& use, std::string_view line, int start) const;
  // The literal match that comes first at or after pos among the occurrences from occ_[next] on.
  Candidate NextLiteral(std::string_view line, int pos, const std::vector<uint8_t>* takesPart,
                        size_t& next) const;
  // Entry `record`'s first match at or after pos through its engine; throws ERegExprBudget.
  Candidate EngineMatch(int record, std::string_view line, int pos, void* scan);

  ExpressionSet& set_;
  LiteralAutomaton automaton_;
  // The uses of key k are uses_[useStart_[k] .. useStart_[k + 1]), records ascending.
  std::vector<uint32_t> useStart_;
  std::vector<Use> uses_;
  std::vector<int> engineRecords_;  // entries that run their engine, ascending
  // Scratch space of one call.
  std::vector<LiteralAutomaton::Occurrence> occ_;
  std::vector<uint32_t> firedIn_;  // per entry: the call that last saw it fire
  uint32_t call_ = 0;
};

}  // namespace gp::analysis
