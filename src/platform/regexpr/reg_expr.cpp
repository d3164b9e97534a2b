#include "reg_expr.h"

ERegExpr::ERegExpr(const std::string& message, int errorPos)
    : std::runtime_error(errorPos >= 0 ? message + " (pos " + std::to_string(errorPos) + ")"
                                       : message),
      errorPos_(errorPos) {}

ERegExprBudget::ERegExprBudget() : ERegExpr("Search takes too long", -1) {}

struct TRegExpr::Program {};

TRegExpr::TRegExpr() : WordChars(DefaultWordChars()) {}

static std::string& DefaultWordCharsRef() {
  static std::string chars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  return chars;
}
const std::string& TRegExpr::DefaultWordChars() { return DefaultWordCharsRef(); }
void TRegExpr::SetDefaultWordChars(std::string chars) { DefaultWordCharsRef() = std::move(chars); }

void TRegExpr::Invalidate() { program_.reset(); }
void TRegExpr::SetExpression(std::string expression) {
  expression_ = std::move(expression);
  Invalidate();
}
void TRegExpr::SetModifierI(bool on) { modI_ = on; Invalidate(); }
void TRegExpr::SetModifierR(bool on) { modR_ = on; Invalidate(); }
void TRegExpr::SetModifierS(bool on) { modS_ = on; Invalidate(); }
void TRegExpr::SetModifierG(bool on) { modG_ = on; Invalidate(); }
void TRegExpr::SetModifierM(bool on) { modM_ = on; Invalidate(); }
void TRegExpr::SetModifierX(bool on) { modX_ = on; Invalidate(); }
void TRegExpr::SetModifierStr(std::string_view) { throw ERegExpr("Not implemented yet", -1); }
std::string TRegExpr::ModifierStr() const { return {}; }
void TRegExpr::Compile() { throw ERegExpr("Not implemented yet", 0); }
bool TRegExpr::Exec(std::string_view) { Compile(); return false; }
bool TRegExpr::ExecNext() { return false; }
bool TRegExpr::Search(size_t) { return false; }
int TRegExpr::MatchPos(int) const { return -1; }
int TRegExpr::MatchLen(int) const { return -1; }
std::string TRegExpr::Match(int) const { return {}; }
void ExtendWordChars(const gp::CodePage&) {}
