#include "platform/codepage/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace gp {
namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

const CodePage& Page(int number) {
  const CodePage* page = CodePage::Find(number);
  if (page == nullptr) throw std::runtime_error("missing page " + std::to_string(number));
  return *page;
}

TEST(CodePage, SupportsTheWindowsAnsiPages) {
  EXPECT_EQ(CodePage::Supported(),
            (std::vector<int>{874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}));
  for (int n : CodePage::Supported()) {
    ASSERT_NE(CodePage::Find(n), nullptr) << n;
    EXPECT_EQ(CodePage::Find(n)->Number(), n);
    EXPECT_EQ(CodePage::Find(n)->Name().rfind("Windows-" + std::to_string(n) + " (", 0), 0u);
  }
  EXPECT_EQ(Page(1251).Name(), "Windows-1251 (Cyrillic)");
  EXPECT_EQ(CodePage::Find(437), nullptr);
  EXPECT_EQ(CodePage::Find(65001), nullptr);
  EXPECT_EQ(CodePage::Find(0), nullptr);
}

class EveryPage : public ::testing::TestWithParam<int> {};

// Every byte must come back unchanged, alone and inside text, or saving a package opened through
// the UI would change bytes the user never touched.
TEST_P(EveryPage, EveryByteRoundTripsThroughUtf8) {
  const CodePage& page = Page(GetParam());
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const std::string one = Byte(b);
    const std::string utf8 = page.ToUtf8(one);
    EXPECT_EQ(page.FromUtf8(utf8), one) << "byte " << b;
    EXPECT_EQ(page.FromUnicode(page.ToUnicode(static_cast<uint8_t>(b))), b) << "byte " << b;
    all += one;
  }
  EXPECT_EQ(page.FromUtf8(page.ToUtf8(all)), all);
}

