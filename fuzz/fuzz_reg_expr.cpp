// The expression engine on any expression and sample. Input: one byte of modifiers, then the
// expression, then a NUL and the sample. Compiling raises ERegExpr or succeeds; searching finds
// matches inside the sample, or stops at the step budget however the expression backtracks.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/regexpr/reg_expr.h"

namespace {

// Small enough that a runaway search costs milliseconds, large enough for every honest search of
// a fuzz-sized sample.
constexpr uint64_t kBudget = 200'000;

void CheckMatch(const RegExpr& re, size_t inputSize) {
  GP_FUZZ_CHECK(re.SubExprMatchCount() >= 0 && re.SubExprMatchCount() <= RegExpr::kMaxSubExpr);
  for (int i = 0; i <= RegExpr::kMaxSubExpr; ++i) {
    const int pos = re.MatchPos(i), len = re.MatchLen(i);
    if (pos == -1) {
      GP_FUZZ_CHECK(len == -1 && re.Match(i).empty() && i != 0);
      continue;
    }
    GP_FUZZ_CHECK(pos >= 1 && len >= 0);
    GP_FUZZ_CHECK(static_cast<size_t>(pos - 1) + static_cast<size_t>(len) <= inputSize);
    GP_FUZZ_CHECK(re.Match(i) == re.InputString().substr(pos - 1, len));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t modifiers = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = rest.find('\0');
  const std::string expression(rest.substr(0, split));
  const std::string_view sample =
      split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  RegExpr re;
  re.SetModifierI(modifiers & 1);
  re.SetModifierR(modifiers & 2);
  re.SetModifierS(modifiers & 4);
  re.SetModifierG(modifiers & 8);
  re.SetModifierM(modifiers & 16);
  re.SetModifierX(modifiers & 32);
  re.SetStepBudget(kBudget);
  re.SetExpression(expression);
  try {
    re.Compile();
  } catch (const ERegExprBudget&) {
    GP_FUZZ_CHECK(!"compiling never runs out of steps");
  } catch (const ERegExpr& e) {
    GP_FUZZ_CHECK(e.ErrorPos() >= 0 && static_cast<size_t>(e.ErrorPos()) <= expression.size());
    return 0;
  }
  try {
    if (!re.Exec(sample)) return 0;
    CheckMatch(re, sample.size());
    // A few more matches; each one starts after the previous one, so this always ends.
    for (int n = 0; n < 16 && re.ExecNext(); ++n) CheckMatch(re, sample.size());
  } catch (const ERegExprBudget& e) {
    GP_FUZZ_CHECK(std::string(e.what()) == "Search takes too long");
  } catch (const ERegExpr& e) {
    GP_FUZZ_CHECK(e.ErrorPos() == -1);  // an error found while searching
  }
  return 0;
}
