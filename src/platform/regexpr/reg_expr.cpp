#include "platform/regexpr/reg_expr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/codepage/code_page.h"

ERegExpr::ERegExpr(const std::string& message, int errorPos)
    : std::runtime_error(errorPos >= 0 ? message + " (pos " + std::to_string(errorPos) + ")"
                                       : message),
      errorPos_(errorPos) {}

ERegExprBudget::ERegExprBudget() : ERegExpr("Search takes too long", -1) {}

namespace {

constexpr int kInfinite = std::numeric_limits<int>::max();
constexpr int kMaxCount = 0x7FFFFFFE;
// Registers: start and end of each entry, then where each open group started (an entry changes
// only when its group closes, so a backreference inside the group sees the previous iteration's
// text), then two per counted loop.
constexpr int kCaptureRegs = 2 * (TRegExpr::kMaxSubExpr + 1);
constexpr int kOpenRegs = TRegExpr::kMaxSubExpr + 1;
constexpr int kLoopRegs = kCaptureRegs + kOpenRegs;
// The backtracking stack lives on the heap; past this many entries a search gives up rather than
// eat the machine's memory (each entry is 16 bytes).
constexpr size_t kMaxStackEntries = 8u << 20;
// Up to this many possible first bytes, a search looks for each with memchr.
constexpr size_t kMaxFirstBytes = TRegExpr::StartScan::kMaxBytes;

// A set of bytes, 32 bytes wide, so that the many set operations of compiling stay cheap.
class ByteSet {
 public:
  bool operator[](uint8_t b) const { return (w_[b >> 6] >> (b & 63)) & 1; }
  void Add(uint8_t b) { w_[b >> 6] |= uint64_t{1} << (b & 63); }
  void Remove(uint8_t b) { w_[b >> 6] &= ~(uint64_t{1} << (b & 63)); }
  void AddRange(int lo, int hi) {
    for (int b = lo; b <= hi; ++b) Add(static_cast<uint8_t>(b));
  }
  void Fill() { w_[0] = w_[1] = w_[2] = w_[3] = ~uint64_t{0}; }
  void Invert() {
    for (uint64_t& w : w_) w = ~w;
  }
  // One bool per byte value: eight at a time, each group of 8 bits spread into 8 bytes.
  void ToTable(bool* table) const {
    static constexpr auto kSpread = [] {
      std::array<uint64_t, 256> spread{};
      for (int v = 0; v < 256; ++v)
        for (int bit = 0; bit < 8; ++bit)
          if (v & (1 << bit)) spread[v] |= uint64_t{1} << (8 * bit);
      return spread;
    }();
    if constexpr (sizeof(bool) == 1 && std::endian::native == std::endian::little) {
      for (int k = 0; k < 32; ++k) {
        uint64_t eight = kSpread[(w_[k / 8] >> (8 * (k % 8))) & 0xFF];
        std::memcpy(table + 8 * k, &eight, 8);
      }
    } else {
      for (int b = 0; b < 256; ++b) table[b] = (*this)[static_cast<uint8_t>(b)];
    }
  }
  ByteSet& operator|=(const ByteSet& o) {
    for (int k = 0; k < 4; ++k) w_[k] |= o.w_[k];
    return *this;
  }

 private:
  uint64_t w_[4] = {0, 0, 0, 0};
};

enum class Op : uint8_t {
  kChar,      // a: byte
  kCharFold,  // a: canonical byte of the fold class
  kStr,       // a: offset into literals, b: length
  kStrFold,   // same, literals hold canonical bytes
  kAny,
  kSet,  // a: set index
  kBol,
  kEol,
  kBolMulti,
  kEolMulti,
  kWordBoundary,
  kNotWordBoundary,
  kOpen,       // a: group
  kClose,      // a: group
  kSplit,      // a: first choice, b: second choice (tried on backtracking)
  kJmp,        // a: target
  kRepeatSet,  // a: set index, b: min, c: max, greedy
  kLoopInit,   // a: loop
  kLoopTest,   // a: loop, b: min, c: max, greedy; d: body, e: exit
  kLoopBody,   // a: loop
  kLoopInc,    // a: loop, b: target (the test)
  kBackref,    // a: group, greedy field: fold
  kMatch,
};

struct Inst {
  Op op;
  bool greedy = true;
  int a = 0, b = 0, c = 0, d = 0, e = 0;
};

}  // namespace

struct TRegExpr::Program {
  using Table = std::array<bool, 256>;
  std::vector<Inst> code;
  std::vector<ByteSet> sets;
  std::string literals;
  std::array<uint8_t, 256> fold{};  // canonical member of each byte's case class
  ByteSet caseless{};               // bytes whose case class has other members
  ByteSet word{};
  int loops = 0;
  bool anchored = false;    // every match starts at the text's first character
  bool firstKnown = false;  // first holds every byte a match can start with
  ByteSet first{};
  // The sets as byte tables, which the matcher reads fastest.
  std::vector<Table> tables;
  Table wordTable{};
  Table firstTable{};
  std::vector<uint8_t> firstBytes;  // the members of first when there are few of them
  std::string prefix;  // literal every match starts with (case-sensitive), may be empty

