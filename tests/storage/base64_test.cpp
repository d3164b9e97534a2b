/*
 * Checks Base64 in both directions: fixed pairs and random bytes are encoded and decoded back,
 * while damaged texts must give an exact code together with the bytes decoded before the fault.
 * Two tables each drive one test body, and separate tests cover longer inputs, stripping and the
 * default setting. Decoding into a string and into a caller's buffer are both exercised, the
 * latter with guard bytes behind the room asked for.
 */
#include "storage/base64.h"

#include <gtest/gtest.h>

#include <random>

#include "test_files.h"

namespace {

struct EncodeCase {
  std::string bytes;
  std::string text;
};

class Base64Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Base64Encode, EncodesAndDecodesBack) {
  Base64 codec;
  std::string text, bytes;
  EXPECT_EQ(codec.Encode(GetParam().bytes, text), Base64::kOk);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(codec.Decode(text, bytes), Base64::kOk);
  EXPECT_EQ(bytes, GetParam().bytes);
}

// The lengths cover all three endings: two bytes need three characters and one pad, one byte needs
// two characters and two pads. "\xFB\xEF" splits into 62, 62 and 60 (the last four bits shifted up
// by two), giving "++8=". The zero bytes need an explicit length, since a plain literal would end
// at the first of them.
INSTANTIATE_TEST_SUITE_P(Texts, Base64Encode,
                         ::testing::Values(EncodeCase{"", ""}, EncodeCase{"Man", "TWFu"},
                                           EncodeCase{"Ma", "TWE="}, EncodeCase{"M", "TQ=="},
                                           EncodeCase{"ManMa", "TWFuTWE="},
                                           EncodeCase{std::string("\0\0\0", 3), "AAAA"},
                                           EncodeCase{"\xFF\xFF\xFF", "////"},
                                           EncodeCase{"\xFB\xEF", "++8="}));

TEST(Base64, EveryByteValueSurvivesAndNoLineBreaksAreWritten) {
  std::mt19937 random(7);
  std::string bytes(3000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  // Overwrites the random start so that all 256 values occur for certain; the 3000-byte round
  // covers them all.
  for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
  Base64 codec;
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 100u, 3000u}) {
    std::string text, back;
    codec.Encode(std::string_view(bytes).substr(0, length), text);
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters, and 0 bytes give 0.
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(codec.Decode(text, back), Base64::kOk);
    EXPECT_EQ(back, bytes.substr(0, length));
  }
}

struct DecodeCase {
  const char* what;
  std::string text;
  bool ignoreInvalid;
  // Compared as a plain number: in the cases below 2 is an invalid character, 3 a bad length, 4
  // padding before the last group and 5 a pad followed by data within its group.
  int code;
  std::string bytes;
};

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, GivesCodeAndBytesUpToTheFault) {
  Base64 codec;
  codec.IgnoreInvalid = GetParam().ignoreInvalid;
  // Starts non-empty so that a decode that fails or yields nothing must still replace the old
  // content.
  std::string bytes = "left over";
  EXPECT_EQ(codec.Decode(GetParam().text, bytes), GetParam().code);
  EXPECT_EQ(bytes, GetParam().bytes);
}

// Length is judged after stripping and before any output: "TWFu TW" leaves six characters, so even
// its whole first group is not returned. Other faults keep earlier bytes: strict "TWF-" gives
// "Ma", as three characters complete two bytes. In "TR==" the low four bits of R are dropped,
// leaving "M". The stray-bytes literal is split because \xFF would otherwise take the following F
// as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(DecodeCase{"line breaks ignored", "TWFu\r\n\r\nTWE=", true, 0, "ManMa"},
                      DecodeCase{"line breaks rejected", "TWFu\r\n\r\nTWE=", false, 2, "Man"},
                      DecodeCase{"short", "TWF", true, 3, ""},
                      DecodeCase{"short strict", "TWF", false, 3, ""},
                      DecodeCase{"short after stripping", "TWFu TW", true, 3, ""},
                      DecodeCase{"double pad early", "TW==TWFu", true, 4, "M"},
                      DecodeCase{"single pad early", "TWE=TWFu", true, 4, "Ma"},
                      DecodeCase{"pad then data", "TW=u", true, 5, "M"},
                      DecodeCase{"blanks only", "   \r\n ", true, 0, ""},
                      DecodeCase{"empty", "", false, 0, ""},
                      DecodeCase{"pad first", "=AAA", true, 2, ""},
                      DecodeCase{"pad second", "TWFuT===", true, 2, "Man"},
                      DecodeCase{"stray bytes",
                                 "T\x01W\xFF"
                                 "F-u.",
                                 true, 0, "Man"},
                      DecodeCase{"invalid third strict", "TW-u", false, 2, "M"},
                      DecodeCase{"invalid fourth strict", "TWF-", false, 2, "Ma"},
                      DecodeCase{"pad bits not checked", "TR==", true, 0, "M"},
                      DecodeCase{"pad bits not checked in three", "TWF=", true, 0, "Ma"},
                      DecodeCase{"blank inside the last group", "TWFuTW E=", true, 0, "ManMa"},
                      DecodeCase{"only pads", "====", true, 2, ""}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

// Decoding into a buffer that was never set: the bytes and code as above, nothing written past
// the room the decoder asks for, however many characters it skips.
TEST(Base64, DecodesIntoABufferWithinItsRoom) {
  std::mt19937 random(3);
  std::string longBytes(200, '\0');
  for (char& c : longBytes) c = static_cast<char>(random());
  std::string longText;
  Base64().Encode(longBytes, longText);
  const struct {
    std::string text;
    int code;
    std::string bytes;
  } cases[] = {
      {"", Base64::kOk, ""},
      {"TWFuTWE=", Base64::kOk, "ManMa"},
      {"\r\nTW\r\nFu\r\nTWE=\r\n  ", Base64::kOk, "ManMa"},
      {"TW=u", Base64::kBadPadding, "M"},
      {"TWF", Base64::kBadLength, ""},
      {longText, Base64::kOk, longBytes},
      {longText.substr(0, 100) + "\n" + longText.substr(100), Base64::kOk, longBytes},
  };
  for (const auto& c : cases) {
    const std::size_t room = Base64::MaxDecodedSize(c.text.size());
    std::string buffer(room + 8, '\x5A');
    // A size no case expects, so a decoder that leaves it unset fails the comparison of bytes.
    std::size_t size = 12345;
    EXPECT_EQ(Base64().Decode(c.text, buffer.data(), size), c.code) << c.text;
    EXPECT_EQ(buffer.substr(0, size), c.bytes) << c.text;
    // The eight bytes past the room must keep their fill value.
    EXPECT_EQ(buffer.substr(room), std::string(8, '\x5A')) << c.text;
  }
}

TEST(Base64, StripInvalidKeepsAlphabetAndPadding) {
  EXPECT_EQ(Base64::StripInvalid("a+/=\r\n -_.\x80\xFFZ9"), "a+/=Z9");
  EXPECT_EQ(Base64::StripInvalid(""), "");
}

// Other tests rely on this default, decoding texts with line breaks through a fresh Base64().
TEST(Base64, CreatedIgnoringInvalid) { EXPECT_TRUE(Base64().IgnoreInvalid); }

}  // namespace
