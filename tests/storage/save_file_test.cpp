// How a package file is saved beside what is already on disk: symbolic links, a backup that cannot
// be made, the left-overs of saves that were killed midway, and the permissions of the new file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "empty_scratch_dir.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class SaveFile : public ::testing::Test {
 protected:
  void TearDown() override { gp::fs::SetTempFileObserver(nullptr); }
};

TEST_F(SaveFile, ALinkStaysALinkAndItsTargetGetsTheSaveAndTheBackup) {
  const fs::path dir = EmptyScratchDir();
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "work");
  WriteBytes(dir / "real" / "pack.xgp", "first");
  fs::create_symlink("../real/pack.xgp", dir / "work" / "pack.xgp");
  const std::string link = (dir / "work" / "pack.xgp").string();

  gp::fs::SaveFile(link, "second", true);
  gp::fs::SaveFile(link, "third", true);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../real/pack.xgp");
  EXPECT_EQ(ReadBytes(dir / "real" / "pack.xgp"), "third");
  EXPECT_EQ(ReadBytes(dir / "real" / "pack.bak"), "second");
  EXPECT_EQ(Listing(dir / "work"), (std::set<std::string>{"pack.xgp"}));
  EXPECT_EQ(Listing(dir / "real"), (std::set<std::string>{"pack.bak", "pack.xgp"}));
}

TEST_F(SaveFile, ALinkToANameNotYetThereCreatesThatName) {
  const fs::path dir = EmptyScratchDir();
  fs::create_directories(dir / "real");
  // Two links in a row, the last one absolute.
  fs::create_symlink(dir / "real" / "new.xgp", dir / "middle.xgp");
  fs::create_symlink("middle.xgp", dir / "pack.xgp");
  gp::fs::SaveFile((dir / "pack.xgp").string(), "new", true);
  EXPECT_TRUE(fs::is_symlink(dir / "pack.xgp"));
  EXPECT_TRUE(fs::is_symlink(dir / "middle.xgp"));
  EXPECT_EQ(ReadBytes(dir / "real" / "new.xgp"), "new");
  EXPECT_EQ(Listing(dir / "real"), (std::set<std::string>{"new.xgp"}));
}

// A folder's name, typed with or without the separator at its end, is refused as a folder and
// nothing is made in it or beside it.
TEST_F(SaveFile, AFoldersNameIsRefusedAsAFolder) {
  const fs::path dir = EmptyScratchDir();
  fs::create_directories(dir / "folder");
  WriteBytes(dir / "folder" / "inside.xgp", "kept");
  for (const std::string& name : {(dir / "folder").string(), (dir / "folder").string() + "/"}) {
    try {
      gp::fs::SaveFile(name, "new", true);
      ADD_FAILURE() << name << " saved";
    } catch (const gp::FileCreateError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create file \"" + name + "\". " + std::strerror(EISDIR));
    }
  }
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"folder"}));
  EXPECT_EQ(Listing(dir / "folder"), (std::set<std::string>{"inside.xgp"}));
  EXPECT_EQ(ReadBytes(dir / "folder" / "inside.xgp"), "kept");
}

// A name of 254 characters takes no ".bak": the save must stop rather than lose the previous file.
TEST_F(SaveFile, ABackupThatCannotBeMadeStopsTheSaveAndKeepsTheFile) {
  const fs::path dir = EmptyScratchDir();
  const fs::path target = dir / std::string(254, 'p');
  WriteBytes(target, "previous");
  try {
    gp::fs::SaveFile(target.string(), "next", true);
    FAIL() << "saved without a backup";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target.string() +
                                         "\". The backup \"" + target.string() +
                                         ".bak\" cannot be made (File name too long); the file "
                                         "was not changed");
  }
  EXPECT_EQ(ReadBytes(target), "previous");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{target.filename()}));
  // Without a backup there is nothing to lose.
  gp::fs::SaveFile(target.string(), "next", false);
  EXPECT_EQ(ReadBytes(target), "next");
}

