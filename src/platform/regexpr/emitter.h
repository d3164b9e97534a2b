#pragma once

// Turns a syntax tree into the program's instructions, ending with the final match.

#include "platform/regexpr/program.h"
#include "platform/regexpr/syntax_tree.h"

namespace gp::regexpr {

void EmitProgram(const SyntaxTree& tree, RegExpr::Program& prog);

}  // namespace gp::regexpr
