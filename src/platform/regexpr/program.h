#pragma once

// The compiled form of an expression, which the parser, the emitter, the start analysis and the
// matcher share: byte sets, the instructions, and the program that holds them with the tables the
// matcher reads.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/regexpr/reg_expr.h"

namespace gp::regexpr {

// The upper bound of a repeat that has none.
constexpr int kInfinite = std::numeric_limits<int>::max();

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

  // While compiling: the index of each distinct set, so that repeated classes share one table.
  std::unordered_map<std::string, int> setIndex;
  int InternSet(const gp::regexpr::ByteSet& set) {
    std::string key(reinterpret_cast<const char*>(&set), sizeof set);
    auto [it, added] = setIndex.emplace(std::move(key), static_cast<int>(sets.size()));
    if (added) sets.push_back(set);
    return it->second;
  }
};