  // While compiling: the index of each distinct set, so that repeated classes share one table.
  std::unordered_map<std::string, int> setIndex;
  int InternSet(const ByteSet& set) {
    std::string key(reinterpret_cast<const char*>(&set), sizeof set);
    auto [it, added] = setIndex.emplace(std::move(key), static_cast<int>(sets.size()));
    if (added) sets.push_back(set);
    return it->second;
  }
};

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing into a tree

enum class NodeKind {
  kEmpty,
  kChar,
  kAny,
  kSet,
  kAssert,
  kGroup,
  kAlt,
  kConcat,
  kRepeat,
  kBackref
};

struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  NodeKind kind;
  int a = 0;  // char byte / set index / assert op / group number (0: none) / backref group
  bool fold = false;
  bool greedy = true;
  int min = 0, max = 0;
  std::vector<int> kids;
};

struct Flags {
  bool i, r, s, g, m, x;
};

class Parser {
 public:
  Parser(std::string_view expr, Flags flags, const std::array<uint8_t, 256>& fold,
         const ByteSet& word, TRegExpr::Program& prog)
      : s_(expr), flags_(flags), fold_(fold), word_(word), prog_(prog) {}

  std::vector<Node> nodes;

  int ParseAll() {
    int root = ParseAlternation();
    if (pos_ < s_.size()) Fail("Unmatched )", pos_);
    return root;
  }

 private:
  [[noreturn]] void Fail(const char* message, size_t at) {
    throw ERegExpr(message, static_cast<int>(at));
  }

