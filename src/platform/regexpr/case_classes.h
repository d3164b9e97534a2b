#pragma once

// The case classes of a code page: bytes that ToUpper and ToLower link share one canonical byte,
// which case-insensitive matching compares.

#include <array>
#include <cstdint>

#include "platform/regexpr/program.h"

namespace gp {
class CodePage;
}

namespace gp::regexpr {

struct CaseClasses {
  std::array<uint8_t, 256> fold;
  ByteSet caseless;
};

// Made once per page and kept: every compile needs them.
const CaseClasses& CaseClassesOf(const gp::CodePage& page);

}  // namespace gp::regexpr
