// Saving a data file when the disk says no: a folder that cannot be written, a file that cannot be
// replaced, a full disk. Every one must end the save with the platform's own error naming the
// file, and leave the previous file and its ".bak" as they were, with no temporary file behind;
// once the fault is gone the same save works and makes the usual backup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "empty_scratch_dir.h"
#include "private_mount.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"
#include "test_files.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

// Skips a case whose fault this machine cannot make; under CI that fails it instead.
#define GP_SKIP_FAULT(why)                                                                   \
  do {                                                                                       \
    if (gp::test::FaultsRequired()) GTEST_FAIL() << (why) << " (CI=true needs every fault)"; \
    GTEST_SKIP() << (why);                                                                   \
  } while (false)

const std::string kPrevious = "<dataroot />\r\n<lists />\r\n<settings />\r\n";
const std::string kBackup = "<dataroot />\r\n";

// Where a case saves, and what must be there afterwards.
struct Scene {
  fs::path folder;  // the target's folder
  fs::path target;
  bool mounted = false;
  std::optional<fs::path> filler;  // the file that fills a full disk
};

struct SaveFault {
  const char* name;
  const char* reason;  // the platform's text for the error
  bool needsMount;
  // Makes the fault; a text when this machine cannot make it (the case then skips).
  std::function<std::optional<std::string>(Scene&)> arrange;
  // Takes the fault away again; null when it cannot be taken away.
  std::function<void(Scene&)> clear;
};

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The previous file and its backup in the scene's folder.
void PutPreviousFiles(const Scene& scene) {
  WriteBytes(scene.target, kPrevious);
  WriteBytes(gp::fs::ChangeFileExt(scene.target.string(), ".bak"), kBackup);
}