  int Add(Node n) {
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size()) - 1;
  }

  bool AtEnd() const { return pos_ >= s_.size(); }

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
    if (atom < 0) Fail("Quantifier follows nothing", quantPos);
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
    if (!AtEnd() && IsQuantifier(s_[pos_])) Fail("Nested quantifier", pos_);
    if (q != '?' && !HasWidth(atom)) Fail("Repeated part can match empty text", quantPos);
    // Without g every repetition is lazy; a "?" after the quantifier asks for lazy either way.
    Node n{NodeKind::kRepeat};
    n.min = min;
    n.max = max;
    n.greedy = flags_.g && !lazy;
    n.kids.push_back(atom);
    return Add(std::move(n));
  }

  void ParseBraces(int& min, int& max, size_t bracePos) {
    auto number = [&](int& out) {
      size_t start = pos_;
      long long v = 0;
      while (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        v = v * 10 + (s_[pos_] - '0');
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
    if (!number(max)) max = kInfinite;
    if (AtEnd() || s_[pos_] != '}') Fail("Bad {} repeat", pos_);
    ++pos_;
    if (max < min) Fail("Bad {} repeat: minimum above maximum", bracePos);
  }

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
        if (v > 255) Fail("Hex code too big", escPos);
        ++digits;
        ++pos_;
      }
      if (AtEnd() || digits == 0) Fail("Bad hex code", pos_);
      ++pos_;
      return static_cast<uint8_t>(v);
    }
    int v = 0;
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
    ByteSet literals{}, escapes{};
    bool firstItem = true;
    for (;;) {
      if (AtEnd()) Fail("Unmatched [", pos_);
      char c = s_[pos_];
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
    if (flags_.i) FoldInto(literals);
    literals |= escapes;
    if (negate) literals.Invert();
    return SetNode(literals);
  }

  void AddRange(ByteSet& set, int lo, int hi, size_t at) {
    if (flags_.r) {
      // Cyrillic alphabets of code page 1251, whose yo letters lie outside the runs.
      if (lo == 0xE0 && hi == 0xDF) {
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
      flags_ = f;
      return -1;
    }
    int number = ++groups_;
    if (number > TRegExpr::kMaxSubExpr) Fail("Too many groups (at most 14)", openPos);
    Flags saved = flags_;
    int inner = ParseAlternation();
    flags_ = saved;
    if (AtEnd() || s_[pos_] != ')') Fail("Unmatched (", pos_);
    ++pos_;
    Node n{NodeKind::kGroup};
    n.a = number;
    n.kids.push_back(inner);
    return Add(std::move(n));
  }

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
        ByteSet set;
        set.Fill();
        set.Remove('\n');
        set.Remove('\r');
        return SetNode(set);
      }
      case '^':
        ++pos_;
        return AssertNode(flags_.m ? Op::kBolMulti : Op::kBol);
      case '$':
        ++pos_;
        return AssertNode(flags_.m ? Op::kEolMulti : Op::kEol);
      case '*':
      case '+':
      case '?':
      case '{':
        Fail("Quantifier follows nothing", at);
      case '\\': {
        ++pos_;
        if (AtEnd()) Fail("Trailing backslash", at);
        char e = s_[pos_++];
        if (e == 'b') return AssertNode(Op::kWordBoundary);
        if (e == 'B') return AssertNode(Op::kNotWordBoundary);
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
  const std::array<uint8_t, 256>& fold_;
  const ByteSet& word_;
  TRegExpr::Program& prog_;
  int groups_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Code generation

class Emitter {
 public:
  Emitter(const std::vector<Node>& nodes, TRegExpr::Program& prog)
      : nodes_(nodes), prog_(prog), caseless_(prog.caseless) {}

  void Emit(int id) {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kEmpty:
        break;
      case NodeKind::kChar:
        EmitChar(n);
        break;
      case NodeKind::kAny:
        Push({Op::kAny});
        break;
      case NodeKind::kSet:
        Push({Op::kSet, true, n.a});
        break;
      case NodeKind::kAssert:
        Push({static_cast<Op>(n.a)});
        break;
      case NodeKind::kBackref:
        Push({Op::kBackref, n.fold, n.a});
        break;
      case NodeKind::kGroup:
        Push({Op::kOpen, true, n.a});
        Emit(n.kids[0]);
        Push({Op::kClose, true, n.a});
        break;
      case NodeKind::kConcat:
        EmitConcat(n);
        break;
      case NodeKind::kAlt: {
        std::vector<int> jumps;
        for (size_t k = 0; k < n.kids.size(); ++k) {
          int split = -1;
          if (k + 1 < n.kids.size()) split = Push({Op::kSplit});
          if (split >= 0) code()[split].a = Here();
          Emit(n.kids[k]);
          if (k + 1 < n.kids.size()) {
            jumps.push_back(Push({Op::kJmp}));
            code()[split].b = Here();
          }
        }
        for (int j : jumps) code()[j].a = Here();
        break;
      }
      case NodeKind::kRepeat:
        EmitRepeat(n);
        break;
    }
  }

 private:
  std::vector<Inst>& code() { return prog_.code; }
  int Here() const { return static_cast<int>(prog_.code.size()); }
  int Push(Inst i) {
    prog_.code.push_back(i);
    return Here() - 1;
  }

  uint8_t Canon(uint8_t c) const { return prog_.fold[c]; }
  // The byte has another case in the page.
  bool FoldMatters(uint8_t c) const { return caseless_[c]; }

  void EmitChar(const Node& n) {
    uint8_t c = static_cast<uint8_t>(n.a);
    if (n.fold && FoldMatters(c))
      Push({Op::kCharFold, true, Canon(c)});
    else
      Push({Op::kChar, true, c});
  }

  // Runs of plain characters become one string comparison.
  void EmitConcat(const Node& n) {
    size_t k = 0;
    while (k < n.kids.size()) {
      const Node& kid = nodes_[n.kids[k]];
      if (kid.kind != NodeKind::kChar) {
        Emit(n.kids[k++]);
        continue;
      }
      bool fold = kid.fold && FoldMatters(static_cast<uint8_t>(kid.a));
      size_t end = k;
      std::string run;
      while (end < n.kids.size() && nodes_[n.kids[end]].kind == NodeKind::kChar) {
        const Node& ch = nodes_[n.kids[end]];
        uint8_t c = static_cast<uint8_t>(ch.a);
        bool f = ch.fold && FoldMatters(c);
        if (f != fold) break;
        run.push_back(static_cast<char>(fold ? Canon(c) : c));
        ++end;
      }
      if (run.size() == 1) {
        Emit(n.kids[k]);
      } else {
        int offset = static_cast<int>(prog_.literals.size());
        prog_.literals += run;
        Push({fold ? Op::kStrFold : Op::kStr, true, offset, static_cast<int>(run.size())});
      }
      k = end;
    }
  }

  // The set a single-character node matches, or false when the node is not one.
  bool SingleCharSet(const Node& n, int& setIndex) {
    ByteSet set{};
    switch (n.kind) {
      case NodeKind::kSet:
        setIndex = n.a;
        return true;
      case NodeKind::kAny:
        set.Fill();
        break;
      case NodeKind::kChar: {
        uint8_t c = static_cast<uint8_t>(n.a);
        set.Add(c);
        if (n.fold && caseless_[c])
          for (int b = 0; b < 256; ++b)
            if (prog_.fold[b] == prog_.fold[c]) set.Add(static_cast<uint8_t>(b));
        break;
      }
      default:
        return false;
    }
    setIndex = prog_.InternSet(set);
    return true;
  }

  void EmitRepeat(const Node& n) {
    const Node& body = nodes_[n.kids[0]];
    int setIndex;
    if (SingleCharSet(body, setIndex)) {
      Inst i{Op::kRepeatSet, n.greedy, setIndex, n.min, n.max};
      Push(i);
      return;
    }
    if (n.min == 0 && n.max == 1) {
      // x? as a plain choice; the body cannot loop, so no counter is needed.
      int split = Push({Op::kSplit});
      if (n.greedy) {
        code()[split].a = Here();
        Emit(n.kids[0]);
        code()[split].b = Here();
      } else {
        int jmp = -1;
        code()[split].b = Here();
        Emit(n.kids[0]);
        jmp = Push({Op::kJmp});
        code()[split].a = Here();
        code()[jmp].a = Here();
      }
      return;
    }
    int loop = prog_.loops++;
    Push({Op::kLoopInit, true, loop});
    int test = Push({Op::kLoopTest, n.greedy, loop, n.min, n.max});
    code()[test].d = Push({Op::kLoopBody, true, loop});
    Emit(n.kids[0]);
    Push({Op::kLoopInc, true, loop, test});
    code()[test].e = Here();
  }

  const std::vector<Node>& nodes_;
  TRegExpr::Program& prog_;
  const ByteSet& caseless_;
};