TEST_P(EveryPage, AsciiIsAsciiAndHolesKeepTheirValue) {
  const CodePage& page = Page(GetParam());
  for (int b = 0; b < 128; ++b) {
    EXPECT_EQ(page.ToUnicode(static_cast<uint8_t>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(page.IsAlpha(static_cast<uint8_t>(b)), std::isalpha(b) != 0) << b;
    EXPECT_EQ(page.ToUpper(static_cast<uint8_t>(b)), std::toupper(b)) << b;
    EXPECT_EQ(page.ToLower(static_cast<uint8_t>(b)), std::tolower(b)) << b;
  }
  for (int b = 128; b < 256; ++b) {
    const char32_t c = page.ToUnicode(static_cast<uint8_t>(b));
    // A byte maps into the C1 range only as the control of its own value.
    if (c >= 0x80 && c < 0xA0) {
      EXPECT_EQ(c, static_cast<char32_t>(b));
    }
    if (c >= 0xF800 && c < 0xF900) {
      EXPECT_EQ(c, 0xF800u + b);
    }
  }
}

TEST_P(EveryPage, CaseMapsStayInsideThePageAndPair) {
  const CodePage& page = Page(GetParam());
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const uint8_t up = page.ToUpper(byte);
    const uint8_t low = page.ToLower(byte);
    if (!page.IsAlpha(byte)) {
      EXPECT_EQ(up, byte) << b;
      EXPECT_EQ(low, byte) << b;
    }
    if (up != byte) {
      EXPECT_TRUE(page.IsAlpha(up)) << b;
    }
    // Unicode lowers the Turkish dotted capital I to the ASCII i, whose capital is the ASCII I;
    // every other pair maps back.
    const bool dotted_capital_i = page.ToUnicode(byte) == 0x0130;
    if (low != byte && !dotted_capital_i) {
      EXPECT_EQ(page.ToUpper(low), byte) << b;
    }
  }
}

TEST_P(EveryPage, UnmappableCharactersBecomeQuestionMarks) {
  const CodePage& page = Page(GetParam());
  // CJK, an emoji (four bytes), and ill-formed sequences: a lone continuation byte, a truncated
  // three-byte sequence before an ASCII letter, an overlong "/" and an encoded surrogate.
  EXPECT_EQ(page.FromUtf8("a\xE4\xB8\xAD"
                          "b"),
            "a?b");
  EXPECT_EQ(page.FromUtf8("\xF0\x9F\x98\x80!"), "?!");
  EXPECT_EQ(page.FromUtf8("\x80x"), "?x");
  EXPECT_EQ(page.FromUtf8("\xE2\x82x"), "?x");
  EXPECT_EQ(page.FromUtf8("\xC0\xAF"), "??");
  EXPECT_EQ(page.FromUtf8("\xED\xA0\x80"), "???");
  EXPECT_EQ(page.FromUtf8("\xE2\x82"), "?");
  EXPECT_EQ(page.FromUnicode(0x4E2D), -1);
}

INSTANTIATE_TEST_SUITE_P(AllPages, EveryPage, ::testing::ValuesIn(CodePage::Supported()));

struct ByteCase {
  int page;
  int byte;
  char32_t unicode;
  bool alpha;
  int upper;
  int lower;
};

class KnownBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(KnownBytes, MapTestAndCase) {
  const ByteCase& c = GetParam();
  const CodePage& page = Page(c.page);
  const auto byte = static_cast<uint8_t>(c.byte);
  EXPECT_EQ(page.ToUnicode(byte), c.unicode);
  EXPECT_EQ(page.IsAlpha(byte), c.alpha);
  EXPECT_EQ(page.ToUpper(byte), c.upper);
  EXPECT_EQ(page.ToLower(byte), c.lower);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, KnownBytes,
    ::testing::Values(
        // Cyrillic: а/А, я/Я, ё/Ё (outside the contiguous block), ў/Ў, ї/Ї, ђ/Ђ; № is no letter.
        ByteCase{1251, 0xE0, 0x0430, true, 0xC0, 0xE0},
        ByteCase{1251, 0xC0, 0x0410, true, 0xC0, 0xE0},
        ByteCase{1251, 0xFF, 0x044F, true, 0xDF, 0xFF},
        ByteCase{1251, 0xB8, 0x0451, true, 0xA8, 0xB8},
        ByteCase{1251, 0xA8, 0x0401, true, 0xA8, 0xB8},
        ByteCase{1251, 0xA2, 0x045E, true, 0xA1, 0xA2},
        ByteCase{1251, 0xBF, 0x0457, true, 0xAF, 0xBF},
        ByteCase{1251, 0x80, 0x0402, true, 0x80, 0x90},
        ByteCase{1251, 0xB9, 0x2116, false, 0xB9, 0xB9},
        ByteCase{1251, 0x98, 0x0098, false, 0x98, 0x98},
        ByteCase{1251, 0xB5, 0x00B5, true, 0xB5, 0xB5},  // µ: its capital (Greek Mu) is not here
        // Western: é/É, Š/š, Œ/œ, ÿ/Ÿ across the C1 area, ß without a single capital, ª a letter.
        ByteCase{1252, 0xE9, 0x00E9, true, 0xC9, 0xE9},
        ByteCase{1252, 0xC9, 0x00C9, true, 0xC9, 0xE9},
        ByteCase{1252, 0x8A, 0x0160, true, 0x8A, 0x9A},
        ByteCase{1252, 0x9A, 0x0161, true, 0x8A, 0x9A},
        ByteCase{1252, 0x9C, 0x0153, true, 0x8C, 0x9C},
        ByteCase{1252, 0xFF, 0x00FF, true, 0x9F, 0xFF},
        ByteCase{1252, 0xDF, 0x00DF, true, 0xDF, 0xDF},
        ByteCase{1252, 0xAA, 0x00AA, true, 0xAA, 0xAA},
        ByteCase{1252, 0xD7, 0x00D7, false, 0xD7, 0xD7},
        ByteCase{1252, 0x80, 0x20AC, false, 0x80, 0x80},
        ByteCase{1252, 0x81, 0x0081, false, 0x81, 0x81},
        // Central European ł/Ł; Turkish dotless ı and dotted İ; Greek µ and ς; Baltic holes.
        ByteCase{1250, 0xB3, 0x0142, true, 0xA3, 0xB3},
        ByteCase{1254, 0xFD, 0x0131, true, 0x49, 0xFD},
        ByteCase{1254, 0xDD, 0x0130, true, 0xDD, 0x69},
        ByteCase{1253, 0xB5, 0x00B5, true, 0xCC, 0xB5},
        ByteCase{1253, 0xF2, 0x03C2, true, 0xD3, 0xF2},
        ByteCase{1253, 0xAA, 0xF8AA, false, 0xAA, 0xAA},
        ByteCase{1257, 0xA1, 0xF8A1, false, 0xA1, 0xA1},
        ByteCase{874, 0xA1, 0x0E01, true, 0xA1, 0xA1},
        ByteCase{1255, 0xE0, 0x05D0, true, 0xE0, 0xE0},
        ByteCase{1256, 0xC7, 0x0627, true, 0xC7, 0xC7}),
    [](const ::testing::TestParamInfo<ByteCase>& info) {
      char name[32];
      std::snprintf(name, sizeof name, "Cp%d_%02X", info.param.page, info.param.byte);
      return std::string(name);
    });

TEST(CodePage, ConvertsTextBothWays) {
  EXPECT_EQ(Page(1251).ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2 :)"), "Привет :)");
  EXPECT_EQ(Page(1251).FromUtf8("Привет :)"), "\xCF\xF0\xE8\xE2\xE5\xF2 :)");
  EXPECT_EQ(Page(1252).ToUtf8("caf\xE9 \x80"), "café €");
  EXPECT_EQ(Page(1252).FromUtf8("Привет"), "??????");
  EXPECT_EQ(Page(1250).FromUtf8("Łódź"), "\xA3\xF3\x64\x9F");
  EXPECT_EQ(Page(1252).ToUtf8(std::string_view("\0x", 2)), std::string("\0x", 2));
}

TEST(CodePage, ActivePageCanBeChosen) {
  const int before = ActiveCodePage().Number();
  SetActiveCodePage(1251);
  EXPECT_EQ(ActiveCodePage().Number(), 1251);
  SetActiveCodePage(1252);
  EXPECT_EQ(ActiveCodePage().Number(), 1252);
  EXPECT_THROW(SetActiveCodePage(866), std::invalid_argument);
  EXPECT_EQ(ActiveCodePage().Number(), 1252);
  SetActiveCodePage(before);
}

}  // namespace
}  // namespace gp
