#pragma once

// One search of an expression over a sample text, as the expression tool makes it and as
// `grinpack regex` prints it: the sample in the form it is searched and stored in, the entries of
// the first match with the one the user has stepped to, and the status line. Plain data in and
// out: expressions, samples and texts are code-page bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/regexpr/reg_expr.h"

namespace gp {

// A sample as the tool searches and stores it: every line break (LF, CR LF or a lone CR) is CR LF,
// so that a position counts a break as two characters whatever form the text came in.
class CrLfSample {
 public:
  explicit CrLfSample(std::string_view text);

  const std::string& Bytes() const { return bytes_; }
  // Where each byte of the given text starts in Bytes(), and at the end Bytes().size(): one more
  // entry than the text has bytes, ascending. A lone break byte starts two bytes of Bytes().
  const std::vector<int>& Offsets() const { return offsets_; }

 private:
  std::string bytes_;
  std::vector<int> offsets_;
};

// The sample with every line break (CR LF, lone CR or LF) as LF, the form a terminal or an edit
// box takes.
std::string SampleWithLf(std::string_view text);

// One entry of a match: position counted from 1 and length, both -1 for an entry that took no
// part; text empty then.
struct MatchEntry {
  int pos = -1;
  int len = -1;
  std::string text;
};

class ExpressionSearch {
 public:
  static constexpr char kNoMatches[] = "no matches";

  // The engine starts with the default word characters; SetWordChars changes them.
  ExpressionSearch() = default;

  void SetWordChars(std::string chars) { engine_.SetWordChars(std::move(chars)); }
  // Compiled at the next search; an error of the previous expression is forgotten.
  void SetExpression(std::string expression);
  const std::string& Expression() const { return engine_.Expression(); }

  // Searches the sample (see CrLfSample) from its first character; only its first match counts.
  // On a match the current entry becomes 0, otherwise there is none. When the search fails (the
  // expression does not compile, or it takes too long) there is no current entry, the status
  // text is the error's message, and the error is thrown on.
  bool Search(std::string_view sample);
  // No current entry, as after a search that found nothing.
  void DropEntry() { matchIndex_ = -1; }

  // The current entry: 0 the whole match, k the k-th sub-expression, -1 none.
  int MatchIndex() const { return matchIndex_; }
  // The highest sub-expression that took part in the last match (entries 0 to it); 0 when only
  // the whole match exists or nothing matched; -1 before any search.
  int SubExprMatchCount() const { return engine_.SubExprMatchCount(); }
  MatchEntry Entry(int i) const;
  MatchEntry Current() const { return Entry(matchIndex_); }

  // Stepping through the entries of the match. Each does nothing where it is not allowed: Prev
  // and First need a current entry after the first, Next and Last one before the last.
  bool CanStepBack() const { return matchIndex_ > 0; }
  bool CanStepForward() const { return matchIndex_ >= 0 && matchIndex_ < SubExprMatchCount(); }
  void First();
  void Prev();
  void Next();
  void Last();

  // "no matches", "match N of M" (the current entry from 1, of all the entries), the message of
  // the error that stopped the last search, or empty before any search.
  std::string StatusText() const;

  const RegExpr& Engine() const { return engine_; }

 private:
  RegExpr engine_;
  int matchIndex_ = 0;  // 0 before any search, as the tool starts
  bool failed_ = false;
  std::string error_;
};

}  // namespace gp
