// Runs the platform's own image-list reader on streams we write and compares what it gets with
// what we meant. Only when GP_IMAGELIST_ORACLE is set: the reader needs a compatibility layer.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>

#include "dump_format.h"
#include "image_list.h"

namespace {

using gp::MakeArgb;

// The fixtures' pattern, with alpha ramps where the list can keep them.
gp::TPixelImage Pattern(int w, int h, int i, bool partialAlpha) {
  gp::TPixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The transparent pixels form slanted lines that shift with i: in image 0 they include (0,
      // 0), (5, 0) and (3, 1), so images in the wrong order do not match.
      uint32_t a = (x + 2 * y + i) % 5 == 0 ? 0 : 255;
      // Only pixels still opaque get a ramp value, so the fully transparent ones stay at 0. In
      // image 0, (3, 0) gets alpha 120 and (2, 1) gets 87.
      if (partialAlpha && a == 255 && (x + y) % 3 == 0)
        a = static_cast<uint32_t>((x * 40 + y * 7) % 256);
      img.SetPixel(x, y,
                   MakeArgb(a, (x * 37 + i * 71) & 255, (y * 53 + i * 29) & 255,
                            (((x ^ y) * 17) + i * 13) & 255));
    }
  return img;
}

// Hands the stream over in a file and returns what the reader prints. A pipe that does not open,
// or a reader that prints nothing, gives an empty string, which the test refuses.
std::string RunOracle(const std::string& stream) {
  const std::string path = std::string(GP_TEST_TMP) + "/oracle_input.il";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // reader starts.
  std::ofstream(path, std::ios::binary) << stream;
  const std::string command = std::string(GP_ORACLE_SCRIPT) + " read '" + path + "' 2>/dev/null";
  // The deleter is pclose, since a popen stream must not be closed with fclose; it is not called
  // for a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  size_t n;
  while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// Bit 0 of Flags adds the mask and the other bits give the depth. Name becomes part of the test's
// name, so it must hold only letters, digits and underscores.
struct TOracleCase {
  const char* Name;
  uint16_t Flags;
  int Width, Height, Count;
  bool PartialAlpha;
};

// GoogleTest finds this by argument type and shows the name instead of the struct's raw bytes.
void PrintTo(const TOracleCase& c, std::ostream* os) { *os << c.Name; }

class OracleRead : public testing::TestWithParam<TOracleCase> {};

TEST_P(OracleRead, PlatformReaderGetsWhatWeWrote) {
  const TOracleCase& c = GetParam();
  TImageList list(c.Width, c.Height, c.Flags);
  for (int i = 0; i < c.Count; ++i)
    list.AddWithAlpha(Pattern(c.Width, c.Height, i, c.PartialAlpha));
  const std::string dump = RunOracle(list.WriteData());
  // Even a list without images must produce a dump.
  ASSERT_FALSE(dump.empty());
  // Blending may round one step apart; 16-bit channels widen from 5 bits in either of two ways.
  const int tolerance = (c.Flags & 0xFE) == 0x10 ? 7 : c.PartialAlpha ? 1 : 0;
  EXPECT_EQ(CompareDumps(DumpOf(list), ParseDump(dump), tolerance), "") << dump;
}

INSTANTIATE_TEST_SUITE_P(Imagelist, OracleRead,
                         testing::Values(TOracleCase{"c16m", 0x11, 25, 25, 6, false},
                                         TOracleCase{"c32m", 0x21, 16, 16, 5, false},
                                         TOracleCase{"c32m_alpha", 0x21, 16, 16, 3, true},
                                         TOracleCase{"c32", 0x20, 16, 16, 3, true},
                                         TOracleCase{"ddbm", 0xFF, 25, 25, 9, false},
                                         TOracleCase{"c24m", 0x19, 8, 32, 2, false},
                                         TOracleCase{"c8m", 0x09, 16, 16, 3, false},
                                         TOracleCase{"c4m", 0x05, 16, 16, 2, false},
                                         TOracleCase{"c16_empty", 0x11, 25, 25, 0, false}),
                         [](const testing::TestParamInfo<TOracleCase>& info) {
                           return info.param.Name;
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("GP_IMAGELIST_ORACLE")) {
    std::puts("set GP_IMAGELIST_ORACLE=1 to compare with the platform's reader");
    // Keeps a run without the comparison apart from a pass (0) and from failed tests (1).
    return 77;
  }
  return RUN_ALL_TESTS();
}
