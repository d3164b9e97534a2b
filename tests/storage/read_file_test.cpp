// Files read whole, into a string or into memory of their own: the same bytes either way, also
// for a file that says it is empty while it holds something.
#include <gtest/gtest.h>

#include <string>

#include "empty_scratch_dir.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

std::string ReadAsBytes(const std::string& file) {
  const gp::fs::FileBytes bytes = gp::fs::ReadWholeFileBytes(file);
  EXPECT_NE(bytes.data, nullptr);
  return std::string(bytes.data.get(), bytes.size);
}

TEST(ReadWholeFile, BothFormsGiveTheFileByteForByte) {
  const std::string cases[] = {
      "", std::string("<a>\0b</a>", 9), std::string(200000, 'x') + "\r\n",  // beyond one read chunk
  };
  const std::string file = (gp::testing::EmptyScratchDir() / "f.xgp").string();
  for (const std::string& bytes : cases) {
    gp::test::WriteBytes(file, bytes);
    EXPECT_EQ(gp::fs::ReadWholeFile(file), bytes) << bytes.size() << " bytes";
    EXPECT_EQ(ReadAsBytes(file), bytes) << bytes.size() << " bytes";
  }
}

#ifdef __linux__
// Such files give their size as 0 and are read until the end shows.
TEST(ReadWholeFile, AFileThatGivesNoSizeIsReadToItsEnd) {
  const std::string file = "/proc/self/maps";
  const std::string text = gp::fs::ReadWholeFile(file);
  EXPECT_NE(text.find("[stack]"), std::string::npos);
  const std::string bytes = ReadAsBytes(file);
  EXPECT_NE(bytes.find("[stack]"), std::string::npos);
  EXPECT_EQ(bytes.back(), '\n');
}
#endif

TEST(ReadWholeFile, BothFormsRefuseAFileOverTheLimit) {
  const std::string file = (gp::testing::EmptyScratchDir() / "big.xgp").string();
  gp::test::WriteBytes(file, std::string(100, 'x'));
  EXPECT_THROW(gp::fs::ReadWholeFile(file, 99), gp::FileOpenError);
  EXPECT_THROW(gp::fs::ReadWholeFileBytes(file, 99), gp::FileOpenError);
  EXPECT_EQ(ReadAsBytes(file), std::string(100, 'x'));
}

}  // namespace
