/*
 * Encodes and decodes UTF-8 one scalar value at a time. Next rejects ill-formed input by narrowing
 * the range of the first continuation byte according to the lead byte, and IsValid simply runs it
 * over the whole text.
 */
#include "platform/codepage/utf8.h"

#include <cstdint>

namespace gp::utf8 {

// U+20AC takes the three-byte branch and gives E2 82 AC. Surrogates and values past U+10FFFF are
// not checked here.
void Append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char32_t Next(std::string_view text, std::size_t& pos) {
  // The caller must make sure pos is inside the text. The lead is consumed even when it is bad, so
  // loops over Next advance.
  const auto lead = static_cast<std::uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t code;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kInvalid;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return kInvalid;
    const auto next = static_cast<std::uint8_t>(text[pos]);
    if (next < lo || next > hi) return kInvalid;
    // Only the first continuation byte has a narrowed range; later ones may be anything in
    // 0x80..0xBF.
    lo = 0x80;
    hi = 0xBF;
    code = (code << 6) | (next & 0x3F);
    ++pos;
  }
  return code;
}

bool IsValid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (Next(text, pos) == kInvalid) return false;
  }
  return true;
}

}  // namespace gp::utf8
