#pragma once
// Numbers stored least significant byte first, as every field of BMP files and image-list
// streams is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gp::little_endian {

// The number at `at`; the caller has checked that its bytes are there.
inline uint16_t Read16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                               (static_cast<uint8_t>(b[at + 1]) << 8));
}
inline uint32_t Read32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(Read16(b, at)) | (static_cast<uint32_t>(Read16(b, at + 2)) << 16);
}

inline void Append16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 255));
  s.push_back(static_cast<char>((v >> 8) & 255));
}
inline void Append32(std::string& s, uint32_t v) {
  Append16(s, v & 0xFFFF);
  Append16(s, v >> 16);
}

}  // namespace gp::little_endian