// ---------------------------------------------------------------------------------------------
// Start-of-match analysis: which bytes a match can begin with, and a literal prefix.

struct Start {
  ByteSet set{};
  bool nullable = false;  // can match without consuming a character
};

class StartAnalysis {
 public:
  StartAnalysis(const std::vector<Node>& nodes, const TRegExpr::Program& prog)
      : nodes_(nodes), prog_(prog) {}

  Start Of(int id) const {
    const Node& n = nodes_[id];
    Start st;
    switch (n.kind) {
      case NodeKind::kEmpty:
      case NodeKind::kAssert:
        st.nullable = true;
        break;
      case NodeKind::kBackref:
        // Could be anything, even empty.
        st.set.Fill();
        st.nullable = true;
        break;
      case NodeKind::kChar: {
        uint8_t c = static_cast<uint8_t>(n.a);
        st.set.Add(c);
        if (n.fold)
          for (int b = 0; b < 256; ++b)
            if (prog_.fold[b] == prog_.fold[c]) st.set.Add(static_cast<uint8_t>(b));
        break;
      }
      case NodeKind::kAny:
        st.set.Fill();
        break;
      case NodeKind::kSet:
        st.set = prog_.sets[n.a];
        break;
      case NodeKind::kGroup:
        return Of(n.kids[0]);
      case NodeKind::kAlt:
        for (int k : n.kids) {
          Start s = Of(k);
          Merge(st.set, s.set);
          st.nullable = st.nullable || s.nullable;
        }
        break;
      case NodeKind::kConcat:
        st.nullable = true;
        for (int k : n.kids) {
          Start s = Of(k);
          Merge(st.set, s.set);
          if (!s.nullable) {
            st.nullable = false;
            break;
          }
        }
        break;
      case NodeKind::kRepeat: {
        st = Of(n.kids[0]);
        if (n.min == 0) st.nullable = true;
        break;
      }
    }
    return st;
  }

  // True when every match must start at the text's first character.
  bool Anchored(int id) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kAssert:
        return static_cast<Op>(n.a) == Op::kBol;
      case NodeKind::kGroup:
        return Anchored(n.kids[0]);
      case NodeKind::kAlt:
        for (int k : n.kids)
          if (!Anchored(k)) return false;
        return true;
      case NodeKind::kConcat:
        for (int k : n.kids) {
          if (Anchored(k)) return true;
          const Node& kid = nodes_[k];
          // Only zero-width parts may stand before the anchor.
          if (kid.kind != NodeKind::kAssert) return false;
        }
        return false;
      default:
        return false;
    }
  }

  // Case-sensitive literal text every match begins with.
  void Prefix(int id, std::string& out, bool& complete) const {
    const Node& n = nodes_[id];
    switch (n.kind) {
      case NodeKind::kChar:
        if (n.fold) {
          uint8_t c = static_cast<uint8_t>(n.a);
          for (int b = 0; b < 256; ++b)
            if (b != c && prog_.fold[b] == prog_.fold[c]) {
              complete = false;
              return;
            }
        }
        out.push_back(static_cast<char>(n.a));
        return;
      case NodeKind::kGroup:
        Prefix(n.kids[0], out, complete);
        return;
      case NodeKind::kConcat:
        for (int k : n.kids) {
          Prefix(k, out, complete);
          if (!complete) return;
        }
        return;
      default:
        complete = false;
        return;
    }
  }

 private:
  static void Merge(ByteSet& into, const ByteSet& from) { into |= from; }

  const std::vector<Node>& nodes_;
  const TRegExpr::Program& prog_;
};

struct CaseClasses {
  std::array<uint8_t, 256> fold;
  ByteSet caseless;
};

// Case classes of the page: bytes linked by ToUpper or ToLower share one canonical byte.
CaseClasses MakeCaseClasses(const gp::CodePage& page) {
  std::array<int, 256> parent;
  for (int b = 0; b < 256; ++b) parent[b] = b;
  auto find = [&](int b) {
    while (parent[b] != b) b = parent[b] = parent[parent[b]];
    return b;
  };
  auto unite = [&](int x, int y) {
    x = find(x);
    y = find(y);
    if (x != y) parent[std::max(x, y)] = std::min(x, y);
  };
  for (int b = 0; b < 256; ++b) {
    unite(b, page.ToUpper(static_cast<uint8_t>(b)));
    unite(b, page.ToLower(static_cast<uint8_t>(b)));
  }
  CaseClasses classes{};
  std::array<int, 256> members{};
  for (int b = 0; b < 256; ++b) ++members[classes.fold[b] = static_cast<uint8_t>(find(b))];
  for (int b = 0; b < 256; ++b)
    if (members[classes.fold[b]] > 1) classes.caseless.Add(static_cast<uint8_t>(b));
  return classes;
}

