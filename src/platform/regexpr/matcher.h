#pragma once

// Runs a compiled program over a text: finds the first match that starts at or after `from`,
// trying only the starts the program's start analysis allows. On success regs holds the entries
// (start and end of entry i at 2i and 2i + 1, -1 for one that took no part). Throws
// ERegExprBudget when the search runs past the step budget or the stack grows too large. steps
// holds what the search used, however it ended (one more than the budget when that stopped it).
// regs and stack are the caller's scratch space, kept between searches; scan keeps what one
// search learned about the text for the next one in the same text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/regexpr/program.h"

namespace gp::regexpr {

bool FindMatch(const RegExpr::Program& prog, std::string_view text, int from, uint64_t budget,
               uint64_t& steps, std::vector<int>& regs, std::vector<RegExpr::Frame>& stack,
               RegExpr::StartScan& scan);

}  // namespace gp::regexpr
