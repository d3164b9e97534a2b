#include "storage/base64.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kPad = 0xFE;

struct DecodeTables {
  std::uint8_t value[256];  // 6-bit value, kPad for "=", kInvalid otherwise
  // The 6-bit value of a character already shifted into its place of a 24-bit group; characters
  // outside the alphabet set bit 31, so one OR of four lookups tells whether a group is clean.
  std::uint32_t shifted[4][256];
  constexpr DecodeTables() : value(), shifted() {
    for (int c = 0; c < 256; ++c) value[c] = kInvalid;
    for (int i = 0; i < 64; ++i)
      value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    value[static_cast<unsigned char>('=')] = kPad;
    for (int c = 0; c < 256; ++c) {
      const std::uint32_t v = value[c];
      for (int k = 0; k < 4; ++k) shifted[k][c] = v < 64 ? v << (18 - 6 * k) : 0x80000000u;
    }
  }
};
constexpr DecodeTables kTables;

// Two characters for every 12-bit value, so the encoder does one lookup per half group.
struct EncodeTable {
  char pair[4096][2];
  constexpr EncodeTable() : pair() {
    for (int i = 0; i < 4096; ++i) {
      pair[i][0] = kAlphabet[i >> 6];
      pair[i][1] = kAlphabet[i & 63];
    }
  }
};
constexpr EncodeTable kEncode;

bool InAlphabet(unsigned char c) { return kTables.value[c] < 64; }

}  // namespace

int Base64::Encode(std::string_view bytes, std::string& text) const {
  text.clear();
  const std::size_t n = bytes.size();
  if (n == 0) return kOk;
  text.resize((n + 2) / 3 * 4);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* out = text.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t group =
        (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    std::memcpy(out, kEncode.pair[group >> 12], 2);
    std::memcpy(out + 2, kEncode.pair[group & 0xFFF], 2);
    out += 4;
  }
  if (n - i == 2) {
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8);
    out[0] = kAlphabet[group >> 18];
    out[1] = kAlphabet[(group >> 12) & 63];
    out[2] = kAlphabet[(group >> 6) & 63];
    out[3] = '=';
  } else if (n - i == 1) {
    const std::uint32_t group = std::uint32_t{in[i]} << 16;
    out[0] = kAlphabet[group >> 18];
    out[1] = kAlphabet[(group >> 12) & 63];
    out[2] = '=';
    out[3] = '=';
  }
  return kOk;
}

std::string Base64::StripInvalid(std::string_view text) {
  std::string out;
  out.resize(text.size());
  char* o = out.data();
  for (const char c : text) {
    *o = c;
    o += kTables.value[static_cast<unsigned char>(c)] != kInvalid;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

namespace {

// Decodes the groups of a text whose length is a multiple of 4, with every rule on padding and
// invalid characters; out receives the bytes up to a fault.
int DecodeGroups(const unsigned char* in, std::size_t n, unsigned char*& out) {
  // Runs over the last group or two of a clean text, or over the rest of a damaged one.
  for (std::size_t i = 0; i < n; i += 4) {
    const unsigned char c1 = in[i], c2 = in[i + 1], c3 = in[i + 2], c4 = in[i + 3];
    if (!InAlphabet(c1) || !InAlphabet(c2)) return Base64::kInvalidCharacter;
    const unsigned w1 = kTables.value[c1], w2 = kTables.value[c2];
    *out++ = static_cast<unsigned char>(w1 << 2 | w2 >> 4);
    if (c3 == '=') {
      if (i + 2 != n - 2) return Base64::kMisplacedPadding;
      if (c4 != '=') return Base64::kBadPadding;
      return Base64::kOk;
    }
    if (!InAlphabet(c3)) return Base64::kInvalidCharacter;
    const unsigned w3 = kTables.value[c3];
    *out++ = static_cast<unsigned char>(w2 << 4 | w3 >> 2);
    if (c4 == '=') {
      if (i + 3 != n - 1) return Base64::kMisplacedPadding;
      return Base64::kOk;
    }
    if (!InAlphabet(c4)) return Base64::kInvalidCharacter;
    *out++ = static_cast<unsigned char>(w3 << 6 | kTables.value[c4]);
  }
  return Base64::kOk;
}

// The fast path: whole groups of four alphabet characters, which is all of a clean text but a
// padded last group. Stops at the first group holding anything else ("=", a line break, ...) and
// returns how many characters it decoded.
std::size_t DecodeCleanGroups(const unsigned char* in, std::size_t n, unsigned char*& outRef) {
  // A local pointer: stores through a char pointer could alias the referenced one otherwise.
  unsigned char* out = outRef;
  std::size_t i = 0;
  while (i + 4 <= n) {
    const std::uint32_t group = kTables.shifted[0][in[i]] | kTables.shifted[1][in[i + 1]] |
                                kTables.shifted[2][in[i + 2]] | kTables.shifted[3][in[i + 3]];
    if (group & 0x80000000u) break;
    out[0] = static_cast<unsigned char>(group >> 16);
    out[1] = static_cast<unsigned char>(group >> 8);
    out[2] = static_cast<unsigned char>(group);
    out += 3;
    i += 4;
  }
  outRef = out;
  return i;
}

}  // namespace

int Base64::Decode(std::string_view text, std::string& bytes) const {
  bytes.resize(MaxDecodedSize(text.size()));
  std::size_t size = 0;
  const int code = Decode(text, bytes.data(), size);
  bytes.resize(size);
  return code;
}

int Base64::Decode(std::string_view text, char* bytes, std::size_t& size) const {
  size = 0;
  if (text.empty()) return kOk;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (!IgnoreInvalid && n % 4 != 0) return kBadLength;

  auto* const outStart = reinterpret_cast<unsigned char*>(bytes);
  unsigned char* out = outStart;

  const std::size_t i = DecodeCleanGroups(in, n, out);
  int code;
  if (i == n) {
    code = kOk;
  } else if (!IgnoreInvalid) {
    code = DecodeGroups(in + i, n - i, out);
  } else {
    // What is left is decoded as if the characters outside the alphabet had never been there.
    const std::string rest = StripInvalid(text.substr(i));
    const std::size_t total = i + rest.size();
    if (total == 0) {
      code = kOk;
    } else if (total % 4 != 0) {
      return kBadLength;
    } else {
      const auto* tail = reinterpret_cast<const unsigned char*>(rest.data());
      const std::size_t done = DecodeCleanGroups(tail, rest.size(), out);
      code = DecodeGroups(tail + done, rest.size() - done, out);
    }
  }
  size = static_cast<std::size_t>(out - outStart);
  return code;
}