std::optional<std::string> FillDisk(Scene& scene) {
  scene.filler = scene.folder / "filler";
  std::FILE* f = std::fopen(scene.filler->c_str(), "wb");
  if (!f) return "cannot create the filler";
  const std::string block(4096, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  std::fclose(f);
  return std::nullopt;
}

const SaveFault kFaults[] = {
    {"FolderIsARegularFile", "Not a directory", false,
     [](Scene& s) -> std::optional<std::string> {
       // A path through a file: nothing can be created "in" it, not even by root.
       WriteBytes(s.folder / "notes.txt", kPrevious);
       s.folder = s.folder / "notes.txt";
       s.target = s.folder / "package.xgp";
       return std::nullopt;
     },
     nullptr},
    {"ImmutableFolder", "Operation not permitted", true,
     [](Scene& s) -> std::optional<std::string> {
       PutPreviousFiles(s);
       if (!gp::test::SetImmutable(s.folder, true)) return "no immutable folders here";
       return std::nullopt;
     },
     [](Scene& s) { gp::test::SetImmutable(s.folder, false); }},
    {"ReadOnlyFileSystem", "Read-only file system", true,
     [](Scene& s) -> std::optional<std::string> {
       PutPreviousFiles(s);
       if (!gp::test::RemountReadOnly(s.folder)) return "cannot remount read-only";
       return std::nullopt;
     },
     [](Scene& s) { ASSERT_TRUE(gp::test::RemountWritable(s.folder)) << std::strerror(errno); }},
    {"ImmutableFile", "Operation not permitted", true,
     [](Scene& s) -> std::optional<std::string> {
       PutPreviousFiles(s);
       if (!gp::test::SetImmutable(s.target, true)) return "no immutable files here";
       return std::nullopt;
     },
     [](Scene& s) { gp::test::SetImmutable(s.target, false); }},
    {"DiskFull", "No space left on device", true,
     [](Scene& s) -> std::optional<std::string> {
       PutPreviousFiles(s);
       return FillDisk(s);
     },
     [](Scene& s) { fs::remove(*s.filler); }},
    {"DiskFullAtTheFileLayer", "No space left on device", false,
     [](Scene& s) -> std::optional<std::string> {
       PutPreviousFiles(s);
       gp::fs::SetWriteFailureAfter(100);
       return std::nullopt;
     },
     [](Scene&) { gp::fs::SetWriteFailureAfter(std::nullopt); }},
};

// A data file with enough text that no full disk takes it in one block.
std::unique_ptr<XmlDataFile> NewContent() {
  auto db = std::make_unique<XmlDataFile>("");
  db->WriteSetting("DataBaseName", SettingValue("after the save"));
  db->WriteSetting("DataBaseNotes", SettingValue(std::string(20000, 'n')));
  return db;
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {
 protected:
  void TearDown() override {
    gp::fs::SetWriteFailureAfter(std::nullopt);
    if (scene_.mounted) {
      gp::test::SetImmutable(scene_.folder, false);
      gp::test::SetImmutable(scene_.target, false);
      gp::test::Unmount(scene_.folder);
    }
  }
  Scene scene_;
};

TEST_P(SaveFaultTest, ReportsThePlatformErrorAndKeepsTheFileAndItsBackup) {
  const SaveFault& fault = GetParam();
  scene_.folder = EmptyScratchDir() / "disk";
  fs::create_directories(scene_.folder);
  if (fault.needsMount) {
    if (!gp::test::MountSmallTmpfs(scene_.folder, 64 * 1024))
      GP_SKIP_FAULT("this machine gives the test no file system of its own");
    scene_.mounted = true;
  }
  scene_.target = scene_.folder / "package.xgp";
  if (auto why = fault.arrange(scene_)) GP_SKIP_FAULT(*why);
  const fs::path backup = gp::fs::ChangeFileExt(scene_.target.string(), ".bak");
  const bool hadPrevious = fs::exists(scene_.target);
  const std::set<std::string> before =
      fs::is_directory(scene_.folder) ? Listing(scene_.folder) : std::set<std::string>{};

  auto db = NewContent();
  try {
    db->Save(scene_.target.string(), true);
    ADD_FAILURE() << "the save did not fail";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + scene_.target.string() + "\". " + fault.reason);
    EXPECT_EQ(e.FileName(), scene_.target.string());
  }
  if (hadPrevious) {
    EXPECT_EQ(ReadBytes(scene_.target), kPrevious);
    EXPECT_EQ(ReadBytes(backup), kBackup);
  }
  if (fs::is_directory(scene_.folder)) {
    EXPECT_EQ(Listing(scene_.folder), before);
  }

  if (!fault.clear) return;
  fault.clear(scene_);
  db->Save(scene_.target.string(), true);
  EXPECT_EQ(ReadBytes(backup), kPrevious);
  EXPECT_EQ(ReadBytes(scene_.target), db->Tree().GetText());
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Without root, the permission bits are the usual reason a folder cannot be written. As root the
// save runs in a child that has given up root first.
TEST(SaveFaultPermissions, AFolderWithoutWritePermissionReportsItAndKeepsBothFiles) {
  const gp::test::ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "locked";
  fs::create_directories(folder);
  const fs::path target = folder / "package.xgp";
  WriteBytes(target, kPrevious);
  WriteBytes(folder / "package.bak", kBackup);
  // Readable and searchable for everybody, writable for nobody but root.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);

  const std::string expected = "Cannot create file \"" + target.string() + "\". Permission denied";
  const gp::test::ChildResult outcome = gp::test::RunUnprivileged([&](std::string& say) {
    auto db = NewContent();
    try {
      db->Save(target.string(), true);
      return 1;
    } catch (const gp::FileCreateError& e) {
      say = e.what();
      return 0;
    }
  });
  if (outcome.code == gp::test::kStillRoot) GP_SKIP_FAULT("cannot give up root");
  EXPECT_EQ(outcome.code, 0) << "the save did not fail";
  EXPECT_EQ(outcome.said, expected);
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(target), kPrevious);
  EXPECT_EQ(ReadBytes(folder / "package.bak"), kBackup);
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"package.bak", "package.xgp"}));
}

}  // namespace
