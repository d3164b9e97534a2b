#pragma once

// The layout of the generated tables (code_page_tables.cpp); private to this folder.

#include <cstddef>
#include <cstdint>

#include "platform/codepage/code_page.h"

namespace gp {

struct CodePage::Table {
  struct Reverse {
    char32_t code;
    uint8_t byte;
  };
  int number;
  const char* name;
  char32_t to_unicode[256];
  uint32_t alpha_bits[8];  // bit (byte % 32) of word (byte / 32)
  uint8_t upper[256];
  uint8_t lower[256];
  Reverse reverse[128];  // bytes 0x80..0xFF, sorted by code
};

using CodePageTable = CodePage::Table;

inline constexpr std::size_t kCodePageCount = 10;
extern const CodePageTable* const kCodePageTables[kCodePageCount];

}  // namespace gp
