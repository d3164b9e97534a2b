#pragma once

// The expression engine of the messaging client's dialect. Expressions and texts are 8-bit
// code-page bytes; positions and lengths count bytes (one byte is one character in every page we
// support). The engine compiles an expression once into a small program and runs it with an
// explicit backtracking stack, so neither long texts nor deep nesting can overflow the C++ stack,
// and a step budget stops searches that would otherwise run for ages.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gp {
class CodePage;
}
namespace gp::regexpr {
class ByteSet;
struct LiteralForm;
}  // namespace gp::regexpr

// Every failure of the engine. For an error found while compiling, what() is the message followed
// by " (pos N)", N counted from 0 where compiling stopped, and ErrorPos() is N; errors found while
// searching carry the message alone and ErrorPos() is -1.
class ERegExpr : public std::runtime_error {
 public:
  ERegExpr(const std::string& message, int errorPos);
  int ErrorPos() const { return errorPos_; }

 private:
  int errorPos_;
};

// A search that ran past the step budget (see RegExpr::SetStepBudget) or would have needed more
// than about 128 MB of backtracking entries. Derives from ERegExpr, so a caller that catches
// ERegExpr sees it too; what() is "Search takes too long".
class ERegExprBudget : public ERegExpr {
 public:
  ERegExprBudget();
};

class RegExpr {
 public:
  // The compiled program and the matcher's backtracking entries; opaque outside the engine. A
  // StartScan is what searches in one text remember; a caller of FindIn keeps one per text.
  struct Program;
  struct Frame {
    int32_t kind, pc, a, b;
  };
  // What the searches in the current text learned about where the possible first bytes of a
  // match occur: next[j] is the first position at or after `from` that holds the program's j-th
  // first byte (-1: none up to the end, kUnknown: not looked for yet).
  struct StartScan {
    static constexpr int kUnknown = -2;
    static constexpr int kMaxBytes = 4;
    static constexpr int kMaxRequired = 2;
    int from = 0;
    int next[kMaxBytes] = {kUnknown, kUnknown, kUnknown, kUnknown};
    // The same for the program's required sets: the first position at or after `from` holding one.
    int required[kMaxRequired] = {kUnknown, kUnknown};
    uint64_t scanned = 0;
  };

  // Entries 0 (the whole match) to kMaxSubExpr (capturing groups, counted by opening parenthesis).
  static constexpr int kMaxSubExpr = 14;
  // Far beyond anything a chat line needs; a search that exceeds it throws ERegExprBudget.
  static constexpr uint64_t kDefaultStepBudget = 50'000'000;

  RegExpr();

  // Setting an expression drops the compiled program; Exec compiles on demand.
  void SetExpression(std::string expression);
  const std::string& Expression() const { return expression_; }

  // Start values of the modifiers; an expression changes them locally with (?i), (?-s) ...
  //   i ignore case (off), r Cyrillic ranges of code page 1251 (on), s dot matches line breaks
  //   (on), g greedy repetition (on), m ^ and $ at every line break (off), x extended syntax (off).
  bool ModifierI() const { return modI_; }
  bool ModifierR() const { return modR_; }
  bool ModifierS() const { return modS_; }
  bool ModifierG() const { return modG_; }
  bool ModifierM() const { return modM_; }
  bool ModifierX() const { return modX_; }
  void SetModifierI(bool on);
  void SetModifierR(bool on);
  void SetModifierS(bool on);
  void SetModifierG(bool on);
  void SetModifierM(bool on);
  void SetModifierX(bool on);
  // Letters as inside "(?...)": "i-s" turns i on and s off. Throws ERegExpr (position -1) for an
  // unknown letter and then changes nothing.
  void SetModifierStr(std::string_view modifiers);
  // The on letters, then "-" and the off letters, e.g. "rsg-imx".
  std::string ModifierStr() const;

  // Word characters for \w, \W, \b and \B: a copy of DefaultWordChars() taken at construction.
  // Setting others drops the compiled program.
  const std::string& WordChars() const { return wordChars_; }
  void SetWordChars(std::string chars);
  // The default before any ExtendWordChars: digits, ASCII letters and "_". A program that switches
  // code pages resets the default to this before extending it with the new page's letters.
  static constexpr std::string_view kBaseWordChars =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  static const std::string& DefaultWordChars();
  static void SetDefaultWordChars(std::string chars);

