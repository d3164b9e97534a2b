/*
 * Converts theme text between UTF-8, Latin-1 and a package's code page, and makes file names from
 * record names. Validation and the exact conversion both walk the text with DecodeAt, which
 * reports a malformed sequence as length 0, so a caller must test the length before stepping on.
 */
#include "themes/theme_text.h"

#include "platform/codepage/code_page.h"

namespace gp {
namespace {

// The code point starting at text[i] and its length; length 0 for a malformed sequence.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 0;
};

// Needs i inside the text. The lead byte gives the length and the first bits, and each following
// byte adds six more: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
Utf8Char DecodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  // The smallest value that needs this many bytes; anything below it is an overlong form, such as
  // C0 80 for 0.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  // Checked before the following bytes are read, so a sequence cut off at the end isn't read past
  // the text.
  if (i + length > text.size()) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not UTF-8.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeAt(text, i);
    if (c.length == 0) return false;
    i += c.length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      // Latin-1 values equal their code points, so two bytes are enough: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string Utf8OrLatin1(std::string_view text) {
  // Decided for the text as a whole: one malformed byte makes every byte Latin-1.
  return IsValidUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

std::string_view TrimmedText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  // A view into the caller's text, valid only as long as that text.
  return text.substr(first, last - first + 1);
}

std::optional<std::string> ExactlyInCodePage(const CodePage& page, std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeAt(utf8, i);
    if (c.length == 0) return std::nullopt;
    // A negative result means the page has no such character; otherwise each character becomes one
    // byte.
    const int byte = page.FromUnicode(c.code);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    i += c.length;
  }
  return out;
}

// Different names can give the same stem: ":)" and ";)" both become "__". The result is pure
// ASCII, so the cut at 60 never splits a character. Dots are stripped after the cut, which may
// itself leave one at the end.
std::string PictureFileStem(std::string_view utf8Name) {
  constexpr std::size_t kMaxStem = 60;
  std::string stem;
  for (char ch : TrimmedText(utf8Name)) {
    if (stem.size() == kMaxStem) break;
    const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
    // A multi-byte character becomes one "_", not one per byte.
    if (!kept && (static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;
    stem += kept ? ch : '_';
  }
  // A trailing dot would be lost on Windows, a leading one hides the file.
  while (!stem.empty() && stem.back() == '.') stem.pop_back();
  if (!stem.empty() && stem.front() == '.') stem.front() = '_';
  return stem.empty() ? "emoticon" : stem;
}

}  // namespace gp
