/*
 * A recursive descent parser: alternation calls concatenation, which calls piece, then atom, and a
 * group's atom starts again at alternation. Nodes sit in one flat vector and name their kids by
 * index, with kids added before their parent. The read position and the current flags are shared
 * by all levels, and each character or assertion node takes the flags in force when it is read.
 * Sets are stored in the program during the parse, so prog.fold and prog.word must be filled
 * before Parse is called. Errors are thrown as ERegExpr with the offset in the expression.
 */
#include "platform/regexpr/parser.h"

#include <utility>

namespace gp::regexpr {
namespace {

// The largest count a {n,m} repeat may name.
constexpr int kMaxCount = 0x7FFFFFFE;

class Parser {
 public:
  Parser(std::string_view expr, Flags flags, const std::array<uint8_t, 256>& fold,
         const ByteSet& word, RegExpr::Program& prog)
      : s_(expr), flags_(flags), fold_(fold), word_(word), prog_(prog) {}

  std::vector<Node> nodes;

  int ParseAll() {
    int root = ParseAlternation();
    // Alternation stops only at the end or at a ")", and at this level no group is open to take
    // it.
    if (pos_ < s_.size()) Fail("Unmatched )", pos_);
    return root;
  }

 private:
  [[noreturn]] void Fail(const char* message, size_t at) {
    throw ERegExpr(message, static_cast<int>(at));
  }

  // May move the vector, so callers hold on to the returned index and not to a reference to a
  // node.
  int Add(Node n) {
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size()) - 1;
  }

  bool AtEnd() const { return pos_ >= s_.size(); }