  // Throws ERegExpr with the position where compiling stopped. Case folding follows
  // gp::ActiveCodePage() as it is when compiling; Exec compiles again when the page has changed.
  void Compile();

  // Searches input from its first character for the first match; the text is copied, so Match()
  // and ExecNext() stay valid after the caller's buffer is gone. False when nothing matches; as
  // in the client, an empty text holds no match at all (but the expression is still compiled).
  bool Exec(std::string_view input);
  // Searches text, which is not copied and must outlive nothing but this call, for the first match
  // at or after from (counted from 0); the match sees the whole text. On success start and length
  // hold the whole match (from 0); Match() and the entries are left as they were. scan keeps
  // what the searches learned about this text: start it afresh for each text. Like Exec, an empty
  // text holds no match, and running out of budget throws ERegExprBudget.
  bool FindIn(std::string_view text, int from, StartScan& scan, int& start, int& length);
  // False when a text holding only the bytes in present cannot hold a match, because every match
  // needs a byte it lacks. Compiles.
  bool MayMatchBytes(const gp::regexpr::ByteSet& present);
  // The expression as fixed texts (literal_forms.h); empty when it is not one. Compiles.
  const std::vector<gp::regexpr::LiteralForm>& LiteralForms();

  // The next match after the previous one (an empty match moves on by one character).
  // False when there is none, or when no successful Exec came before.
  bool ExecNext();
  // Searches the text of the last Exec again for the first match at or after position pos
  // (counted from 1, as MatchPos). The match sees the whole text, so ^ and \b judge pos by the
  // characters before it, which searching a copy of the text's rest would not. False when nothing
  // matches there, or when pos lies outside the text (1 to its length + 1).
  bool ExecPos(int pos);

  // The highest sub-expression that took part in the last match; 0 when only the whole match
  // exists or nothing matched; -1 before any search.
  int SubExprMatchCount() const { return subExprMatchCount_; }
  // Position (from 1) and length of entry i (0 to 14); -1 for an entry that took no part, for an
  // index out of range, or when nothing matched.
  int MatchPos(int i) const;
  int MatchLen(int i) const;
  // The text of entry i; empty when it took no part.
  std::string Match(int i) const;
  const std::string& InputString() const { return input_; }

  uint64_t StepBudget() const { return stepBudget_; }
  void SetStepBudget(uint64_t steps) { stepBudget_ = steps; }
  // The steps the last search used; one more than the budget when the budget stopped it.
  uint64_t StepsTaken() const { return stepsTaken_; }

  // How many text bytes the searches since the last Exec passed over while looking for where a
  // match may start. A whole run of Exec and ExecNext stays within a small multiple of the text's
  // length; tests read it to see that repeated searching does not look at the text again and again.
  uint64_t ScannedBytes() const { return scan_.scanned; }

 private:
  bool Search(size_t from);
  void ClearMatch();
  void Invalidate();
  void CompileIfOutdated();
  bool Run(std::string_view text, int from, StartScan& scan);

  std::string expression_;
  bool modI_ = false, modR_ = true, modS_ = true, modG_ = true, modM_ = false, modX_ = false;
  std::string wordChars_;
  std::shared_ptr<const Program> program_;  // immutable once built, so copies share it
  int compiledCodePage_ = 0;
  std::string input_;
  int startPos_[kMaxSubExpr + 1];
  int endPos_[kMaxSubExpr + 1];
  int subExprMatchCount_ = -1;
  bool matched_ = false;
  uint64_t stepBudget_ = kDefaultStepBudget;
  uint64_t stepsTaken_ = 0;
  // Scratch space of the matcher, kept between searches so that a search allocates nothing.
  std::vector<int> regs_;
  std::vector<Frame> stack_;
  StartScan scan_;  // Exec starts it afresh; compiling forgets the positions
};

namespace gp {
// chars followed by every byte from 32 to 255, in ascending order, that the page calls a letter
// and chars does not hold yet.
std::string WithCodePageLetters(std::string chars, const CodePage& page);
}  // namespace gp

// Appends to RegExpr's default word characters every byte from 32 to 255, in ascending order,
// that the page calls a letter and the set does not hold yet. Run once at program start, before
// any engine object is made.
void ExtendWordChars(const gp::CodePage& page);
