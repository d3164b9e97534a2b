#pragma once

// Where a match can begin, so that a search need not try every position: the program's first
// bytes (and, when there are few, the list of them), whether every match starts at the text's
// first character, a literal prefix every match begins with, and the bytes every match holds.

#include "platform/regexpr/program.h"
#include "platform/regexpr/syntax_tree.h"

namespace gp::regexpr {

void AnalyseStart(const SyntaxTree& tree, RegExpr::Program& prog);

}  // namespace gp::regexpr