  // Does nothing without x. It runs before each piece and on both sides of a quantifier, so under
  // x "a +" repeats the a. ParseClass does not call it, so blanks and "#" inside brackets stay
  // ordinary characters.
  void SkipExtended() {
    if (!flags_.x) return;
    while (!AtEnd()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '#') {
        while (!AtEnd() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  static bool IsQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

  // The kids keep the written order, which is the order in which the engine tries them. An empty
  // branch is valid: "a|" is a choice between a and the empty text.
  int ParseAlternation() {
    std::vector<int> branches;
    branches.push_back(ParseConcat());
    while (!AtEnd() && s_[pos_] == '|') {
      ++pos_;
      branches.push_back(ParseConcat());
    }
    if (branches.size() == 1) return branches[0];
    Node n{NodeKind::kAlt};
    n.kids = std::move(branches);
    return Add(std::move(n));
  }

  int ParseConcat() {
    Node n{NodeKind::kConcat};
    for (;;) {
      SkipExtended();
      // The "|" or ")" is left unread for the caller to judge.
      if (AtEnd() || s_[pos_] == '|' || s_[pos_] == ')') break;
      int piece = ParsePiece();
      if (piece >= 0) n.kids.push_back(piece);
    }
    if (n.kids.empty()) return Add(Node{NodeKind::kEmpty});
    if (n.kids.size() == 1) return n.kids[0];
    return Add(std::move(n));
  }

  // -1 for a piece that produces nothing (a comment or a modifier group).
  int ParsePiece() {
    int atom = ParseAtom();
    SkipExtended();
    if (AtEnd() || !IsQuantifier(s_[pos_])) return atom;
    size_t quantPos = pos_;
    // A brace after a comment or a modifier group has nothing to repeat: the next piece takes it
    // as the character itself.
    if (atom < 0 && s_[pos_] == '{') return atom;
    if (atom < 0) Fail("Quantifier follows nothing", quantPos);
    // These defaults are those of "*"; the other quantifiers change one or both bounds.
    int min = 0, max = kInfinite;
    char q = s_[pos_++];
    if (q == '+') {
      min = 1;
    } else if (q == '?') {
      max = 1;
    } else if (q == '{') {
      ParseBraces(min, max, quantPos);
    }
    bool lazy = false;
    if (!AtEnd() && s_[pos_] == '?') {
      lazy = true;
      ++pos_;
    }
    SkipExtended();
    // A second quantifier is refused after the optional "?", so "a**", "a{2}{3}" and "a+?+" all
    // fail.
    if (!AtEnd() && IsQuantifier(s_[pos_])) Fail("Nested quantifier", pos_);
    // "?" is exempt because it takes at most one turn and cannot go round on empty text: "(a|)?"
    // is accepted, "(a|)*" is not.
    if (q != '?' && !HasWidth(atom)) Fail("Repeated part can match empty text", quantPos);
    // Without g every repetition is lazy; a "?" after the quantifier asks for lazy either way.
    Node n{NodeKind::kRepeat};
    n.min = min;
    n.max = max;
    n.greedy = flags_.g && !lazy;
    n.kids.push_back(atom);
    return Add(std::move(n));
  }

  // Starts just after the "{". Accepts {n}, {n,}, {,m} and {n,m}; a missing minimum is 0 and a
  // missing maximum is unbounded, so "{,3}" means 0 to 3. "{}" is an error.
  void ParseBraces(int& min, int& max, size_t bracePos) {
    auto number = [&](int& out) {
      size_t start = pos_;
      long long v = 0;
      while (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        v = v * 10 + (s_[pos_] - '0');
        // Tested after each digit, so v stays far below the range of long long however many digits
        // follow.
        if (v > kMaxCount) Fail("Repeat count too big", start);
        ++pos_;
      }
      out = static_cast<int>(v);
      return pos_ > start;
    };
    bool haveMin = number(min);
    if (!AtEnd() && s_[pos_] == '}') {
      if (!haveMin) Fail("Bad {} repeat", pos_);
      max = min;
      ++pos_;
      return;
    }
    if (AtEnd() || s_[pos_] != ',') Fail("Bad {} repeat", pos_);
    ++pos_;
    if (!haveMin) min = 0;
    // Without digits number() has stored 0 in max, which must not stand as the limit.
    if (!number(max)) max = kInfinite;
    if (AtEnd() || s_[pos_] != '}') Fail("Bad {} repeat", pos_);
    ++pos_;
    if (max < min) Fail("Bad {} repeat: minimum above maximum", bracePos);
  }

  // Tells whether a node counts as taking at least one byte. A choice needs that of each branch, a
  // sequence of just one part: "(a*b)" has width through the b, "(a*|b)" has none.
  bool HasWidth(int id) const {
    const Node& n = nodes[id];
    switch (n.kind) {
      case NodeKind::kEmpty:
      case NodeKind::kAssert:
        return false;
      case NodeKind::kChar:
      case NodeKind::kAny:
      case NodeKind::kSet:
      case NodeKind::kBackref:
        return true;
      case NodeKind::kGroup:
        return HasWidth(n.kids[0]);
      case NodeKind::kAlt:
        for (int k : n.kids)
          if (!HasWidth(k)) return false;
        return true;
      case NodeKind::kConcat:
        for (int k : n.kids)
          if (HasWidth(k)) return true;
        return false;
      case NodeKind::kRepeat:
        return n.min > 0 && HasWidth(n.kids[0]);
    }
    return false;
  }

  int CharNode(uint8_t c) {
    Node n{NodeKind::kChar};
    // The byte arrives unsigned, so n.a is 0 to 255 and can index the fold tables. Folding is only
    // noted here; the emitter applies it if the byte has another case.
    n.a = c;
    n.fold = flags_.i;
    return Add(std::move(n));
  }

  int SetNode(const ByteSet& set) {
    Node n{NodeKind::kSet};
    n.a = prog_.InternSet(set);
    return Add(std::move(n));
  }

  int AssertNode(Op op) {
    Node n{NodeKind::kAssert};
    n.a = static_cast<int>(op);
    return Add(std::move(n));
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // After "\x": two hex digits or {hex}.
  uint8_t ParseHex(size_t escPos) {
    if (!AtEnd() && s_[pos_] == '{') {
      ++pos_;
      int v = 0, digits = 0;
      while (!AtEnd() && s_[pos_] != '}') {
        int d = HexDigit(s_[pos_]);
        if (d < 0) Fail("Bad hex code", pos_);
        v = v * 16 + d;
        // Checking at each digit keeps v from overflowing and still lets leading zeros through:
        // "\x{0041}" is 0x41.
        if (v > 255) Fail("Hex code too big", escPos);
        ++digits;
        ++pos_;
      }
      if (AtEnd() || digits == 0) Fail("Bad hex code", pos_);
      ++pos_;
      return static_cast<uint8_t>(v);
    }
    int v = 0;
    // Exactly two digits are read, so "\x414" is the byte 0x41 followed by the character "4".
    for (int k = 0; k < 2; ++k) {
      int d = AtEnd() ? -1 : HexDigit(s_[pos_]);
      if (d < 0) Fail("Bad hex code", pos_);
      v = v * 16 + d;
      ++pos_;
    }
    return static_cast<uint8_t>(v);
  }

  // Class escapes \d \D \w \W \s \S: fills set and returns true.
  bool ClassEscape(char c, ByteSet& set) {
    // The set is cleared even when the result is false, so callers pass one that holds nothing
    // they need.
    set = ByteSet{};
    bool negate = false;
    switch (c) {
      case 'D':
        negate = true;
        [[fallthrough]];
      case 'd':
        set.AddRange('0', '9');
        break;
      case 'W':
        negate = true;
        [[fallthrough]];
      case 'w':
        set = word_;
        break;
      case 'S':
        negate = true;
        [[fallthrough]];
      case 's':
        for (uint8_t b : {' ', '\t', '\n', '\r', '\f'}) set.Add(b);
        break;
      default:
        return false;
    }
    if (negate) set.Invert();
    return true;
  }

  // A single character escape (after the backslash, at pos_); -1 when c is not one.
  int CharEscape(char c, size_t escPos) {
    switch (c) {
      case 't':
        return '\t';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 'f':
        return '\f';
      case 'a':
        return 7;
      case 'e':
        return 27;
      case 'x':
        return ParseHex(escPos);
      default:
        return -1;
    }
  }

  // Works in two passes, first collecting the canonical bytes and then adding every byte that
  // folds to one of them, so the set is not changed while it is being read.
  void FoldInto(ByteSet& set) const {
    ByteSet canon;  // the case classes that have a member in the set
    for (int b = 0; b < 256; ++b)
      if (set[static_cast<uint8_t>(b)]) canon.Add(fold_[b]);
    for (int b = 0; b < 256; ++b)
      if (canon[fold_[b]]) set.Add(static_cast<uint8_t>(b));
  }

  int ParseClass() {
    ++pos_;  // "["
    bool negate = false;
    if (!AtEnd() && s_[pos_] == '^') {
      negate = true;
      ++pos_;
    }
    // Kept apart because i widens only the characters and ranges written out, not what \d, \w or
    // \s and their opposites stand for.
    ByteSet literals{}, escapes{};
    bool firstItem = true;
    for (;;) {
      if (AtEnd()) Fail("Unmatched [", pos_);
      char c = s_[pos_];
      // A "]" in first place is an ordinary member, also after "^": "[]a]" matches "]" or "a".
      if (c == ']' && !firstItem) {
        ++pos_;
        break;
      }
      firstItem = false;
      size_t itemPos = pos_;
      int lo;
      if (c == '\\') {
        ++pos_;
        if (AtEnd()) Fail("Unmatched [", pos_);
        char e = s_[pos_++];
        ByteSet esc;
        if (ClassEscape(e, esc)) {
          // A class escape never begins a range, so in "[\d-z]" the "-" and the "z" are members of
          // their own.
          escapes |= esc;
          continue;
        }
        int v = CharEscape(e, itemPos);
        lo = v >= 0 ? v : static_cast<uint8_t>(e);
      } else {
        lo = static_cast<uint8_t>(c);
        ++pos_;
      }
      // A range, unless the "-" is the last character of the class.
      if (pos_ + 1 < s_.size() && s_[pos_] == '-' && s_[pos_ + 1] != ']') {
        ++pos_;
        int hi;
        size_t hiPos = pos_;
        if (s_[pos_] == '\\') {
          ++pos_;
          if (AtEnd()) Fail("Unmatched [", pos_);
          char e = s_[pos_++];
          ByteSet esc;
          if (ClassEscape(e, esc)) Fail("Bad [] range", hiPos);
          int v = CharEscape(e, hiPos);
          hi = v >= 0 ? v : static_cast<uint8_t>(e);
        } else {
          hi = static_cast<uint8_t>(s_[pos_++]);
        }
        AddRange(literals, lo, hi, itemPos);
      } else {
        literals.Add(static_cast<uint8_t>(lo));
      }
    }
    // The order matters: folding comes before the escapes are joined, and inversion comes last, so
    // that "[^a]" under i shuts out "A" as well.
    if (flags_.i) FoldInto(literals);
    literals |= escapes;
    if (negate) literals.Invert();
    return SetNode(literals);
  }

  void AddRange(ByteSet& set, int lo, int hi, size_t at) {
    if (flags_.r) {
      // Cyrillic alphabets of code page 1251, whose yo letters lie outside the runs.
      if (lo == 0xE0 && hi == 0xDF) {
        // By byte value this range runs backwards, from the first small letter to the last
        // capital, so it has to be handled before the order check below.
        set.AddRange(0xC0, 0xFF);
        set.Add(0xA8);
        set.Add(0xB8);
        return;
      }
      if (lo == 0xE0 && hi == 0xFF) set.Add(0xB8);
      if (lo == 0xC0 && hi == 0xDF) set.Add(0xA8);
    }
    if (hi < lo) Fail("Bad [] range", at);
    set.AddRange(lo, hi);
  }

  // Reads a comment "(?#...)", a modifier group such as "(?i-s)" or a capturing group. The first
  // two add no node and return -1.
  int ParseGroup() {
    size_t openPos = pos_;
    ++pos_;  // "("
    if (!AtEnd() && s_[pos_] == '?') {
      ++pos_;
      if (!AtEnd() && s_[pos_] == '#') {
        while (!AtEnd() && s_[pos_] != ')') ++pos_;
        if (AtEnd()) Fail("Unmatched (?#", pos_);
        ++pos_;
        return -1;
      }
      // Changes are gathered in a copy and take effect at the ")". A "-" switches off all the
      // letters after it, so "(?i-gs)" sets i and clears g and s.
      Flags f = flags_;
      bool on = true;
      for (;;) {
        if (AtEnd()) Fail("Unmatched (", pos_);
        char c = s_[pos_];
        if (c == ')') break;
        switch (c) {
          case '-':
            on = false;
            break;
          case 'i':
          case 'I':
            f.i = on;
            break;
          case 'r':
          case 'R':
            f.r = on;
            break;
          case 's':
          case 'S':
            f.s = on;
            break;
          case 'g':
          case 'G':
            f.g = on;
            break;
          case 'm':
          case 'M':
            f.m = on;
            break;
          case 'x':
          case 'X':
            f.x = on;
            break;
          default:
            Fail("Unknown modifier", pos_);
        }
        ++pos_;
      }
      ++pos_;
      // Holds for the rest of the enclosing group, later branches included: in "(a(?i)b|c)" the c
      // ignores case too.
      flags_ = f;
      return -1;
    }
    // Taken before the inside is parsed, so groups count by their opening bracket: in "((a)b)" the
    // outer one is 1 and the inner one 2. The limit keeps the number within the matcher's
    // registers.
    int number = ++groups_;
    if (number > RegExpr::kMaxSubExpr) Fail("Too many groups (at most 14)", openPos);
    Flags saved = flags_;
    int inner = ParseAlternation();
    // Undoes modifiers set inside the group, so they do not reach what follows it.
    flags_ = saved;
    if (AtEnd() || s_[pos_] != ')') Fail("Unmatched (", pos_);
    ++pos_;
    Node n{NodeKind::kGroup};
    n.a = number;
    n.kids.push_back(inner);
    return Add(std::move(n));
  }

  // Needs a character at pos_ that is neither "|" nor ")"; ParseConcat has checked this.
  int ParseAtom() {
    size_t at = pos_;
    char c = s_[pos_];
    switch (c) {
      case '(':
        return ParseGroup();
      case '[':
        return ParseClass();
      case '.': {
        ++pos_;
        if (flags_.s) return Add(Node{NodeKind::kAny});
        // Without s the dot becomes a set of all bytes but the two line break characters, so a
        // repeated dot is still a one-byte body for the emitter.
        ByteSet set;
        set.Fill();
        set.Remove('\n');
        set.Remove('\r');
        return SetNode(set);
      }
      case '^':
        ++pos_;
        // The choice is fixed in the node, so a later "(?m)" does not alter assertions already
        // read.
        return AssertNode(flags_.m ? Op::kBolMulti : Op::kBol);
      case '$':
        ++pos_;
        return AssertNode(flags_.m ? Op::kEolMulti : Op::kEol);
      case '*':
      case '+':
      case '?':
        Fail("Quantifier follows nothing", at);
      case '{':
        // With nothing before it a brace repeats nothing: the client's engine takes it as the
        // character itself, so "{hug}" is a code like any other.
        ++pos_;
        return CharNode('{');
      case '\\': {
        ++pos_;
        if (AtEnd()) Fail("Trailing backslash", at);
        char e = s_[pos_++];
        if (e == 'b') return AssertNode(Op::kWordBoundary);
        if (e == 'B') return AssertNode(Op::kNotWordBoundary);
        // Only one digit is taken: "\12" is group 1 followed by the character "2".
        if (e >= '1' && e <= '9') {
          Node n{NodeKind::kBackref};
          n.a = e - '0';
          n.fold = flags_.i;
          return Add(std::move(n));
        }
        ByteSet set;
        if (ClassEscape(e, set)) return SetNode(set);
        int v = CharEscape(e, at);
        return CharNode(v >= 0 ? static_cast<uint8_t>(v) : static_cast<uint8_t>(e));
      }
      default:
        ++pos_;
        return CharNode(static_cast<uint8_t>(c));
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  Flags flags_;
  // This table and the word set are references into the same program that prog_ names, so the
  // program has to outlive the parser.
  const std::array<uint8_t, 256>& fold_;
  const ByteSet& word_;
  RegExpr::Program& prog_;
  int groups_ = 0;
};

}  // namespace

SyntaxTree Parse(std::string_view expression, Flags flags, RegExpr::Program& prog) {
  Parser parser(expression, flags, prog.fold, prog.word, prog);
  SyntaxTree tree;
  tree.root = parser.ParseAll();
  // Moving the vector keeps its order, so the root and kid indexes remain valid in the tree.
  tree.nodes = std::move(parser.nodes);
  return tree;
}

}  // namespace gp::regexpr
