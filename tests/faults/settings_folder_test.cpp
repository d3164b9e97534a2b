// Whether the settings file can go beside the program is asked by creating a file in its folder
// and removing it again: permission bits and attributes say yes where a write would fail (root
// on a read-only file system; on Windows, Program Files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "empty_scratch_dir.h"
#include "platform/system/files.h"
#include "private_mount.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "unprivileged_child.h"
#endif

namespace {

namespace fs = std::filesystem;
using gp::sys::FolderTakesNewFiles;

struct FolderCase {
  const char* name;
  std::string (*folder)(const fs::path& scratch);  // made in scratch, which holds a file "file"
  bool takes;
};

const FolderCase kFolderCases[] = {
    {"WritableFolder", [](const fs::path& s) { return s.string(); }, true},
    {"WithAFinalSeparator", [](const fs::path& s) { return s.string() + "/"; }, true},
    {"MissingFolder", [](const fs::path& s) { return (s / "missing").string(); }, false},
    {"AFileNotAFolder", [](const fs::path& s) { return (s / "file").string(); }, false},
    {"UnderAFile", [](const fs::path& s) { return (s / "file" / "folder").string(); }, false},
    {"NoName", [](const fs::path&) { return std::string(); }, false},
};

class SettingsFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolder, TakesNewFilesOnlyWhereOneCanBeMadeAndLeavesNothing) {
  const fs::path scratch = gp::testing::EmptyScratchDir();
  std::ofstream(scratch / "file") << "x";
  EXPECT_EQ(FolderTakesNewFiles(GetParam().folder(scratch)), GetParam().takes);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch)) ++entries;
  EXPECT_EQ(entries, 1u) << "the file made to ask is removed again";
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsFolder, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A user the bits stop: a folder of mode 0555 takes no file, one of 0777 does.
TEST(SettingsFolder, AFolderTheUserMayNotWriteTakesNoFile) {
  const gp::test::ReachableScratch scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path closed = scratch.Path() / "closed", open = scratch.Path() / "open";
  fs::create_directory(closed);
  fs::create_directory(open);
  ::chmod(closed.c_str(), 0555);
  ::chmod(open.c_str(), 0777);
  const gp::test::ChildResult asked = gp::test::RunUnprivileged([&](std::string&) {
    return (FolderTakesNewFiles(closed.string()) ? 1 : 0) |
           (FolderTakesNewFiles(open.string()) ? 2 : 0);
  });
  if (asked.code == gp::test::kStillRoot) GTEST_SKIP() << "could not give up root";
  EXPECT_EQ(asked.code, 2) << "1: the closed folder took a file; 0: the open one took none";
}
#endif

#ifdef __linux__
// Permission bits stop nothing for root; a read-only file system stops everyone.
TEST(SettingsFolder, AFolderOnAReadOnlyFileSystemTakesNoFile) {
  const fs::path mount = gp::testing::EmptyScratchDir() / "mount";
  if (!gp::test::MountSmallTmpfs(mount, 1 << 20)) {
    if (gp::test::FaultsRequired()) FAIL() << "CI must be able to mount a file system";
    GTEST_SKIP() << "this machine lets the test mount no file system of its own";
  }
  EXPECT_TRUE(FolderTakesNewFiles(mount.string()));
  ASSERT_TRUE(gp::test::RemountReadOnly(mount));
  EXPECT_FALSE(FolderTakesNewFiles(mount.string()));
  gp::test::Unmount(mount);
}
#endif

}  // namespace
