#pragma once
// Finding records in a long list: by what they hold, or by what they fire on ("which record
// turns :-P into a picture?").

#include <string_view>
#include <vector>

#include "analysis/analysed_record.h"

namespace gp {
class CodePage;
}

namespace gp::analysis {

class ExpressionSet;

enum class FindMode {
  kContains,  // the name, expression, paste text or protocol holds the text, letter case aside
  kFires,     // the record's expression, alone, replaces some of the text
};

// The rows of the matching records, ascending; every row for an empty text. kFires updates the
// set to the records.
std::vector<int> FindRecords(const std::vector<Record>& records, ExpressionSet& set,
                             std::string_view text, FindMode mode, const CodePage& page);

// True when text holds part, letter case aside in the page.
bool ContainsIgnoringCase(std::string_view text, std::string_view part, const CodePage& page);

}  // namespace gp::analysis
