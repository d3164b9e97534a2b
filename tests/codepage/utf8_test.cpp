// The one UTF-8 encoder and decoder: well-formed text round-trips, and each ill-formed sequence
// counts once, up to the first byte that cannot continue it.
#include "platform/codepage/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using gp::utf8::kInvalid;

// Next advances pos through its reference, so the loop has no step of its own: it ends only if
// each call, even on a bad byte, consumes something.
std::vector<char32_t> Decoded(std::string_view text) {
  std::vector<char32_t> codes;
  for (std::size_t pos = 0; pos < text.size();) codes.push_back(gp::utf8::Next(text, pos));
  return codes;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> codes;
};

// In E2 82 x, 82 may follow E2 but x may not, so two bytes give one kInvalid and x decodes by
// itself. In ED A0 80, A0 already cannot follow ED, so each byte fails separately.
const DecodeCase kDecodeCases[] = {
    {"Ascii", "a!", {U'a', U'!'}},
    {"EveryLength", "\x7F\xC2\x80\xE2\x82\xAC\xF0\x9F\x98\x80", {0x7F, 0x80, 0x20AC, 0x1F600}},
    {"Extremes", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0xFFFF, 0x10FFFF}},
    {"LoneContinuation", "\x80x", {kInvalid, U'x'}},
    {"CutShort", "\xE2\x82x", {kInvalid, U'x'}},
    {"CutAtTheEnd", "\xE2\x82", {kInvalid}},
    {"OverlongTwoBytes", "\xC0\xAF", {kInvalid, kInvalid}},
    {"OverlongThreeBytes", "\xE0\x80\xAF", {kInvalid, kInvalid, kInvalid}},
    {"Surrogate", "\xED\xA0\x80", {kInvalid, kInvalid, kInvalid}},
    {"PastUnicode", "\xF4\x90\x80\x80", {kInvalid, kInvalid, kInvalid, kInvalid}},
    {"NoSuchLead", "\xF8\xFF", {kInvalid, kInvalid}},
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesEachCharacterOrOneInvalidForEachBadSequence) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decoded(c.bytes), c.codes);
  // Validity is derived from the expected codes: one kInvalid in a row means IsValid must reject
  // the whole text.
  bool valid = true;
  for (char32_t code : c.codes) valid = valid && code != kInvalid;
  EXPECT_EQ(gp::utf8::IsValid(c.bytes), valid);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Decode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    // Surrogates are not scalar values, and Next rejects their three-byte form, so they cannot
    // round-trip.
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::string text;
    gp::utf8::Append(text, code);
    std::size_t pos = 0;
    // ASSERT stops at the first bad code instead of reporting up to a million failures.
    ASSERT_EQ(gp::utf8::Next(text, pos), code) << std::hex << static_cast<std::uint32_t>(code);
    ASSERT_EQ(pos, text.size()) << std::hex << static_cast<std::uint32_t>(code);
  }
}

TEST(Utf8, TheEmptyTextIsValid) { EXPECT_TRUE(gp::utf8::IsValid("")); }

}  // namespace
