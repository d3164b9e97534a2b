#include "platform/regexpr/matcher.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace gp::regexpr {
namespace {

// Registers: start and end of each entry, then where each open group started (an entry changes
// only when its group closes, so a backreference inside the group sees the previous iteration's
// text), then two per counted loop.
constexpr int kCaptureRegs = 2 * (RegExpr::kMaxSubExpr + 1);
constexpr int kOpenRegs = RegExpr::kMaxSubExpr + 1;
constexpr int kLoopRegs = kCaptureRegs + kOpenRegs;
// The backtracking stack lives on the heap; past this many entries a search gives up rather than
// eat the machine's memory (each entry is 16 bytes).
constexpr size_t kMaxStackEntries = 8u << 20;

// kind: what the entry is; pc: where to resume (for kUndo the register); a: the position (for
// kUndo the old value, for repeats the current end); b: repeats' lowest (greedy) or highest (lazy)
// end.
struct Frame : RegExpr::Frame {
  enum Kind : int32_t { kChoice, kUndo, kRepeatGreedy, kRepeatLazy };
};

class Matcher {
  using Table = RegExpr::Program::Table;

 public:
  Matcher(const RegExpr::Program& prog, std::string_view text, uint64_t budget, uint64_t& steps,
          std::vector<int>& regs, std::vector<RegExpr::Frame>& stack)
      : p_(prog),
        text_(text),
        s_(reinterpret_cast<const uint8_t*>(text.data())),
        n_(static_cast<int>(text.size())),
        budget_(budget),
        steps_(steps),
        regs_(regs),
        stack_(stack) {
    regs_.assign(kLoopRegs + 2 * prog.loops, -1);
  }

  const std::vector<int>& Regs() const { return regs_; }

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
        case Op::kEol:
        case Op::kBolMulti:
        case Op::kEolMulti:
        case Op::kWordBoundary:
        case Op::kNotWordBoundary:
          if (AnchorHolds(*AnchorOf(in.op), text_, pos, p_.wordTable.data())) {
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
        RegExpr::Frame& f = stack_.back();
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
  void Push(RegExpr::Frame f) {
    if (stack_.size() >= kMaxStackEntries) throw ERegExprBudget();
    stack_.push_back(f);
  }
  void Set(int reg, int value) {
    Push({Frame::kUndo, reg, regs_[reg], 0});
    regs_[reg] = value;
  }

  const RegExpr::Program& p_;
  std::string_view text_;
  const uint8_t* s_;
  int n_;
  uint64_t budget_;
  uint64_t& steps_;
  std::vector<int>& regs_;
  std::vector<RegExpr::Frame>& stack_;
};

// Whether each of the program's required sets has a byte at or after from; what was found is
// kept in scan like the first bytes. This is what ends "(a+)+b" over a text without "b" before it
// starts backtracking.
bool RequiredPresent(const RegExpr::Program& prog, std::string_view text, int from,
                     RegExpr::StartScan& scan) {
  const int n = static_cast<int>(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t j = 0; j < prog.required.size(); ++j) {
    int& next = scan.required[j];
    if (next == -1) return false;
    if (next >= from) continue;
    if (prog.required[j].Count() == 1) {
      int b = 0;
      while (!prog.requiredTables[j][static_cast<uint8_t>(b)]) ++b;
      const void* hit = std::memchr(text.data() + from, b, static_cast<size_t>(n - from));
      next = hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - text.data());
    } else {
      const RegExpr::Program::Table& table = prog.requiredTables[j];
      next = from;
      while (next < n && !table[s[next]]) ++next;
      if (next == n) next = -1;
    }
    scan.scanned += static_cast<uint64_t>((next < 0 ? n : next + 1) - from);
    if (next == -1) return false;
  }
  return true;
}

// A match tried at `at`: 1 when it matches, 0 when not, -1 when no match can start there or later
// because a required byte is gone.
int Attempt(Matcher& m, const RegExpr::Program& prog, std::string_view text, int at,
            RegExpr::StartScan& scan) {
  if (!RequiredPresent(prog, text, at, scan)) return -1;
  return m.MatchAt(at) ? 1 : 0;
}

// Where a match may start: each way of finding candidates tries them from `from` on, earliest
// first, until one matches, and counts in scan.scanned the bytes it passed over.

bool SearchPrefix(Matcher& m, const RegExpr::Program& prog, std::string_view text, int from,
                  RegExpr::StartScan& scan) {
  size_t at = static_cast<size_t>(from);
  for (;;) {
    size_t hit = text.find(prog.prefix, at);
    scan.scanned += (hit == std::string_view::npos ? text.size() : hit + 1) - at;
    if (hit == std::string_view::npos) return false;
    const int tried = Attempt(m, prog, text, static_cast<int>(hit), scan);
    if (tried != 0) return tried > 0;
    at = hit + 1;
  }
}

// Few possible first bytes (the usual emoticon: ":" or ";" or "="): memchr finds each. Where each
// byte occurs next is kept in scan, so that the next search in the same text does not look again
// for a byte that lies beyond its start or nowhere: without that, ":\)|;\)" over a long text
// without ";" would scan the rest of the text once per match.
bool SearchFirstBytes(Matcher& m, const RegExpr::Program& prog, std::string_view text, int from,
                      RegExpr::StartScan& scan) {
  const int k = static_cast<int>(prog.firstBytes.size());
  const int n = static_cast<int>(text.size());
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
    const int tried = Attempt(m, prog, text, best, scan);
    if (tried != 0) return tried > 0;
    at = best + 1;
  }
}

