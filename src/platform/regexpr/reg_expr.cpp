/*
 * Runs an expression over a text and keeps the resulting positions. Setters only drop the compiled
 * program. The next search, or a query such as LiteralForms, builds it again when it is gone or
 * the active code page has changed. Exec copies the text and starts a fresh scan; ExecNext and
 * ExecPos search that same copy, and all three go through Search, which turns the matcher's
 * registers into entry positions. FindIn calls Run directly on the caller's text and scan, so the
 * stored match survives it.
 */
#include "platform/regexpr/reg_expr.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/case_classes.h"
#include "platform/regexpr/emitter.h"
#include "platform/regexpr/literal_expansion.h"
#include "platform/regexpr/matcher.h"
#include "platform/regexpr/parser.h"
#include "platform/regexpr/program.h"
#include "platform/regexpr/start_analysis.h"

using namespace gp::regexpr;

ERegExpr::ERegExpr(const std::string& message, int errorPos)
    : std::runtime_error(errorPos >= 0 ? message + " (pos " + std::to_string(errorPos) + ")"
                                       : message),
      errorPos_(errorPos) {}

ERegExprBudget::ERegExprBudget() : ERegExpr("Search takes too long", -1) {}

namespace {

// Each engine copies this string when constructed, so a later change reaches only engines made
// afterwards.
std::string& DefaultWordCharsRef() {
  static std::string chars(RegExpr::kBaseWordChars);
  return chars;
}

}  // namespace

RegExpr::RegExpr() : wordChars_(DefaultWordChars()) {
  std::fill(std::begin(startPos_), std::end(startPos_), -1);
  std::fill(std::begin(endPos_), std::end(endPos_), -1);
}

const std::string& RegExpr::DefaultWordChars() { return DefaultWordCharsRef(); }
void RegExpr::SetDefaultWordChars(std::string chars) { DefaultWordCharsRef() = std::move(chars); }

std::string gp::WithCodePageLetters(std::string chars, const CodePage& page) {
  // The counter is an int because a uint8_t could never exceed 255 and the loop would not end.
  for (int b = 32; b <= 255; ++b) {
    char c = static_cast<char>(b);
    if (page.IsAlpha(static_cast<uint8_t>(b)) && chars.find(c) == std::string::npos)
      chars.push_back(c);
  }
  return chars;
}

void ExtendWordChars(const gp::CodePage& page) {
  // Repeated calls accumulate: a second page adds its letters to those of the first, while the
  // same page again adds nothing.
  DefaultWordCharsRef() = gp::WithCodePageLetters(std::move(DefaultWordCharsRef()), page);
}

// Copies of this engine hold their own reference and keep the program. The last match stays
// readable, since its positions and text are stored apart from it.
void RegExpr::Invalidate() { program_.reset(); }

void RegExpr::SetWordChars(std::string chars) {
  wordChars_ = std::move(chars);
  Invalidate();
}

void RegExpr::SetExpression(std::string expression) {
  expression_ = std::move(expression);
  Invalidate();
}

void RegExpr::SetModifierI(bool on) { modI_ = on, Invalidate(); }
void RegExpr::SetModifierR(bool on) { modR_ = on, Invalidate(); }
void RegExpr::SetModifierS(bool on) { modS_ = on, Invalidate(); }
void RegExpr::SetModifierG(bool on) { modG_ = on, Invalidate(); }
void RegExpr::SetModifierM(bool on) { modM_ = on, Invalidate(); }
void RegExpr::SetModifierX(bool on) { modX_ = on, Invalidate(); }

void RegExpr::SetModifierStr(std::string_view modifiers) {
  // The order here must equal that of kLetters, because the letter's index selects the flag. A
  // minus holds to the end of the string: "x-sM" turns x on and both s and m off, and a second
  // minus changes nothing.
  bool f[6] = {modI_, modR_, modS_, modG_, modM_, modX_};
  static constexpr std::string_view kLetters = "irsgmx";
  bool on = true;
  for (char c : modifiers) {
    if (c == '-') {
      on = false;
      continue;
    }
    char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    size_t k = kLetters.find(lower);
    if (k == std::string_view::npos) throw ERegExpr("Unknown modifier", -1);
    f[k] = on;
  }
  modI_ = f[0], modR_ = f[1], modS_ = f[2], modG_ = f[3], modM_ = f[4], modX_ = f[5];
  Invalidate();
}

