#pragma once

// Turns a syntax tree into its literal forms (literal_forms.h) when it has few enough of them.

#include <vector>

#include "platform/regexpr/literal_forms.h"
#include "platform/regexpr/program.h"
#include "platform/regexpr/syntax_tree.h"

namespace gp::regexpr {

// Up to this many forms, each at most kMaxFormLength bytes; past that the engine runs instead.
constexpr size_t kMaxForms = 128;
constexpr size_t kMaxFormLength = 256;

// The forms in the engine's order of trying them, duplicates dropped; empty when the expression
// can match anything else (a backreference, ".", an open repeat, a wide class), can match the
// empty text, or has too many forms.
std::vector<LiteralForm> ExpandLiteralForms(const SyntaxTree& tree, const RegExpr::Program& prog);

}  // namespace gp::regexpr
