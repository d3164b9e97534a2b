// Inputs nobody writes on purpose: deep nesting, huge texts of one construct, random and cut-off
// bytes. Each must end in a defined result, quickly, without a crash.
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <cstring>
#include <functional>
#include <random>

#include "literal_reader.h"
#include "storage/base64.h"
#include "storage/storage_errors.h"
#include "storage/xml_tree.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

// Runs body on a thread with a small stack: a reader, writer or release that recursed per level
// of nesting would overflow it.
void RunOnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

std::size_t Depth(const XmlNode& node) {
  std::size_t depth = 0;
  for (const XmlNode* n = &node; n->ChildCount() > 0; n = n->Child(0)) ++depth;
  return depth;
}

// The reader refuses such nesting, but trees built in code can still be as deep as they like.
TEST(HostileInput, DeepTreesBuiltInCodeCloneWriteAndReleaseWithoutRecursion) {
  constexpr std::size_t kDepth = 100000;
  std::size_t builtDepth = 0, cloneDepth = 0, textSize = 0;
  bool shallowTextRight = false;
  RunOnSmallStack([&] {
    auto tree = std::make_unique<XmlTree>();
    XmlNode* node = tree.get();
    for (std::size_t i = 0; i < kDepth; ++i) node = node->AddChild("a");
    builtDepth = Depth(*tree);
    cloneDepth = Depth(*CloneNode(*tree->Child(0))) + 1;
    // Writing indents two blanks per level, so the text of a deep tree grows with the square of
    // its depth: write a part of it.
    const XmlNode* part = tree->Child(0);
    for (std::size_t i = 0; i < kDepth - 3000; ++i) part = part->Child(0);
    const std::string written = part->NodeText(0);
    textSize = written.size();
    shallowTextRight =
        written.starts_with("<a>\r\n  <a>\r\n") && written.ends_with("  </a>\r\n</a>\r\n");
    tree.reset();
  });
  EXPECT_EQ(builtDepth, kDepth);
  EXPECT_EQ(cloneDepth, kDepth);
  // 2999 levels of an opening and a closing line, then the innermost empty element.
  std::size_t expected = 2 * 2999 + 7;
  for (std::size_t level = 0; level < 2999; ++level) expected += 4 * level + 11;
  EXPECT_EQ(textSize, expected);
  EXPECT_TRUE(shallowTextRight);
}

std::string Nested(int levels, bool closed, const char* innermost = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<a>";
  text += innermost;
  if (closed)
    for (int i = 0; i < levels; ++i) text += "</a>";
  return text;
}

struct NestingCase {
  const char* what;
  std::string text;
  std::size_t depth;  // 0: refused
};

class HostileNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(HostileNesting, ReadsUpTo256LevelsAndRefusesDeeperWithAMessage) {
  const NestingCase& c = GetParam();
  XmlTree tree;
  tree.SetText("<old />");
  if (c.depth > 0) {
    tree.SetText(c.text);
    EXPECT_EQ(Depth(tree), c.depth);
    return;
  }
  try {
    tree.SetText(c.text);
    FAIL() << "read";
  } catch (const gp::NestingTooDeepError& e) {
    EXPECT_STREQ(e.what(), "Elements are nested deeper than 256 levels");
  }
  EXPECT_EQ(tree.ChildCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileNesting,
    ::testing::Values(NestingCase{"256 closed levels", Nested(256, true), 256},
                      NestingCase{"256 open levels", Nested(256, false), 256},
                      NestingCase{"an empty element at level 256", Nested(255, true, "<b />"), 256},
                      NestingCase{"256 levels twice, one after the other",
                                  Nested(256, true) + Nested(256, true), 256},
                      NestingCase{"257 closed levels", Nested(257, true), 0},
                      NestingCase{"an empty element at level 257", Nested(256, true, "<b />"), 0},
                      // 60 KB of opening tags: written back, it would take 800 MB.
                      NestingCase{"20000 open levels", Nested(20000, false), 0}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

// Every text either reads or fails with the defined error for a text without tokens. The text
// is copied into a buffer of its exact size, so that a sanitizer sees any read past its end.
void ReadAnything(std::string_view original) {
  const std::unique_ptr<char[]> buffer(new char[original.size() + (original.empty() ? 1 : 0)]);
  std::memcpy(buffer.get(), original.data(), original.size());
  const std::string_view text(buffer.get(), original.size());
  XmlTree tree;
  try {
    tree.SetText(text);
  } catch (const gp::ListIndexError&) {
    EXPECT_EQ(tree.ChildCount(), 0u);
    return;
  }
  // What was read can be written, and what was written can be read again.
  XmlTree again;
  const std::string written = tree.GetText();
  if (!written.empty()) again.SetText(written);
}

// The one-pass reader against the rules carried out step by step.
void ExpectSameAsLiteral(std::string_view original) {
  const std::unique_ptr<char[]> buffer(new char[original.size() + (original.empty() ? 1 : 0)]);
  std::memcpy(buffer.get(), original.data(), original.size());
  const std::string_view text(buffer.get(), original.size());
  XmlTree literal;
  const bool literalRead = gp::test::LiteralReader::Read(text, literal);
  XmlTree tree;
  bool read = true;
  try {
    tree.SetText(text);
  } catch (const gp::ListIndexError&) {
    read = false;
  }
  ASSERT_EQ(read, literalRead) << testing::PrintToString(std::string(text));
  ASSERT_EQ(gp::test::Dump(tree), gp::test::Dump(literal))
      << testing::PrintToString(std::string(text));
  ASSERT_EQ(tree.Value(), literal.Value()) << testing::PrintToString(std::string(text));
  ASSERT_EQ(tree.CData(), literal.CData()) << testing::PrintToString(std::string(text));
  ASSERT_EQ(tree.ReadDamage().nulOffset, text.find('\0'))
      << testing::PrintToString(std::string(text));
}

TEST(HostileInput, EveryPrefixOfAPackageReads) {
  const std::string text =
      gp::test::ReadBytes(std::string(GP_SOURCE_DIR) + "/examples/small-set.xgp");
  ASSERT_FALSE(text.empty());
  for (std::size_t n = 0; n <= text.size(); ++n) ReadAnything(std::string_view(text).substr(0, n));
  // Cut from the front as well.
  for (std::size_t n = 0; n <= text.size(); ++n) ReadAnything(std::string_view(text).substr(n));
  for (std::size_t n = 0; n <= text.size(); n += 7) {
    ExpectSameAsLiteral(std::string_view(text).substr(0, n));
    ExpectSameAsLiteral(std::string_view(text).substr(n));
  }
}

TEST(HostileInput, RandomTextsOfTheFormatsPiecesRead) {
  static const char* const kPieces[] = {"<",
                                        ">",
                                        "/",
                                        "\"",
                                        "\"\"",
                                        "=",
                                        " ",
                                        "\r",
                                        "\n",
                                        "\t",
                                        std::string_view("\0", 1).data(),
                                        "<![CDATA[",
                                        "<![cdata[",
                                        "]]>",
                                        "]]",
                                        "&lt;",
                                        "&gt;",
                                        "\\bl ",
                                        "\\ab ",
                                        "a",
                                        "b",
                                        "<a>",
                                        "</a>",
                                        "<a />",
                                        "<?xml",
                                        "x=\"1\"",
                                        "\xFF"};
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 60);
    for (int i = 0; i < pieces; ++i) {
      const std::size_t k = random() % std::size(kPieces);
      if (kPieces[k][0] == '\0')
        text.push_back('\0');
      else
        text += kPieces[k];
    }
    ReadAnything(text);
    ExpectSameAsLiteral(text);
  }
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 2000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    ReadAnything(bytes);
    ExpectSameAsLiteral(bytes);
  }
}

