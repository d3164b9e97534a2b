// Every stream that the platform's own writer made must read here to what its own reader got.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dump_format.h"
#include "fixture_pattern.h"
#include "platform/imagelist/image_list.h"

namespace {

using gp::testing::FixturePattern;
namespace fs = std::filesystem;

// GP_FIXTURES_DIR is a macro that the build has to define as a string. A stream and its expected
// dump share a name here, as name.il and name.dump.
const fs::path kFolder = fs::path(GP_FIXTURES_DIR) / "imagelist";

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  // A missing folder gives an empty list and not an exception; FolderHoldsStreams then reports it.
  if (fs::is_directory(kFolder))
    for (const auto& entry : fs::directory_iterator(kFolder))
      if (entry.path().extension() == ".il") names.push_back(entry.path().stem().string());
  // A directory is listed in no promised order, so sorting keeps the order of the tests the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

// 16-bit channels may be widened differently from 5 bits to 8.
int ToleranceFor(const std::string& name) { return name.rfind("c16", 0) == 0 ? 7 : 0; }

class FixtureStream : public testing::TestWithParam<std::string> {};

TEST_P(FixtureStream, ReadsWhatThePlatformReaderGot) {
  const std::string name = GetParam();
  const ListDump expected = ParseDump(ReadFileBytes((kFolder / (name + ".dump")).string()));
  ImageList list;
  list.ReadData(ReadFileBytes((kFolder / (name + ".il")).string()));
  // The tolerance of 7 for names beginning with c16 covers both ways of widening: a channel of 31
  // becomes 248 by shifting alone and 255 when its top bits are repeated.
  EXPECT_EQ(CompareDumps(expected, DumpOf(list), ToleranceFor(name)), "");
}

TEST_P(FixtureStream, WrittenBackReadsToTheSameImages) {
  const std::string name = GetParam();
  const std::string original = ReadFileBytes((kFolder / (name + ".il")).string());
  ImageList first;
  first.ReadData(original);
  // Another size and depth than the usual fixture, so that what matches afterwards has come from
  // the stream and not from the constructor.
  ImageList second(7, 3, ImageList::ilcColor24);
  second.ReadData(first.WriteData());
  EXPECT_EQ(second.Flags(), first.Flags());
  // The dumps compare what is drawn, and GetImage below also compares the stored alpha.
  EXPECT_EQ(CompareDumps(DumpOf(first), DumpOf(second), 0), "");
  for (int i = 0; i < first.Count(); ++i)
    EXPECT_EQ(first.GetImage(i), second.GetImage(i)) << "image " << i;
}

TEST_P(FixtureStream, WritesTheSameBytesAsThePlatformWriter) {
  const std::string original = ReadFileBytes((kFolder / (GetParam() + ".il")).string());
  ImageList list;
  list.ReadData(original);
  const std::string written = list.WriteData();
  // Must stop the test on a mismatch, because the loop below indexes both strings up to the length
  // of one.
  ASSERT_EQ(written.size(), original.size());
  // The 28 bytes before the first bitmap are compared apart, so that a wrong header field is told
  // from a wrong pixel.
  EXPECT_EQ(written.substr(0, 28), original.substr(0, 28)) << "header";
  size_t first = 0;
  while (first < written.size() && written[first] == original[first]) ++first;
  EXPECT_EQ(first, written.size()) << "first difference at byte " << first;
}

TEST_P(FixtureStream, AddingItsPatternGivesThePlatformWritersBytes) {
  // Covers the reduction to 16 bits and to the 4- and 8-bit tables on the way in.
  const std::string original = ReadFileBytes((kFolder / (GetParam() + ".il")).string());
  ImageList read;
  read.ReadData(original);
  // Takes only the size and flags from the fixture; the pixels are drawn anew from the pattern, so
  // the bytes match only if adding an image reduces its colours as the platform does.
  ImageList built(read.Width(), read.Height(), read.Flags());
  for (int i = 0; i < read.Count(); ++i)
    built.AddWithAlpha(FixturePattern(read.Width(), read.Height(), i));
  const std::string written = built.WriteData();
  ASSERT_EQ(written.size(), original.size());
  size_t first = 0;
  while (first < written.size() && written[first] == original[first]) ++first;
  EXPECT_EQ(first, written.size()) << "first difference at byte " << first;
}

INSTANTIATE_TEST_SUITE_P(Imagelist, FixtureStream, testing::ValuesIn(FixtureNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // The fixture's file name becomes part of the test name, so it may hold
                           // only letters, digits and underscores.
                           return info.param;
                         });

// Without this, an empty or misplaced folder would leave the tests above with no streams to check.
TEST(FixtureStreams, FolderHoldsStreams) { EXPECT_GE(FixtureNames().size(), 10u); }

}  // namespace