// The id of a process that has ended.
unsigned long GonePid() {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<unsigned long>(child);
}

TEST_F(SaveFile, LeftOversOfKilledSavesOfThisFileGoAndNothingElse) {
  const fs::path dir = EmptyScratchDir();
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const std::set<std::string> stale = {".pack.xgp." + gone + "-0.tmp",
                                       ".pack.xgp." + gone + "-17.tmp.bak"};
  const std::set<std::string> kept = {
      "pack.xgp",
      ".pack.xgp." + alive + "-0.tmp",     // a save that still runs
      ".pack.xgp." + self + "-5.tmp",      // this process's own
      ".other.xgp." + gone + "-0.tmp",     // another file's
      ".pack.xgp." + gone + "-0.tmp.old",  // not of our naming
      ".pack.xgp." + gone + ".tmp",        // not of our naming
      "x.pack.xgp." + gone + "-0.tmp",     // not of our naming
      ".pack.xgp.1x-0.tmp",                // not of our naming
  };
  for (const auto& name : stale) WriteBytes(dir / name, "left over");
  for (const auto& name : kept) WriteBytes(dir / name, "kept");

  gp::fs::SaveFile((dir / "pack.xgp").string(), "saved", true);
  std::set<std::string> expected = kept;
  expected.insert("pack.bak");
  EXPECT_EQ(Listing(dir), expected);
  EXPECT_EQ(ReadBytes(dir / "pack.bak"), "kept");

  // A name longer than the part of it that temporary names carry: whose they are cannot be told.
  const std::string longName = std::string(100, 'q') + ".xgp";
  const std::string longLeftOver = "." + longName.substr(0, 64) + "." + gone + "-0.tmp";
  WriteBytes(dir / longLeftOver, "kept");
  gp::fs::SaveFile((dir / longName).string(), "saved", true);
  EXPECT_TRUE(fs::exists(dir / longLeftOver));
}

// A save killed after it moved the older backup aside and before the new backup took its place
// left the only backup under the aside name: it goes back to being the backup.
TEST_F(SaveFile, AnOlderBackupLeftAsideByAKilledSaveBecomesTheBackupAgain) {
  const fs::path dir = EmptyScratchDir();
  const std::string aside = ".pack.xgp." + std::to_string(GonePid()) + "-0.tmp.bak";
  WriteBytes(dir / "pack.xgp", "previous");
  WriteBytes(dir / aside, "older backup");
  gp::fs::SaveFile((dir / "pack.xgp").string(), "saved", false);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"pack.bak", "pack.xgp"}));
  EXPECT_EQ(ReadBytes(dir / "pack.bak"), "older backup");
}

// The temporary file is as closed to others as the file it replaces from its first moment, not
// only once it is complete.
TEST_F(SaveFile, TheTemporaryFileHasTheFinalPermissionsFromTheStart) {
  const fs::path dir = EmptyScratchDir();
  const mode_t umaskBefore = ::umask(022);
  struct Case {
    const char* name;
    int existingMode;  // -1: a new file
    int expected;
  };
  for (const Case& c : {Case{"private.xgp", 0600, 0600}, Case{"group.xgp", 0640, 0640},
                        Case{"shared.xgp", 0666, 0666}, Case{"new.xgp", -1, 0644}}) {
    const fs::path target = dir / c.name;
    if (c.existingMode >= 0) {
      WriteBytes(target, "previous");
      ::chmod(target.c_str(), static_cast<mode_t>(c.existingMode));
    }
    int modeAtCreation = -1;
    gp::fs::SetTempFileObserver([&](const std::string& temp) {
      struct stat info;
      if (::stat(temp.c_str(), &info) == 0) modeAtCreation = static_cast<int>(info.st_mode & 07777);
    });
    gp::fs::SaveFile(target.string(), "saved", true);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(modeAtCreation, c.expected) << c.name;
    EXPECT_EQ(static_cast<int>(info.st_mode & 07777), c.expected) << c.name;
  }
  ::umask(umaskBefore);
}

}  // namespace
