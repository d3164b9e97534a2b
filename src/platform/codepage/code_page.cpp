/*
 * Converts text between single-byte code pages and UTF-8 through constant tables, and holds the
 * page the whole program converts with. Each CodePage is a thin view of one table; all of them
 * live in one list built on first use, which Find searches. Decoding looks a byte up directly,
 * while encoding reads one scalar value at a time and searches the table's sorted reverse part.
 * The active page is an atomic pointer into that list, filled in from the system on first use
 * unless SetActiveCodePage came first.
 */
#include "platform/codepage/code_page.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/codepage/code_page_table.h"

namespace gp {
namespace {

// The list is never changed after it is built, so the pointers that Find returns and g_active
// keeps stay valid.
const std::vector<CodePage>& AllPages() {
  static const std::vector<CodePage> pages = [] {
    std::vector<CodePage> v;
    v.reserve(kCodePageCount);
    for (const CodePageTable* table : kCodePageTables) v.emplace_back(*table);
    return v;
  }();
  return pages;
}

// The first byte tells the length and each later byte carries six bits: U+0416 becomes 0xD0 (0xC0
// | 0x10), then 0x96 (0x80 | 0x16).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one scalar value at `pos` and moves past it. An ill-formed sequence is consumed up to
// the first byte that cannot continue it (the "maximal subpart"), so one bad sequence gives one
// replacement and a following good character is not swallowed.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<uint8_t>(s[pos++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
  // 0xC0 and 0xC1 could only start overlong forms and 0x80 to 0xBF only continue a sequence, so
  // they fall through to kInvalid as single bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kInvalid;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size()) return kInvalid;
    const auto b = static_cast<uint8_t>(s[pos]);
    // Returns before pos moves, so the byte that broke the sequence is read again as a lead: 0xE2
    // 0x41 gives one kInvalid, then "A".
    if (b < lo || b > hi) return kInvalid;
    // Only the first continuation byte has a narrowed range; the later ones take the full 0x80 to
    // 0xBF.
    lo = 0x80;
    hi = 0xBF;
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

std::atomic<const CodePage*> g_active{nullptr};

}  // namespace

CodePage::CodePage(const Table& table) : number_(table.number), table_(&table) {}

const CodePage* CodePage::Find(int number) {
  for (const CodePage& page : AllPages()) {
    if (page.Number() == number) return &page;
  }
  return nullptr;
}

const std::vector<int>& CodePage::Supported() {
  static const std::vector<int> numbers = [] {
    std::vector<int> v;
    for (const CodePage& page : AllPages()) v.push_back(page.Number());
    return v;
  }();
  return numbers;
}

std::string CodePage::Name() const { return table_->name; }

char32_t CodePage::ToUnicode(uint8_t byte) const { return table_->to_unicode[byte]; }

// ASCII is the same in these pages and skips the search. The rest is a binary search, which relies
// on the reverse table being sorted by code.
int CodePage::FromUnicode(char32_t c) const {
  if (c < 0x80) return static_cast<int>(c);
  const auto* begin = std::begin(table_->reverse);
  const auto* end = std::end(table_->reverse);
  const auto* it = std::lower_bound(
      begin, end, c, [](const Table::Reverse& r, char32_t code) { return r.code < code; });
  return it != end && it->code == c ? it->byte : -1;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) AppendUtf8(out, ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = NextUtf8(utf8, pos);
    const int byte = c == kInvalid ? -1 : FromUnicode(c);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

bool CodePage::IsAlpha(uint8_t byte) const {
  // Byte 0xC0 (192) is bit 0 of word 6.
  return (table_->alpha_bits[byte / 32] >> (byte % 32)) & 1u;
}

uint8_t CodePage::ToUpper(uint8_t byte) const { return table_->upper[byte]; }

uint8_t CodePage::ToLower(uint8_t byte) const { return table_->lower[byte]; }

const CodePage& ActiveCodePage() {
  const CodePage* page = g_active.load();
  if (page == nullptr) {
    page = CodePage::Find(SystemAnsiCodePage());
    if (page == nullptr) page = CodePage::Find(1252);
    const CodePage* expected = nullptr;
    // Another thread may have set the page since the load. The exchange then fails and leaves that
    // page in expected, so an explicit choice is not overwritten by the default.
    if (!g_active.compare_exchange_strong(expected, page)) page = expected;
  }
  return *page;
}

void SetActiveCodePage(int number) {
  // Looked up before anything is stored, so an unsupported number leaves the active page as it
  // was.
  const CodePage* page = CodePage::Find(number);
  if (page == nullptr) {
    throw std::invalid_argument("Code page " + std::to_string(number) + " is not supported");
  }
  g_active.store(page);
}

}  // namespace gp
