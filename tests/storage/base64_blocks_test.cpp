// The sixteen-character decoding must give exactly what the group-by-group decoding gives, and
// leave everything else (padding, line breaks, stray bytes, faults) to it unchanged. Texts of four
// characters never reach the blocks, so decoding group by group is the reference.

#include "storage/base64_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "storage/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool InAlphabet(unsigned char c) {
  return c != 0 && std::string_view(kAlphabet).find(static_cast<char>(c)) != std::string::npos;
}

// A clean text (alphabet characters only, a multiple of four) decoded four characters at a time.
std::string DecodeByGroups(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
    std::string group;
    EXPECT_EQ(Base64().Decode(text.substr(i, 4), group), Base64::kOk);
    bytes += group;
  }
  return bytes;
}

std::string RandomCleanText(std::size_t n, std::mt19937& random) {
  std::string text(n, 'A');
  for (char& c : text) c = kAlphabet[random() % 64];
  return text;
}

std::string RandomBytes(std::size_t n, std::mt19937& random) {
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// What the blocks decode of text, and how many characters they took; the byte after the output
// must be left as it was.
struct BlocksResult {
  std::size_t taken;
  std::string bytes;
};
BlocksResult DecodeBlocks(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 1, '\x5A');
  auto* start = reinterpret_cast<unsigned char*>(out.data());
  unsigned char* at = start;
  const std::size_t taken = gp::base64_blocks::DecodeCleanBlocks(
      reinterpret_cast<const unsigned char*>(text.data()), text.size(), at);
  const auto written = static_cast<std::size_t>(at - start);
  EXPECT_EQ(out[written], '\x5A') << "written past the end";
  return {taken, out.substr(0, written)};
}

constexpr bool kBlocks = GP_BASE64_BLOCKS;

// Every byte value in every place of a block: only the 64 characters make it a clean block, and
// each gives its value wherever it stands.
TEST(Base64Blocks, TakeABlockOnlyWhenEveryCharacterIsInTheAlphabet) {
  std::mt19937 random(11);
  const std::string base = RandomCleanText(16, random);
  for (int lane = 0; lane < 16; ++lane)
    for (int value = 0; value < 256; ++value) {
      std::string text = base;
      text[static_cast<std::size_t>(lane)] = static_cast<char>(value);
      const BlocksResult result = DecodeBlocks(text);
      const bool clean = InAlphabet(static_cast<unsigned char>(value));
      ASSERT_EQ(result.taken, clean && kBlocks ? 16u : 0u) << "lane " << lane << " value " << value;
      if (result.taken)
        ASSERT_EQ(result.bytes, DecodeByGroups(text)) << "lane " << lane;
      else
        ASSERT_EQ(result.bytes, "");
    }
}

// Lengths 0 to 64 and a stray byte at every place of three blocks: whole clean blocks up to the
// first one holding it, as the group decoding gives them.
TEST(Base64Blocks, StopAtTheFirstBlockThatIsNotClean) {
  std::mt19937 random(12);
  for (std::size_t n = 0; n <= 64; ++n) {
    const std::string text = RandomCleanText(n, random);
    const BlocksResult result = DecodeBlocks(text);
    const std::size_t taken = kBlocks ? n / 16 * 16 : 0;
    ASSERT_EQ(result.taken, taken) << "length " << n;
    EXPECT_EQ(result.bytes, DecodeByGroups(text.substr(0, taken))) << "length " << n;
  }
  const std::string text = RandomCleanText(48, random);
  for (std::size_t at = 0; at < text.size(); ++at)
    for (const char stray : {'\n', '=', '-', '\x80'}) {
      std::string damaged = text;
      damaged[at] = stray;
      const BlocksResult result = DecodeBlocks(damaged);
      const std::size_t taken = kBlocks ? at / 16 * 16 : 0;
      ASSERT_EQ(result.taken, taken) << "at " << at;
      EXPECT_EQ(result.bytes, DecodeByGroups(text.substr(0, taken))) << "at " << at;
    }
}