// Made once per page: every compile needs them.
const CaseClasses& CaseClassesOf(const gp::CodePage& page) {
  static std::mutex mutex;
  static std::map<int, CaseClasses> pages;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = pages.find(page.Number());
  if (it == pages.end()) it = pages.emplace(page.Number(), MakeCaseClasses(page)).first;
  return it->second;
}

std::string& DefaultWordCharsRef() {
  static std::string chars(TRegExpr::kBaseWordChars);
  return chars;
}

// ---------------------------------------------------------------------------------------------
// The matcher: a loop over the program with an explicit stack of choices and undo records.

// kind: what the entry is; pc: where to resume (for kUndo the register); a: the position (for
// kUndo the old value, for repeats the current end); b: repeats' lowest (greedy) or highest (lazy)
// end.
struct Frame : TRegExpr::Frame {
  enum Kind : int32_t { kChoice, kUndo, kRepeatGreedy, kRepeatLazy };
};

class Matcher {
  using Table = TRegExpr::Program::Table;

 public:
  Matcher(const TRegExpr::Program& prog, std::string_view text, uint64_t budget,
          std::vector<int>& regs, std::vector<TRegExpr::Frame>& stack)
      : p_(prog),
        s_(reinterpret_cast<const uint8_t*>(text.data())),
        n_(static_cast<int>(text.size())),
        budget_(budget),
        regs_(regs),
        stack_(stack) {
    regs_.assign(kLoopRegs + 2 * prog.loops, -1);
  }

  const std::vector<int>& Regs() const { return regs_; }

  bool IsWord(int at) const { return at >= 0 && at < n_ && p_.wordTable[s_[at]]; }

