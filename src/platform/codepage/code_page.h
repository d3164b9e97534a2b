#pragma once

// Windows single-byte ANSI code pages (874, 1250-1258). Package text is stored as bytes in one of
// these; the program converts to Unicode only where text meets the user (widgets, the terminal),
// and the expression engine asks the active page which bytes are letters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

class CodePage {
 public:
  // nullptr when the number is not one of Supported().
  static const CodePage* Find(int number);
  // Ascending: 874, 1250, 1251, ..., 1258.
  static const std::vector<int>& Supported();

  int Number() const { return number_; }
  // For example "Windows-1251 (Cyrillic)".
  std::string Name() const;

  // Bytes the page leaves undefined in 0x80..0x9F map, as Windows maps them, to the C1 control of
  // the same value; the few holes above 0x9F (in 874, 1253, 1255 and 1257) map to the private-use
  // U+F800 + byte. Either way every byte survives a round trip through Unicode.
  char32_t ToUnicode(uint8_t byte) const;
  std::string ToUtf8(std::string_view bytes) const;
  // Characters the page cannot hold become "?"; ill-formed UTF-8 sequences too, one "?" each.
  std::string FromUtf8(std::string_view utf8) const;
  // The byte that holds c, or -1 when the page has none.
  int FromUnicode(char32_t c) const;

  // The stand-in for IsCharAlphaA: the mapped character is a Unicode letter.
  bool IsAlpha(uint8_t byte) const;
  // Unicode simple case mapping, kept only when the result is in this page; otherwise unchanged.
  uint8_t ToUpper(uint8_t byte) const;
  uint8_t ToLower(uint8_t byte) const;

  struct Table;
  explicit CodePage(const Table& table);

 private:
  int number_;
  const Table* table_;
};

// The ANSI code page Windows picks for a locale: "ru_RU.UTF-8", "de-DE", "pl", "sr_RS@latin" ...
// Unknown locales, "C" and "POSIX" give 1252.
int AnsiCodePageForLocale(std::string_view localeName);

// The page for what the system reports: its own ANSI page when that is one of ours (GetACP() on
// Windows; 0 where there is none), else the page of the user's locale. Windows reports 65001 when
// UTF-8 is chosen for non-Unicode programs; package text still needs the locale's 8-bit page.
int ChooseAnsiCodePage(int systemPage, std::string_view localeName);

// ChooseAnsiCodePage for this system and user.
int SystemAnsiCodePage();

// The page the program converts with; SystemAnsiCodePage() until SetActiveCodePage is called.
const CodePage& ActiveCodePage();
// Throws std::invalid_argument for an unsupported number.
void SetActiveCodePage(int number);

}  // namespace gp
