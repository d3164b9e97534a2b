#pragma once

// Most emoticon expressions match one of a few fixed texts (":-\)|:\)", "(?i)\*hug\*"). Such an
// expression is also described as the list of those texts, in the order the engine tries them, so
// that a whole package's expressions can be searched together in one pass over a line instead of
// one engine run per record. A text may hold positions where any letter of a case class matches,
// and zero-width conditions (^, $, \b, \B) at given offsets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gp::regexpr {

// The zero-width conditions, judged on the whole text as the engine judges them.
enum class Anchor : uint8_t {
  kTextStart,       // ^ without m
  kTextEnd,         // $ without m
  kLineStart,       // ^ with m: after a line break (CR LF counts once) or at the start
  kLineEnd,         // $ with m
  kWordBoundary,    // \b
  kNotWordBoundary  // \B
};

// word: one entry per byte value, true for word characters.
inline bool AnchorHolds(Anchor anchor, std::string_view text, int pos, const bool* word) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int n = static_cast<int>(text.size());
  auto isWord = [&](int at) { return at >= 0 && at < n && word[s[at]]; };
  switch (anchor) {
    case Anchor::kTextStart:
      return pos == 0;
    case Anchor::kTextEnd:
      return pos == n;
    case Anchor::kLineStart:
      return pos == 0 || s[pos - 1] == '\n' || (s[pos - 1] == '\r' && (pos == n || s[pos] != '\n'));
    case Anchor::kLineEnd:
      return pos == n || s[pos] == '\r' || (s[pos] == '\n' && (pos == 0 || s[pos - 1] != '\r'));
    case Anchor::kWordBoundary:
      return isWord(pos - 1) != isWord(pos);
    case Anchor::kNotWordBoundary:
      return isWord(pos - 1) == isWord(pos);
  }
  return false;
}

struct LiteralForm {
  // Bytes to match; where caseless[i] is 1 the byte is the canonical member of its case class and
  // any member matches. caseless is empty when every byte must match exactly.
  std::string bytes;
  std::string caseless;
  struct Condition {
    int offset;  // from the form's start, 0 to bytes.size()
    Anchor anchor;
  };
  std::vector<Condition> conditions;
};

// The tables a form is matched with: what the engine compiled it with for a code page and a set
// of word characters.
struct MatchTables {
  std::array<uint8_t, 256> fold{};  // canonical member of each byte's case class
  std::array<bool, 256> word{};
};
MatchTables MatchTablesFor(std::string_view wordChars);  // the active code page's case classes

}  // namespace gp::regexpr
