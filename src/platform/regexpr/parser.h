#pragma once

// Reads an expression into a syntax tree, with the modifiers it starts with. Throws ERegExpr with
// the position where reading stopped. Classes are added to the program's sets (so that equal
// classes share one); case folding and word characters come from the program's fold table and
// word set, which must be filled in first.

#include <string_view>

#include "platform/regexpr/program.h"
#include "platform/regexpr/syntax_tree.h"

namespace gp::regexpr {

SyntaxTree Parse(std::string_view expression, Flags flags, RegExpr::Program& prog);

}  // namespace gp::regexpr