std::string RegExpr::ModifierStr() const {
  const bool f[6] = {modI_, modR_, modS_, modG_, modM_, modX_};
  static constexpr std::string_view kLetters = "irsgmx";
  std::string on, off;
  // Passing the result to SetModifierStr restores the same state. With all six off it is
  // "-irsgmx", which that method also accepts.
  for (int k = 0; k < 6; ++k) (f[k] ? on : off).push_back(kLetters[k]);
  return off.empty() ? on : on + "-" + off;
}

void RegExpr::Compile() {
  program_.reset();
  const gp::CodePage& page = gp::ActiveCodePage();
  if (expression_.empty()) throw ERegExpr("No expression", 0);
  auto prog = std::make_shared<Program>();
  const CaseClasses& classes = CaseClassesOf(page);
  prog->fold = classes.fold;
  prog->caseless = classes.caseless;
  // Where char is signed, bytes above 127 are negative, so the cast is needed to get the byte
  // value.
  for (char c : wordChars_) prog->word.Add(static_cast<uint8_t>(c));
  SyntaxTree tree = Parse(expression_, Flags{modI_, modR_, modS_, modG_, modM_, modX_}, *prog);
  EmitProgram(tree, *prog);
  AnalyseStart(tree, *prog);
  prog->literalForms = ExpandLiteralForms(tree, *prog);

  auto table = [](const ByteSet& set) {
    Program::Table t;
    set.ToTable(t.data());
    return t;
  };
  prog->setIndex.clear();
  prog->tables.reserve(prog->sets.size());
  // Same order as sets, so a set index in an instruction also fits tables.
  for (const ByteSet& set : prog->sets) prog->tables.push_back(table(set));
  prog->wordTable = table(prog->word);
  prog->firstTable = table(prog->first);
  for (const ByteSet& set : prog->required) prog->requiredTables.push_back(table(set));

  // Stored only once complete: if a step above throws, program_ stays null and the next search
  // compiles again.
  program_ = std::move(prog);
  // What was learned about the text was for the old program's first bytes.
  std::fill(std::begin(scan_.next), std::end(scan_.next), StartScan::kUnknown);
  // Only positions are forgotten; scanned keeps its count, which runs from the last Exec.
  std::fill(std::begin(scan_.required), std::end(scan_.required), StartScan::kUnknown);
  compiledCodePage_ = page.Number();
}

// Word characters changing drop the program (SetWordChars), so only the page needs comparing.
void RegExpr::CompileIfOutdated() {
  if (!program_ || compiledCodePage_ != gp::ActiveCodePage().Number()) Compile();
}

bool RegExpr::FindIn(std::string_view text, int from, StartScan& scan, int& start, int& length) {
  CompileIfOutdated();
  if (text.empty()) return false;
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 1))
    throw ERegExpr("Text too long", -1);
  if (from < 0 || static_cast<size_t>(from) > text.size()) return false;
  if (!Run(text, from, scan)) return false;
  start = regs_[0];
  length = regs_[1] - regs_[0];
  return true;
}

bool RegExpr::MayMatchBytes(const ByteSet& present) {
  CompileIfOutdated();
  for (const ByteSet& set : program_->required)
    if (!set.Intersects(present)) return false;
  // True means only that a match is not ruled out. Without a known first set, the required sets
  // alone decide.
  return !program_->firstKnown || program_->first.Intersects(present);
}

// The reference points into the program, so do not hold it across a setter or a recompile.
const std::vector<LiteralForm>& RegExpr::LiteralForms() {
  CompileIfOutdated();
  return program_->literalForms;
}

