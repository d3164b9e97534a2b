// Base64 decoding sixteen characters at a time where the processor has 16-byte vectors (SSE2,
// always there on x86-64); elsewhere nothing is decoded here and the caller's scalar loop does
// all of it. Only blocks made wholly of the 64 alphabet characters are decoded: a block holding
// anything else ("=", a line break, a stray byte) stops the run, so every lenient rule stays with
// the scalar code.
#pragma once

#include <cstddef>
#include <cstring>

// GCC and Clang say __SSE2__; MSVC says which processor it builds for.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define GP_BASE64_BLOCKS 1
#include <emmintrin.h>
#else
#define GP_BASE64_BLOCKS 0
#endif

namespace gp::base64_blocks {

#if GP_BASE64_BLOCKS

namespace detail {

// Lanes of c from lo to hi: one biased signed compare instead of two.
inline __m128i InRange(__m128i c, unsigned char lo, unsigned char hi) {
  const __m128i biased = _mm_add_epi8(c, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
  return _mm_cmplt_epi8(biased, _mm_set1_epi8(static_cast<char>(hi - lo + 1 - 0x80)));
}

// Twelve bytes from sixteen alphabet characters; false, writing nothing, when one is not.
inline bool DecodeBlock(const unsigned char* in, unsigned char* out) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i upper = InRange(c, 'A', 'Z');
  const __m128i lower = InRange(c, 'a', 'z');
  const __m128i digit = InRange(c, '0', '9');
  const __m128i plus = _mm_cmpeq_epi8(c, _mm_set1_epi8('+'));
  const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
  const __m128i clean =
      _mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, _mm_or_si128(plus, slash)));
  if (_mm_movemask_epi8(clean) != 0xFFFF) return false;

  // Each character plus the distance from it to its 6-bit value.
  const __m128i offset =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-'A')),
                                _mm_and_si128(lower, _mm_set1_epi8(26 - 'a'))),
                   _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(52 - '0')),
                                _mm_or_si128(_mm_and_si128(plus, _mm_set1_epi8(62 - '+')),
                                             _mm_and_si128(slash, _mm_set1_epi8(63 - '/')))));
  const __m128i sextets = _mm_add_epi8(c, offset);

  // Pairs of values into 12 bits, then pairs of those into each group's 24 bits (first byte
  // highest).
  const __m128i pairs =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(sextets, _mm_set1_epi16(0x00FF)), 6),
                   _mm_srli_epi16(sextets, 8));
  const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));

  // Byte order reversed in each group (swap the bytes of each half, then the halves), leaving the
  // three bytes in memory order after a zero byte.
  const __m128i swapped = _mm_or_si128(_mm_slli_epi16(groups, 8), _mm_srli_epi16(groups, 8));
  const __m128i ordered = _mm_shufflehi_epi16(_mm_shufflelo_epi16(swapped, 0xB1), 0xB1);

  // The zero bytes squeezed out: six bytes in each half, then the halves joined.
  const __m128i halves = _mm_or_si128(
      _mm_and_si128(_mm_srli_epi64(ordered, 8), _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF)),
      _mm_and_si128(_mm_srli_epi64(ordered, 16),
                    _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000u), 0x0000FFFF,
                                  static_cast<int>(0xFF000000u))));
  const __m128i bytes =
      _mm_or_si128(_mm_and_si128(halves, _mm_set_epi32(0, 0, 0x0000FFFF, -1)),
                   _mm_and_si128(_mm_srli_si128(halves, 2),
                                 _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000u), 0)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
  std::memcpy(out + 8, &last, 4);
  return true;
}

}  // namespace detail

// Decodes whole blocks of sixteen alphabet characters from the start of in (n characters),
// writing three bytes for every four characters at out and advancing it; gives how many
// characters it decoded, a multiple of 16.
inline std::size_t DecodeCleanBlocks(const unsigned char* in, std::size_t n, unsigned char*& out) {
  std::size_t i = 0;
  for (; i + 16 <= n && detail::DecodeBlock(in + i, out); i += 16) out += 12;
  return i;
}

#else

inline std::size_t DecodeCleanBlocks(const unsigned char*, std::size_t, unsigned char*&) {
  return 0;
}

#endif

}  // namespace gp::base64_blocks