// The whole decoder, where texts long enough for blocks meet the rules of the group decoder.
TEST(Base64Blocks, LeaveTheRulesOfTheDecoderAsTheyAre) {
  std::mt19937 random(13);
  Base64 lenient, strict;
  strict.IgnoreInvalid = false;
  // Every text length from 0 to 64 characters: encoded bytes come back (every other text ends in
  // padding), other lengths are refused.
  for (std::size_t n = 0; n <= 64; ++n) {
    std::string text, bytes;
    if (n % 4 == 0) {
      const std::string original = RandomBytes(n / 4 * 3 - (n % 8 == 0 && n ? 1 : 0), random);
      lenient.Encode(original, text);
      ASSERT_EQ(text.size(), n);
      EXPECT_EQ(lenient.Decode(text, bytes), Base64::kOk) << n;
      EXPECT_EQ(bytes, original) << n;
      EXPECT_EQ(strict.Decode(text, bytes), Base64::kOk) << n;
      EXPECT_EQ(bytes, original) << n;
    } else {
      text = RandomCleanText(n, random);
      EXPECT_EQ(lenient.Decode(text, bytes), Base64::kBadLength) << n;
      EXPECT_EQ(bytes, "") << n;
      EXPECT_EQ(strict.Decode(text, bytes), Base64::kBadLength) << n;
    }
  }

  const std::string original = RandomBytes(36, random);
  std::string text;
  lenient.Encode(original, text);
  ASSERT_EQ(text.size(), 48u);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string what = "at " + std::to_string(at);
    const std::size_t group = at / 4 * 3, place = at % 4;
    std::string bytes;
    // Line breaks before any character are skipped by the lenient decoder only; to the strict
    // one they are a fault where they stand, with the bytes decoded before them.
    const std::string beforeFault = original.substr(0, group + (place > 1 ? place - 1 : 0));
    std::string broken = text;
    broken.insert(at, "\r\n\r\n");
    EXPECT_EQ(lenient.Decode(broken, bytes), Base64::kOk) << what;
    EXPECT_EQ(bytes, original) << what;
    EXPECT_EQ(strict.Decode(broken, bytes), Base64::kInvalidCharacter) << what;
    EXPECT_EQ(bytes, beforeFault) << what;
    // A stray byte in place of a character: one character short when skipped.
    std::string stray = text;
    stray[at] = '\x80';
    EXPECT_EQ(lenient.Decode(stray, bytes), Base64::kBadLength) << what;
    EXPECT_EQ(bytes, "") << what;
    EXPECT_EQ(strict.Decode(stray, bytes), Base64::kInvalidCharacter) << what;
    EXPECT_EQ(bytes, beforeFault) << what;
    // Padding in place of a character.
    std::string padded = text;
    padded[at] = '=';
    int code = Base64::kInvalidCharacter;
    std::size_t kept = group;
    if (place == 2) {
      code = at == 46 ? Base64::kBadPadding : Base64::kMisplacedPadding;
      kept = group + 1;
    } else if (place == 3) {
      code = at == 47 ? Base64::kOk : Base64::kMisplacedPadding;
      kept = group + 2;
    }
    EXPECT_EQ(lenient.Decode(padded, bytes), code) << what;
    EXPECT_EQ(bytes, original.substr(0, kept)) << what;
  }
}

// Long random texts, clean and with strays here and there, decode as their groups do.
TEST(Base64Blocks, RandomTextsDecodeAsTheirGroups) {
  std::mt19937 random(14);
  for (int round = 0; round < 200; ++round) {
    const std::string clean = RandomCleanText(4 * (random() % 120), random);
    std::string text;
    for (const char c : clean) {
      if (round % 2 && random() % 23 == 0) text += " \r\n\t\x01\xFF"[random() % 6];
      text += c;
    }
    std::string bytes;
    EXPECT_EQ(Base64().Decode(text, bytes), Base64::kOk) << round;
    EXPECT_EQ(bytes, DecodeByGroups(clean)) << round;
  }
}

}  // namespace