bool SearchFirstTable(Matcher& m, const RegExpr::Program& prog, std::string_view text, int from,
                      RegExpr::StartScan& scan) {
  const int n = static_cast<int>(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  for (int at = from; at < n; ++at) {
    if (!prog.firstTable[s[at]]) continue;
    const int tried = Attempt(m, prog, text, at, scan);
    if (tried != 0) {
      scan.scanned += static_cast<uint64_t>(at + 1 - from);
      return tried > 0;
    }
  }
  scan.scanned += static_cast<uint64_t>(n - from);
  return false;
}

bool SearchEveryPosition(Matcher& m, const RegExpr::Program& prog, std::string_view text, int from,
                         RegExpr::StartScan& scan) {
  const int n = static_cast<int>(text.size());
  for (int at = from; at <= n; ++at) {
    const int tried = Attempt(m, prog, text, at, scan);
    if (tried != 0) {
      scan.scanned += static_cast<uint64_t>(at + 1 - from);
      return tried > 0;
    }
  }
  scan.scanned += static_cast<uint64_t>(n + 1 - from);
  return false;
}

}  // namespace

bool FindMatch(const RegExpr::Program& prog, std::string_view text, int from, uint64_t budget,
               uint64_t& steps, std::vector<int>& regs, std::vector<RegExpr::Frame>& stack,
               RegExpr::StartScan& scan) {
  steps = 0;
  using Scan = RegExpr::StartScan;
  if (from < scan.from) {
    std::fill(std::begin(scan.next), std::end(scan.next), Scan::kUnknown);
    std::fill(std::begin(scan.required), std::end(scan.required), Scan::kUnknown);
  }
  scan.from = from;
  Matcher m(prog, text, budget, steps, regs, stack);
  if (prog.anchored) return from == 0 && Attempt(m, prog, text, 0, scan) > 0;
  if (prog.prefix.size() >= 2) return SearchPrefix(m, prog, text, from, scan);
  if (prog.firstKnown && !prog.firstBytes.empty())
    return SearchFirstBytes(m, prog, text, from, scan);
  if (prog.firstKnown) return SearchFirstTable(m, prog, text, from, scan);
  return SearchEveryPosition(m, prog, text, from, scan);
}

}  // namespace gp::regexpr