  // Tries a match starting exactly at start; regs_ then hold the entries.
  bool MatchAt(int start) {
    std::fill(regs_.begin(), regs_.end(), -1);
    stack_.clear();
    int pc = 0;
    int pos = start;
    const Inst* code = p_.code.data();
    for (;;) {
      if (++steps_ > budget_) throw ERegExprBudget();
      const Inst& in = code[pc];
      switch (in.op) {
        case Op::kChar:
          if (pos < n_ && s_[pos] == in.a) {
            ++pos;
            ++pc;
            continue;
          }
          break;
        case Op::kCharFold:
          if (pos < n_ && p_.fold[s_[pos]] == in.a) {
            ++pos;
            ++pc;
            continue;
          }
          break;
        case Op::kStr:
          if (n_ - pos >= in.b && std::memcmp(s_ + pos, p_.literals.data() + in.a, in.b) == 0) {
            pos += in.b;
            ++pc;
            continue;
          }
          break;
        case Op::kStrFold: {
          if (n_ - pos < in.b) break;
          const char* lit = p_.literals.data() + in.a;
          int k = 0;
          while (k < in.b && p_.fold[s_[pos + k]] == static_cast<uint8_t>(lit[k])) ++k;
          if (k < in.b) break;
          pos += in.b;
          ++pc;
          continue;
        }
        case Op::kAny:
          if (pos < n_) {
            ++pos;
            ++pc;
            continue;
          }
          break;
        case Op::kSet:
          if (pos < n_ && p_.tables[in.a][s_[pos]]) {
            ++pos;
            ++pc;
            continue;
          }
          break;
        case Op::kBol:
          if (pos == 0) {
            ++pc;
            continue;
          }
          break;
        case Op::kEol:
          if (pos == n_) {
            ++pc;
            continue;
          }
          break;
        case Op::kBolMulti:
          if (pos == 0 || s_[pos - 1] == '\n' ||
              (s_[pos - 1] == '\r' && (pos == n_ || s_[pos] != '\n'))) {
            ++pc;
            continue;
          }
          break;
        case Op::kEolMulti:
          if (pos == n_ || s_[pos] == '\r' ||
              (s_[pos] == '\n' && (pos == 0 || s_[pos - 1] != '\r'))) {
            ++pc;
            continue;
          }
          break;
        case Op::kWordBoundary:
          if (IsWord(pos - 1) != IsWord(pos)) {
            ++pc;
            continue;
          }
          break;
        case Op::kNotWordBoundary:
          if (IsWord(pos - 1) == IsWord(pos)) {
            ++pc;
            continue;
          }
          break;
        case Op::kOpen:
          Set(kCaptureRegs + in.a, pos);
          ++pc;
          continue;
        case Op::kClose:
          Set(2 * in.a, regs_[kCaptureRegs + in.a]);
          Set(2 * in.a + 1, pos);
          ++pc;
          continue;
        case Op::kSplit:
          Push({Frame::kChoice, in.b, pos, 0});
          pc = in.a;
          continue;
        case Op::kJmp:
          pc = in.a;
          continue;
        case Op::kRepeatSet: {
          const Table& set = p_.tables[in.a];
          int limit = in.c == kInfinite || in.c > n_ - pos ? n_ : pos + in.c;
          if (in.greedy) {
            int end = pos;
            while (end < limit && set[s_[end]]) ++end;
            steps_ += static_cast<uint64_t>(end - pos) / 4;
            if (end - pos < in.b) break;
            if (end - pos > in.b) Push({Frame::kRepeatGreedy, pc + 1, end, pos + in.b});
            pos = end;
          } else {
            int need = pos + in.b;
            if (need > n_) break;
            int end = pos;
            while (end < need && set[s_[end]]) ++end;
            if (end < need) break;
            if (end < limit) Push({Frame::kRepeatLazy, pc + 1, end, limit});
            pos = end;
          }
          ++pc;
          continue;
        }
        case Op::kLoopInit:
          Set(kLoopRegs + 2 * in.a, 0);
          ++pc;
          continue;
        case Op::kLoopTest: {
          int count = regs_[kLoopRegs + 2 * in.a];
          if (count < in.b) {
            pc = in.d;
            continue;
          }
          if (count == in.c || (count > 0 && regs_[kLoopRegs + 2 * in.a + 1] == pos)) {
            pc = in.e;
            continue;
          }
          if (in.greedy) {
            Push({Frame::kChoice, in.e, pos, 0});
            pc = in.d;
          } else {
            Push({Frame::kChoice, in.d, pos, 0});
            pc = in.e;
          }
          continue;
        }
        case Op::kLoopBody:
          Set(kLoopRegs + 2 * in.a + 1, pos);
          ++pc;
          continue;
        case Op::kLoopInc:
          Set(kLoopRegs + 2 * in.a, regs_[kLoopRegs + 2 * in.a] + 1);
          pc = in.b;
          continue;
        case Op::kBackref: {
          int from = regs_[2 * in.a], to = regs_[2 * in.a + 1];
          if (from < 0 || to < 0) break;  // a group that took no part matches nothing
          int len = to - from;
          if (n_ - pos < len) break;
          // The comparison runs as long as the group's text; counted like a set's scan, or a
          // few steps could compare for minutes.
          steps_ += static_cast<uint64_t>(len) / 4;
          int k = 0;
          if (in.greedy) {  // fold
            while (k < len && p_.fold[s_[pos + k]] == p_.fold[s_[from + k]]) ++k;
          } else {
            while (k < len && s_[pos + k] == s_[from + k]) ++k;
          }
          if (k < len) break;
          pos += len;
          ++pc;
          continue;
        }
        case Op::kMatch:
          regs_[0] = start;
          regs_[1] = pos;
          return true;
      }
      // Failure: resume at the newest choice, undoing what was done after it.
      for (;;) {
        if (stack_.empty()) return false;
        TRegExpr::Frame& f = stack_.back();
        if (f.kind == Frame::kUndo) {
          regs_[f.pc] = f.a;
          stack_.pop_back();
          continue;
        }
        ++steps_;
        if (f.kind == Frame::kChoice) {
          pc = f.pc;
          pos = f.a;
          stack_.pop_back();
        } else if (f.kind == Frame::kRepeatGreedy) {
          pc = f.pc;
          pos = --f.a;
          if (f.a <= f.b) stack_.pop_back();
        } else {  // kRepeatLazy
          const Table& set = p_.tables[code[f.pc - 1].a];
          if (!set[s_[f.a]]) {
            stack_.pop_back();
            continue;
          }
          pc = f.pc;
          pos = ++f.a;
          if (f.a >= f.b) stack_.pop_back();
        }
        break;
      }
    }
  }

 private:
  void Push(TRegExpr::Frame f) {
    if (stack_.size() >= kMaxStackEntries) throw ERegExprBudget();
    stack_.push_back(f);
  }
  void Set(int reg, int value) {
    Push({Frame::kUndo, reg, regs_[reg], 0});
    regs_[reg] = value;
  }

  const TRegExpr::Program& p_;
  const uint8_t* s_;
  int n_;
  uint64_t budget_;
  uint64_t steps_ = 0;
  std::vector<int>& regs_;
  std::vector<TRegExpr::Frame>& stack_;
};

// Where a match may start: each way of finding candidates tries them from `from` on, earliest
// first, until one matches, and counts in scan.scanned the bytes it passed over.

bool SearchPrefix(Matcher& m, const TRegExpr::Program& prog, std::string_view text, int from,
                  TRegExpr::StartScan& scan) {
  size_t at = static_cast<size_t>(from);
  for (;;) {
    size_t hit = text.find(prog.prefix, at);
    scan.scanned += (hit == std::string_view::npos ? text.size() : hit + 1) - at;
    if (hit == std::string_view::npos) return false;
    if (m.MatchAt(static_cast<int>(hit))) return true;
    at = hit + 1;
  }
}

