/*
 * Pins down how a setting's value turns into text and how text is read back as an integer or a
 * boolean. Tables of cases drive the text form and the two text parsers, while plain tests cover
 * the value's kind and its own integer conversion. The parsers take the whole text or none of it:
 * text they refuse yields the caller's default, or no value from the variant without a default.
 */
#include "storage/setting_value.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TextFormCase {
  SettingValue value;
  // A std::string rather than a C string, so that a row with an embedded NUL is compared over its
  // full length.
  std::string text;
};

class SettingValueTextForm : public ::testing::TestWithParam<TextFormCase> {};

TEST_P(SettingValueTextForm, GivesTheTextForm) {
  EXPECT_EQ(GetParam().value.Text(), GetParam().text);
}

// The last row passes the length 2 because the literal alone would be cut at its leading NUL and
// become an empty text.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, SettingValueTextForm,
    ::testing::Values(TextFormCase{SettingValue(), ""}, TextFormCase{SettingValue(0), "0"},
                      TextFormCase{SettingValue(-1), "-1"},
                      TextFormCase{SettingValue(INT32_MIN), "-2147483648"},
                      TextFormCase{SettingValue(INT32_MAX), "2147483647"},
                      TextFormCase{SettingValue(true), "True"},
                      TextFormCase{SettingValue(false), "False"},
                      TextFormCase{SettingValue("x \"y\""), "x \"y\""},
                      TextFormCase{SettingValue(std::string("\0a", 2)), std::string("\0a", 2)}));

TEST(SettingValue, KeepsItsKind) {
  EXPECT_TRUE(SettingValue(25).IsInt());
  EXPECT_TRUE(SettingValue("25").IsText());
  EXPECT_TRUE(SettingValue(false).IsBool());
  EXPECT_TRUE(SettingValue().IsEmpty());
  // Same text form, different kinds: not equal.
  EXPECT_FALSE(SettingValue(25) == SettingValue("25"));
  EXPECT_TRUE(SettingValue(25) == SettingValue(25));
}

struct IntCase {
  const char* text;
  std::optional<std::int32_t> value;
};

class TextToInt : public ::testing::TestWithParam<IntCase> {};

// A refused text must give back the default, so "2.5" yields 25. The row "25" yields 25 either
// way, and only the first check shows that it was parsed.
TEST_P(TextToInt, AcceptsOnlyASignedDecimalInRange) {
  EXPECT_EQ(gp::TryTextToInt(GetParam().text), GetParam().value) << GetParam().text;
  EXPECT_EQ(gp::TextToIntDef(GetParam().text, 25), GetParam().value.value_or(25));
}

// One step past either end of the 32-bit range is refused, not wrapped or clamped; the
// twenty-digit row would overflow 64 bits as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToInt,
    ::testing::Values(IntCase{"25", 25}, IntCase{"-1", -1}, IntCase{"+7", 7}, IntCase{"007", 7},
                      IntCase{"2147483647", INT32_MAX}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"+-1", std::nullopt},
                      IntCase{" 25", std::nullopt}, IntCase{"25 ", std::nullopt},
                      IntCase{"2.5", std::nullopt}, IntCase{"0x10", std::nullopt},
                      IntCase{"$10", std::nullopt}, IntCase{"abc", std::nullopt}));

// Each default differs from the number in the text or value, so a wrong fallback would show.
TEST(SettingValue, ToIntDefConvertsTextAndKeepsIntegers) {
  EXPECT_EQ(SettingValue("-1").ToIntDef(0), -1);
  EXPECT_EQ(SettingValue(12).ToIntDef(0), 12);
  EXPECT_EQ(SettingValue("twelve").ToIntDef(3), 3);
  EXPECT_EQ(SettingValue().ToIntDef(3), 3);
}

// Equal columns mean the text decided the result; false then true means it was refused and the
// default came back.
struct BoolCase {
  const char* text;
  bool whenDefaultFalse;
  bool whenDefaultTrue;
};

class TextToBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(TextToBool, ReadsWordsInAnyCaseOrNumbers) {
  EXPECT_EQ(gp::TextToBoolDef(GetParam().text, false), GetParam().whenDefaultFalse);
  EXPECT_EQ(gp::TextToBoolDef(GetParam().text, true), GetParam().whenDefaultTrue);
}

// Fractions count here, unlike for integers: "0.0" is false and "2.5" is true. "inf" is refused,
// although strtod would take it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToBool,
    ::testing::Values(BoolCase{"True", true, true}, BoolCase{"TRUE", true, true},
                      BoolCase{"true", true, true}, BoolCase{"False", false, false},
                      BoolCase{"fAlSe", false, false}, BoolCase{"0", false, false},
                      BoolCase{"-0", false, false}, BoolCase{"0.0", false, false},
                      BoolCase{"1", true, true}, BoolCase{"-1", true, true},
                      BoolCase{"2.5", true, true}, BoolCase{"", false, true},
                      BoolCase{"yes", false, true}, BoolCase{"inf", false, true},
                      BoolCase{" 1", false, true}, BoolCase{"1x", false, true}));

}  // namespace