// The processor time this thread spent reading: unlike the time on the clock it does not grow
// when the machine is busy with other work.
double CpuSecondsToRead(const std::string& text) {
  auto now = [] {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const double start = now();
  ReadAnything(text);
  return now() - start;
}

struct LargeCase {
  const char* what;
  std::string unit;
};

class HostileLargeInput : public ::testing::TestWithParam<LargeCase> {};

// 2 MB of one construct. Any step that searched again from every position would need hours of
// processor time; a linear reader needs well under a second even with sanitizers.
TEST_P(HostileLargeInput, ReadsInLinearTime) {
  std::string text;
  text.reserve(2u << 20);
  while (text.size() < (2u << 20)) text += GetParam().unit;
  EXPECT_LT(CpuSecondsToRead(text), 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Units, HostileLargeInput,
    ::testing::Values(LargeCase{"unmatched less-than", "<"},
                      LargeCase{"less-than with text", "< x"},
                      LargeCase{"unterminated cdata", "<![CDATA[ ]] >"},
                      LargeCase{"cdata openers", "<![CDATA["}, LargeCase{"quotes", "\""},
                      LargeCase{"closing tags", "</a>"},
                      LargeCase{"attribute pieces", "<a x=\"1\" y=\"2\" z=\"3\" = \" />"},
                      LargeCase{"line breaks", "\n\r"}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(HostileInput, OneHugeTagAndOneHugeValue) {
  std::string tag = "<a";
  while (tag.size() < (1u << 20)) tag += " k=\"v\"";
  tag += " />";
  XmlTree tree;
  tree.SetText(tag);
  EXPECT_EQ(tree.Child(0)->Attributes().size(), ((1u << 20) - 2 + 5) / 6);

  std::string value = "<v>\"";
  std::size_t units = 0;
  for (; value.size() < (1u << 20); ++units) value += "\"\"&lt;\r";
  value += "x</v>";
  tree.SetText(value);
  EXPECT_EQ(tree.Child(0)->Value().size(), units * 4 + 1);
}

TEST(HostileInput, Base64DecodeOfAnythingMatchesDecodingItsStrippedText) {
  static const char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/====\r\n \t-_.\x80\xFF";
  std::mt19937 random(99);
  Base64 lenient;
  Base64 strict;
  strict.IgnoreInvalid = false;
  for (int round = 0; round < 5000; ++round) {
    std::string text(random() % 64, '\0');
    for (char& c : text) c = kChars[random() % (sizeof kChars - 1)];
    std::string lenientBytes, strictBytes;
    const int lenientCode = lenient.Decode(text, lenientBytes);
    const std::string stripped = Base64::StripInvalid(text);
    const int strictCode = strict.Decode(stripped, strictBytes);
    ASSERT_EQ(lenientCode, strictCode) << text;
    ASSERT_EQ(lenientBytes, strictBytes) << text;
    ASSERT_LE(lenientBytes.size(), stripped.size() / 4 * 3);
    ASSERT_GE(lenientCode, 0);
    ASSERT_LE(lenientCode, 5);
  }
}

TEST(HostileInput, Base64OfCutOffAndDamagedTexts) {
  std::mt19937 random(5);
  std::string bytes(1000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  Base64 codec;
  std::string text;
  codec.Encode(bytes, text);
  for (std::size_t n = 0; n <= text.size(); n += 1) {
    std::string back;
    const std::unique_ptr<char[]> exact(new char[n + 1]);
    std::memcpy(exact.get(), text.data(), n);
    const int code = codec.Decode(std::string_view(exact.get(), n), back);
    if (n % 4 == 0) {
      EXPECT_EQ(code, Base64::kOk);
      EXPECT_EQ(back, bytes.substr(0, n / 4 * 3));
    } else {
      EXPECT_EQ(code, Base64::kBadLength);
      EXPECT_TRUE(back.empty());
    }
  }
  // A pad in the middle keeps the bytes before it.
  std::string damaged = text;
  damaged[402] = '=';
  std::string back;
  EXPECT_EQ(codec.Decode(damaged, back), Base64::kMisplacedPadding);
  EXPECT_EQ(back, bytes.substr(0, 301));
}

TEST(HostileInput, Base64OfHugeNoise) {
  std::string noise(8u << 20, '\0');
  std::mt19937 random(3);
  for (char& c : noise) c = static_cast<char>(random());
  std::string bytes;
  const int code = Base64().Decode(noise, bytes);
  EXPECT_GE(code, 0);
  EXPECT_LE(code, 5);
}

}  // namespace
