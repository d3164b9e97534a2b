#pragma once
// What the client does to a chat line with a package, the rule that the try panel, the command
// line and the check share: scan from the left; at each position take the earliest match of any
// record's expression in the rest of the line, the first record in list order winning a tie;
// replace it and go on after it. An empty match replaces nothing and moves on by one character.
// Each search sees the whole line, so ^ and \b judge a position by the characters before it.

#include <string>
#include <string_view>
#include <vector>

namespace gp {
class CodePage;
}

namespace gp::analysis {

class ExpressionSet;

struct Replacement {
  int start = 0;   // byte offset in the line, from 0
  int length = 0;  // never 0
  int record = 0;  // entry of the expression set
};

// The entries that take part for a protocol: those without one, and those of `protocol`
// (compared ignoring letter case in the page). An empty protocol means all protocols: every
// entry.
std::vector<int> RecordsForProtocol(const ExpressionSet& set, std::string_view protocol,
                                    const CodePage& page);

// The replaced spans of the line, left to right, at most `limit` of them, with the entries
// `records` (ascending) taking part. Entries whose expression does not compile, and searches that
// run out of budget, replace nothing. The set's matcher does the work (package_matcher.h).
std::vector<Replacement> FindReplacements(std::string_view line, ExpressionSet& set,
                                          const std::vector<int>& records, int limit = -1);

// True when a and b are the same text apart from letter case in the page.
bool SameIgnoringCase(std::string_view a, std::string_view b, const CodePage& page);

}  // namespace gp::analysis
