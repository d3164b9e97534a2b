// Runs the platform's own image-list reader on streams we write and compares what it gets with
// what we meant: every colour depth, with and without a mask, with and without partial alpha.

#include "platform_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string_view>

#include "dump_format.h"
#include "fixture_pattern.h"
#include "platform/imagelist/image_list.h"

namespace {

using gp::testing::FixturePattern;

struct ReaderCase {
  const char* Name;
  uint16_t Flags;
  int Width, Height, Count;
  bool PartialAlpha;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.Name; }

class PlatformRead : public testing::TestWithParam<ReaderCase> {};

TEST_P(PlatformRead, GetsWhatWeWrote) {
  const ReaderCase& c = GetParam();
  ImageList list(c.Width, c.Height, c.Flags);
  for (int i = 0; i < c.Count; ++i)
    list.AddWithAlpha(FixturePattern(c.Width, c.Height, i, c.PartialAlpha));
  const gp::test::PlatformReaderRun run = gp::test::RunPlatformReader(list.WriteData());
  if (!run.dump) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << run.why;
    GTEST_SKIP() << run.why;
  }
  // Blending may round one step apart; 16-bit channels widen from 5 bits in either of two ways.
  const int tolerance = (c.Flags & 0xFE) == 0x10 ? 7 : c.PartialAlpha ? 1 : 0;
  EXPECT_EQ(CompareDumps(DumpOf(list), ParseDump(*run.dump), tolerance), "") << *run.dump;
}

INSTANTIATE_TEST_SUITE_P(
    Imagelist, PlatformRead,
    testing::Values(
        ReaderCase{"c4", 0x04, 16, 16, 2, false}, ReaderCase{"c4m", 0x05, 16, 16, 2, false},
        ReaderCase{"c8", 0x08, 16, 16, 3, false}, ReaderCase{"c8m", 0x09, 16, 16, 3, false},
        ReaderCase{"c16", 0x10, 25, 25, 4, false}, ReaderCase{"c16m", 0x11, 25, 25, 6, false},
        ReaderCase{"c24", 0x18, 8, 32, 2, false}, ReaderCase{"c24m", 0x19, 8, 32, 2, false},
        ReaderCase{"c32", 0x20, 16, 16, 3, true}, ReaderCase{"c32m", 0x21, 16, 16, 5, false},
        ReaderCase{"c32m_alpha", 0x21, 16, 16, 3, true}, ReaderCase{"ddb", 0xFE, 25, 25, 4, false},
        ReaderCase{"ddbm", 0xFF, 25, 25, 9, false},
        ReaderCase{"c16m_empty", 0x11, 25, 25, 0, false},
        ReaderCase{"c32_empty", 0x20, 16, 16, 0, false}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.Name; });

}  // namespace
