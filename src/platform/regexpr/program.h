#pragma once

// The compiled form of an expression, which the parser, the emitter, the start analysis and the
// matcher share: byte sets, the instructions, and the program that holds them with the tables the
// matcher reads.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/regexpr/byte_set.h"
#include "platform/regexpr/literal_forms.h"
#include "platform/regexpr/reg_expr.h"

namespace gp::regexpr {

// The upper bound of a repeat that has none.
constexpr int kInfinite = std::numeric_limits<int>::max();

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

// The zero-width condition an instruction tests; none for any other instruction.
inline std::optional<Anchor> AnchorOf(Op op) {
  switch (op) {
    case Op::kBol:
      return Anchor::kTextStart;
    case Op::kEol:
      return Anchor::kTextEnd;
    case Op::kBolMulti:
      return Anchor::kLineStart;
    case Op::kEolMulti:
      return Anchor::kLineEnd;
    case Op::kWordBoundary:
      return Anchor::kWordBoundary;
    case Op::kNotWordBoundary:
      return Anchor::kNotWordBoundary;
    default:
      return std::nullopt;
  }
}

struct Inst {
  Op op;
  bool greedy = true;
  int a = 0, b = 0, c = 0, d = 0, e = 0;
};

}  // namespace gp::regexpr

struct RegExpr::Program {
  using Table = std::array<bool, 256>;
  std::vector<gp::regexpr::Inst> code;
  std::vector<gp::regexpr::ByteSet> sets;
  std::string literals;
  std::array<uint8_t, 256> fold{};  // canonical member of each byte's case class
  gp::regexpr::ByteSet caseless{};  // bytes whose case class has other members
  gp::regexpr::ByteSet word{};
  int loops = 0;
  bool anchored = false;    // every match starts at the text's first character
  bool firstKnown = false;  // first holds every byte a match can start with
  gp::regexpr::ByteSet first{};
  // The sets as byte tables, which the matcher reads fastest.
  std::vector<Table> tables;
  Table wordTable{};
  Table firstTable{};
  std::vector<uint8_t> firstBytes;  // the members of first when there are few of them
  std::string prefix;  // literal every match starts with (case-sensitive), may be empty
  // Sets of which every match holds at least one byte each (the rarest few); a text without one
  // cannot match, however the backtracking would go.
  std::vector<gp::regexpr::ByteSet> required;
  std::vector<Table> requiredTables;
  // The whole expression as fixed texts, when it is one (see literal_forms.h); else empty.
  std::vector<gp::regexpr::LiteralForm> literalForms;

  // While compiling: the index of each distinct set, so that repeated classes share one table.
  std::unordered_map<std::string, int> setIndex;
  int InternSet(const gp::regexpr::ByteSet& set) {
    std::string key(reinterpret_cast<const char*>(&set), sizeof set);
    auto [it, added] = setIndex.emplace(std::move(key), static_cast<int>(sets.size()));
    if (added) sets.push_back(set);
    return it->second;
  }
};
