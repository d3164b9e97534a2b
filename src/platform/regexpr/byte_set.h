#pragma once

// A set of bytes, 32 bytes wide, so that the many set operations of compiling stay cheap; also
// what a search is told about the bytes a text holds.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace gp::regexpr {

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
  bool Intersects(const ByteSet& o) const {
    return ((w_[0] & o.w_[0]) | (w_[1] & o.w_[1]) | (w_[2] & o.w_[2]) | (w_[3] & o.w_[3])) != 0;
  }
  int Count() const {
    return std::popcount(w_[0]) + std::popcount(w_[1]) + std::popcount(w_[2]) +
           std::popcount(w_[3]);
  }
  bool operator==(const ByteSet& o) const = default;

 private:
  uint64_t w_[4] = {0, 0, 0, 0};
};

}  // namespace gp::regexpr
