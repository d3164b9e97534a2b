/*
 * Converts and cleans text between theme lists, code pages and file names. Lists in unknown
 * encodings are brought to UTF-8, codes go to code-page bytes only if nothing is lost, and record
 * names are reduced to plain ASCII file stems.
 */
#include "themes/theme_text.h"

#include "platform/codepage/code_page.h"
#include "platform/codepage/utf8.h"

namespace gp {

bool IsValidUtf8(std::string_view text) { return utf8::IsValid(text); }

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  // Only a lower bound: bytes from 0x80 up take two bytes each in UTF-8.
  out.reserve(text.size());
  // Latin-1's bytes are the first 256 code points.
  for (char ch : text) utf8::Append(out, static_cast<unsigned char>(ch));
  return out;
}

std::string Utf8OrLatin1(std::string_view text) {
  // Decides for the text as a whole, so a single invalid byte makes every byte Latin-1, including
  // sequences that would be valid UTF-8.
  return IsValidUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

std::string_view TrimmedText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::optional<std::string> ExactlyInCodePage(const CodePage& page, std::string_view text) {
  std::string out;
  // utf8::Next moves pos forward. Empty text gives an empty string, which is not the same as
  // nothing.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t code = utf8::Next(text, pos);
    const int byte = code == utf8::kInvalid ? -1 : page.FromUnicode(code);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

std::string PictureFileStem(std::string_view utf8Name) {
  constexpr std::size_t kMaxStem = 60;
  std::string stem;
  for (char ch : TrimmedText(utf8Name)) {
    // Counts bytes written, all of them ASCII, so the cut cannot split a character.
    if (stem.size() == kMaxStem) break;
    const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
    // A multi-byte character becomes one "_", not one per byte.
    if (!kept && (static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;
    // For example, ":-)" becomes "_-_".
    stem += kept ? ch : '_';
  }
  // A trailing dot would be lost on Windows, a leading one hides the file.
  while (!stem.empty() && stem.back() == '.') stem.pop_back();
  if (!stem.empty() && stem.front() == '.') stem.front() = '_';
  // A name made only of dots has lost them all by now and also ends up here.
  return stem.empty() ? "emoticon" : stem;
}

}  // namespace gp