bool RegExpr::Exec(std::string_view input) {
  // Positions are ints, as the callers count them.
  if (input.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 1))
    throw ERegExpr("Text too long", -1);
  input_.assign(input.data(), input.size());
  scan_ = StartScan{};
  return Search(0);
}

bool RegExpr::ExecNext() {
  if (!matched_) return false;
  size_t from = static_cast<size_t>(endPos_[0]);
  // An empty match at offset 3 continues from 4, or it would be found again forever; a match over
  // 2 to 5 continues from 5. After an empty match at the very end, from passes the text's size and
  // the run ends.
  if (endPos_[0] == startPos_[0]) ++from;
  if (from > input_.size()) {
    ClearMatch();
    return false;
  }
  return Search(from);
}

// Needs no earlier match, and a success here lets ExecNext carry on from it.
bool RegExpr::ExecPos(int pos) {
  if (pos < 1 || static_cast<size_t>(pos - 1) > input_.size()) {
    ClearMatch();
    return false;
  }
  return Search(static_cast<size_t>(pos - 1));
}

void RegExpr::ClearMatch() {
  matched_ = false;
  subExprMatchCount_ = 0;
  stepsTaken_ = 0;
  std::fill(std::begin(startPos_), std::end(startPos_), -1);
  std::fill(std::begin(endPos_), std::end(endPos_), -1);
}

bool RegExpr::Run(std::string_view text, int from, StartScan& scan) {
  // A pathological search may have grown the stack to megabytes; do not keep that around.
  struct Trim {
    std::vector<RegExpr::Frame>& stack;
    // A destructor does this so that it also happens when the search throws. The limit is 65536
    // entries of 16 bytes, 1 MB; swapping with an empty vector gives the memory back, which
    // clear() would not.
    ~Trim() {
      if (stack.capacity() > (1u << 16)) std::vector<RegExpr::Frame>().swap(stack);
    }
  } trim{stack_};
  return FindMatch(*program_, text, from, stepBudget_, stepsTaken_, regs_, stack_, scan);
}

bool RegExpr::Search(size_t from) {
  // A compile error is no search: a fresh engine still reports that it has not searched yet.
  const int countBefore = subExprMatchCount_;
  // Cleared before compiling, so a failed compile leaves no old match on show.
  ClearMatch();
  try {
    CompileIfOutdated();
  } catch (const ERegExpr&) {
    if (countBefore < 0) subExprMatchCount_ = -1;
    throw;
  }
  // The engine family finds nothing in an empty text, not even an empty match.
  if (input_.empty()) return false;
  if (!Run(input_, static_cast<int>(from), scan_)) return false;

  // Group i occupies registers 2i and 2i+1, and counts only if both are set. For (a)|(b) on "b",
  // entry 1 stays -1, entry 2 is 0 to 1, and the count becomes 2.
  for (int i = 0; i <= kMaxSubExpr; ++i) {
    if (regs_[2 * i] >= 0 && regs_[2 * i + 1] >= 0) {
      startPos_[i] = regs_[2 * i];
      endPos_[i] = regs_[2 * i + 1];
      if (i > 0) subExprMatchCount_ = i;
    }
  }
  matched_ = true;
  return true;
}

int RegExpr::MatchPos(int i) const {
  if (!matched_ || i < 0 || i > kMaxSubExpr || startPos_[i] < 0) return -1;
  // An empty match at the end of the longest accepted text has offset 2147483646, so adding 1
  // still fits an int.
  return startPos_[i] + 1;
}

int RegExpr::MatchLen(int i) const {
  if (!matched_ || i < 0 || i > kMaxSubExpr || startPos_[i] < 0) return -1;
  return endPos_[i] - startPos_[i];
}

std::string RegExpr::Match(int i) const {
  // Keeps -1 from reaching substr. An entry that matched nothing but took part also gives an empty
  // string; MatchPos tells the two apart.
  if (MatchPos(i) < 0) return {};
  return input_.substr(static_cast<size_t>(startPos_[i]),
                       static_cast<size_t>(endPos_[i] - startPos_[i]));
}