// Few possible first bytes (the usual emoticon: ":" or ";" or "="): memchr finds each. Where each
// byte occurs next is kept in scan, so that the next search in the same text does not look again
// for a byte that lies beyond its start or nowhere: without that, ":\)|;\)" over a long text
// without ";" would scan the rest of the text once per match.
bool SearchFirstBytes(Matcher& m, const TRegExpr::Program& prog, std::string_view text, int from,
                      TRegExpr::StartScan& scan) {
  using Scan = TRegExpr::StartScan;
  const int k = static_cast<int>(prog.firstBytes.size());
  const int n = static_cast<int>(text.size());
  if (from < scan.from) std::fill(std::begin(scan.next), std::end(scan.next), Scan::kUnknown);
  scan.from = from;
  int at = from;
  for (;;) {
    int best = n;
    for (int j = 0; j < k; ++j) {
      int& next = scan.next[j];
      if (next != -1 && next < at) {
        const void* hit = std::memchr(text.data() + at, prog.firstBytes[j], n - at);
        next = hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - text.data());
        scan.scanned += static_cast<uint64_t>((next < 0 ? n : next + 1) - at);
      }
      if (next >= 0 && next < best) best = next;
    }
    if (best == n) return false;
    if (m.MatchAt(best)) return true;
    at = best + 1;
  }
}

bool SearchFirstTable(Matcher& m, const TRegExpr::Program& prog, std::string_view text, int from,
                      TRegExpr::StartScan& scan) {
  const int n = static_cast<int>(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (int at = from; at < n; ++at) {
    if (!prog.firstTable[s[at]]) continue;
    if (m.MatchAt(at)) {
      scan.scanned += static_cast<uint64_t>(at + 1 - from);
      return true;
    }
  }
  scan.scanned += static_cast<uint64_t>(n - from);
  return false;
}

bool SearchEveryPosition(Matcher& m, std::string_view text, int from, TRegExpr::StartScan& scan) {
  const int n = static_cast<int>(text.size());
  for (int at = from; at <= n; ++at) {
    if (m.MatchAt(at)) {
      scan.scanned += static_cast<uint64_t>(at + 1 - from);
      return true;
    }
  }
  scan.scanned += static_cast<uint64_t>(n + 1 - from);
  return false;
}

}  // namespace

// -----------------------------------------------------------------------------------------------

TRegExpr::TRegExpr() : WordChars(DefaultWordChars()) {
  std::fill(std::begin(startPos_), std::end(startPos_), -1);
  std::fill(std::begin(endPos_), std::end(endPos_), -1);
}

const std::string& TRegExpr::DefaultWordChars() { return DefaultWordCharsRef(); }
void TRegExpr::SetDefaultWordChars(std::string chars) { DefaultWordCharsRef() = std::move(chars); }

std::string gp::WithCodePageLetters(std::string chars, const CodePage& page) {
  for (int b = 32; b <= 255; ++b) {
    char c = static_cast<char>(b);
    if (page.IsAlpha(static_cast<uint8_t>(b)) && chars.find(c) == std::string::npos)
      chars.push_back(c);
  }
  return chars;
}

void ExtendWordChars(const gp::CodePage& page) {
  DefaultWordCharsRef() = gp::WithCodePageLetters(std::move(DefaultWordCharsRef()), page);
}

void TRegExpr::Invalidate() { program_.reset(); }

void TRegExpr::SetExpression(std::string expression) {
  expression_ = std::move(expression);
  Invalidate();
}

void TRegExpr::SetModifierI(bool on) { modI_ = on, Invalidate(); }
void TRegExpr::SetModifierR(bool on) { modR_ = on, Invalidate(); }
void TRegExpr::SetModifierS(bool on) { modS_ = on, Invalidate(); }
void TRegExpr::SetModifierG(bool on) { modG_ = on, Invalidate(); }
void TRegExpr::SetModifierM(bool on) { modM_ = on, Invalidate(); }
void TRegExpr::SetModifierX(bool on) { modX_ = on, Invalidate(); }

