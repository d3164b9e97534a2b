/*
 * Converts text between single-byte code pages and Unicode by looking bytes up in constant tables.
 * The pages are built once on first use and stay for the whole run, so pointers from Find remain
 * usable and the active page can be one atomic pointer into that list. UTF-8 conversion goes a
 * character at a time through the utf8 helpers and the same per-byte lookups.
 */
#include "platform/codepage/code_page.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/codepage/code_page_table.h"
#include "platform/codepage/utf8.h"

namespace gp {
namespace {

const std::vector<CodePage>& AllPages() {
  static const std::vector<CodePage> pages = [] {
    std::vector<CodePage> v;
    v.reserve(kCodePageCount);
    // Callers hold addresses of these elements, so the list must not change once it is built.
    for (const CodePageTable* table : kCodePageTables) v.emplace_back(*table);
    return v;
  }();
  return pages;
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

// ASCII is answered without a lookup because the reverse table covers only bytes 0x80..0xFF. The
// binary search depends on that table being sorted by code.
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
  for (char ch : bytes) utf8::Append(out, ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string CodePage::FromUtf8(std::string_view text) const {
  std::string out;
  // Enough for the whole result: each pass consumes at least one input byte and adds exactly one.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = utf8::Next(text, pos);
    const int byte = c == utf8::kInvalid ? -1 : FromUnicode(c);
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
    // If another thread set a page meanwhile, the exchange fails and puts that page in expected,
    // so an explicit choice is not overwritten by the default.
    if (!g_active.compare_exchange_strong(expected, page)) page = expected;
  }
  return *page;
}

void SetActiveCodePage(int number) {
  const CodePage* page = CodePage::Find(number);
  if (page == nullptr) {
    throw std::invalid_argument("Code page " + std::to_string(number) + " is not supported");
  }
  g_active.store(page);
}

}  // namespace gp
