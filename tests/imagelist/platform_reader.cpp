/*
 * Compares how ImageList and the platform's own reader understand one stream. The stream goes
 * through a scratch file to the reader program under Wine, whose printed dump is parsed and set
 * against a dump of our list, within a tolerance taken from that list. If no dump comes back, the
 * reason is recorded, or fails the test under CI.
 */
#include "platform_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

#include "dump_format.h"
#include "platform/imagelist/image_list.h"

#ifdef GP_PLATFORM_READER
#include <unistd.h>
#endif

namespace gp::test {
namespace {

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

#ifdef GP_PLATFORM_READER
// A file of its own for each run: the tests of one executable run in parallel processes.
std::string ScratchStreamFile() {
  static std::atomic<int> counter{0};
  return std::string(GP_TEST_TMP) + "/platform-reader-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + ".il";
}
#endif

// 0xFE drops the mask bit and leaves the depth. The five bits 11111 may widen to 0xF8 or 0xFF,
// hence 7.
int ToleranceFor(const ImageList& list) {
  // 16-bit channels widen from 5 bits in either of two ways; blending may round one step apart.
  if ((list.Flags() & 0xFE) == ImageList::ilcColor16) return 7;
  if ((list.Flags() & 0xFE) != ImageList::ilcColor32) return 0;
  // Only partly transparent pixels are open to rounding, so the first one found settles the
  // answer.
  for (int i = 0; i < list.Count(); ++i) {
    for (const uint32_t pixel : list.GetImage(i).Pixels) {
      const uint32_t alpha = pixel >> 24;
      if (alpha != 0 && alpha != 255) return 1;
    }
  }
  return 0;
}

}  // namespace

PlatformReaderRun RunPlatformReader(const std::string& stream) {
#ifdef GP_PLATFORM_READER
  const std::string file = ScratchStreamFile();
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the reader opens it.
  std::ofstream(file, std::ios::binary) << stream;
  const std::string command = "WINEPREFIX='" GP_WINE_PREFIX "' '" GP_WINE_RUN
                              "' '" GP_PLATFORM_READER "' read '" +
                              file + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  // release() gives up ownership first, so pclose runs once and its status can be read; -1 stands
  // for a pipe that never opened.
  const int status = pipe ? pclose(pipe.release()) : -1;
  std::remove(file.c_str());
  if (status != 0 || out.rfind("count ", 0) != 0)
    return {std::nullopt, "the platform's reader failed (status " + std::to_string(status) +
                              "): " + out.substr(0, 200)};
  return {out, {}};
#elif defined(_WIN32)
  (void)stream;
  return {std::nullopt, "the build for Windows leaves this comparison to the native build"};
#else
  (void)stream;
  return {std::nullopt, "Wine or the MinGW C compiler was missing when this build was configured"};
#endif
}

void ExpectPlatformReaderAgrees(const std::string& stream) {
  ImageList ours;
  ours.ReadData(stream);
  const PlatformReaderRun run = RunPlatformReader(stream);
  if (!run.dump) {
#ifdef _WIN32
    constexpr bool kComparesHere = false;  // the native build's run compares
#else
    constexpr bool kComparesHere = true;
#endif
    if (kComparesHere && UnderCi()) {
      ADD_FAILURE() << "no comparison with the platform's image-list reader: " << run.why;
    } else {
      ::testing::Test::RecordProperty("platform_reader", run.why);
    }
    return;
  }
  // CompareDumps returns an empty string when the dumps agree.
  EXPECT_EQ(CompareDumps(DumpOf(ours), ParseDump(*run.dump), ToleranceFor(ours)), "") << *run.dump;
}

}  // namespace gp::test