void TRegExpr::SetModifierStr(std::string_view modifiers) {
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

std::string TRegExpr::ModifierStr() const {
  const bool f[6] = {modI_, modR_, modS_, modG_, modM_, modX_};
  static constexpr std::string_view kLetters = "irsgmx";
  std::string on, off;
  for (int k = 0; k < 6; ++k) (f[k] ? on : off).push_back(kLetters[k]);
  return off.empty() ? on : on + "-" + off;
}

void TRegExpr::Compile() {
  program_.reset();
  const gp::CodePage& page = gp::ActiveCodePage();
  if (expression_.empty()) throw ERegExpr("No expression", 0);
  auto prog = std::make_shared<Program>();
  const CaseClasses& classes = CaseClassesOf(page);
  prog->fold = classes.fold;
  prog->caseless = classes.caseless;
  for (char c : WordChars) prog->word.Add(static_cast<uint8_t>(c));
  Parser parser(expression_, Flags{modI_, modR_, modS_, modG_, modM_, modX_}, prog->fold,
                prog->word, *prog);
  int root = parser.ParseAll();
  Emitter emitter(parser.nodes, *prog);
  emitter.Emit(root);
  prog->code.push_back({Op::kMatch});

  StartAnalysis analysis(parser.nodes, *prog);
  Start st = analysis.Of(root);
  prog->firstKnown = !st.nullable;
  prog->first = st.set;
  if (prog->firstKnown) {
    for (int b = 0; b < 256 && prog->firstBytes.size() <= kMaxFirstBytes; ++b)
      if (st.set[static_cast<uint8_t>(b)]) prog->firstBytes.push_back(static_cast<uint8_t>(b));
    if (prog->firstBytes.size() > kMaxFirstBytes) prog->firstBytes.clear();
  }
  prog->anchored = analysis.Anchored(root);
  bool complete = true;
  analysis.Prefix(root, prog->prefix, complete);

  auto table = [](const ByteSet& set) {
    Program::Table t;
    set.ToTable(t.data());
    return t;
  };
  prog->setIndex.clear();
  prog->tables.reserve(prog->sets.size());
  for (const ByteSet& set : prog->sets) prog->tables.push_back(table(set));
  prog->wordTable = table(prog->word);
  prog->firstTable = table(prog->first);

  program_ = std::move(prog);
  // What was learned about the text was for the old program's first bytes.
  std::fill(std::begin(scan_.next), std::end(scan_.next), StartScan::kUnknown);
  compiledWordChars_ = WordChars;
  compiledCodePage_ = page.Number();
}

bool TRegExpr::Exec(std::string_view input) {
  // Positions are ints, as the callers count them.
  if (input.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 1))
    throw ERegExpr("Text too long", -1);
  input_.assign(input.data(), input.size());
  scan_ = StartScan{};
  return Search(0);
}

bool TRegExpr::ExecNext() {
  if (!matched_) return false;
  size_t from = static_cast<size_t>(endPos_[0]);
  if (endPos_[0] == startPos_[0]) ++from;
  if (from > input_.size()) {
    matched_ = false;
    subExprMatchCount_ = 0;
    std::fill(std::begin(startPos_), std::end(startPos_), -1);
    std::fill(std::begin(endPos_), std::end(endPos_), -1);
    return false;
  }
  return Search(from);
}

bool TRegExpr::Search(size_t from) {
  // A compile error is no search: a fresh engine still reports that it has not searched yet.
  const int countBefore = subExprMatchCount_;
  matched_ = false;
  subExprMatchCount_ = 0;
  std::fill(std::begin(startPos_), std::end(startPos_), -1);
  std::fill(std::begin(endPos_), std::end(endPos_), -1);
  if (!program_ || compiledWordChars_ != WordChars ||
      compiledCodePage_ != gp::ActiveCodePage().Number()) {
    try {
      Compile();
    } catch (const ERegExpr&) {
      if (countBefore < 0) subExprMatchCount_ = -1;
      throw;
    }
  }
  const Program& prog = *program_;

  // The engine family finds nothing in an empty text, not even an empty match.
  if (input_.empty()) return false;

  // A pathological search may have grown the stack to megabytes; do not keep that around.
  struct Trim {
    std::vector<TRegExpr::Frame>& stack;
    ~Trim() {
      if (stack.capacity() > (1u << 16)) std::vector<TRegExpr::Frame>().swap(stack);
    }
  } trim{stack_};
  Matcher m(prog, input_, stepBudget_, regs_, stack_);
  const int start = static_cast<int>(from);
  bool found = false;
  if (prog.anchored)
    found = start == 0 && m.MatchAt(0);
  else if (prog.prefix.size() >= 2)
    found = SearchPrefix(m, prog, input_, start, scan_);
  else if (prog.firstKnown && !prog.firstBytes.empty())
    found = SearchFirstBytes(m, prog, input_, start, scan_);
  else if (prog.firstKnown)
    found = SearchFirstTable(m, prog, input_, start, scan_);
  else
    found = SearchEveryPosition(m, input_, start, scan_);
  if (!found) return false;

  const std::vector<int>& regs = m.Regs();
  for (int i = 0; i <= kMaxSubExpr; ++i) {
    if (regs[2 * i] >= 0 && regs[2 * i + 1] >= 0) {
      startPos_[i] = regs[2 * i];
      endPos_[i] = regs[2 * i + 1];
      if (i > 0) subExprMatchCount_ = i;
    }
  }
  matched_ = true;
  return true;
}

int TRegExpr::MatchPos(int i) const {
  if (!matched_ || i < 0 || i > kMaxSubExpr || startPos_[i] < 0) return -1;
  return startPos_[i] + 1;
}

int TRegExpr::MatchLen(int i) const {
  if (!matched_ || i < 0 || i > kMaxSubExpr || startPos_[i] < 0) return -1;
  return endPos_[i] - startPos_[i];
}

std::string TRegExpr::Match(int i) const {
  if (MatchPos(i) < 0) return {};
  return input_.substr(static_cast<size_t>(startPos_[i]),
                       static_cast<size_t>(endPos_[i] - startPos_[i]));
}
