// Saves by a user whom the permission bits stop: a package the user may not write is never
// replaced, even where the folder would let a rename do it; a package the user may write in a
// folder the user may not is written in place, as there is no room for a copy or a backup.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"
#include "test_files.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReachableScratch;
using gp::test::ReadBytes;
using gp::test::RunUnprivileged;
using gp::test::WriteBytes;

const std::string kPrevious = "<dataroot />\r\n<lists />\r\n<settings />\r\n";
const std::string kBackup = "<dataroot />\r\n";
constexpr int kSaved = 0;
constexpr int kFailed = 1;

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

XmlDataFile& NewContent() {
  static XmlDataFile db("");
  db.WriteSetting("DataBaseName", SettingValue("after the save"));
  return db;
}

// How a case saves: with a backup or not, the text whole or in chunks while it is made.
struct SaveWay {
  bool backup = true;
  bool streamed = false;
};

// The save as the unprivileged user: kSaved, or kFailed with the message said.
gp::test::ChildResult SaveAsUser(const fs::path& target, SaveWay way,
                                 std::optional<std::size_t> failWriteAfter = std::nullopt) {
  return RunUnprivileged([&](std::string& say) {
    gp::fs::SetWriteFailureAfter(failWriteAfter);
    try {
      if (way.streamed)
        NewContent().SaveStreamed(target.string(), way.backup);
      else
        NewContent().Save(target.string(), way.backup);
      return kSaved;
    } catch (const gp::FileCreateError& e) {
      say = e.what();
      return kFailed;
    }
  });
}

// The package and its backup in a folder of the given mode; the package with the given mode.
fs::path PutPackage(const fs::path& folder, mode_t folderMode, mode_t fileMode) {
  fs::create_directory(folder);
  const fs::path target = folder / "package.xgp";
  WriteBytes(target, kPrevious);
  WriteBytes(folder / "package.bak", kBackup);
  ::chmod(target.c_str(), fileMode);
  ::chmod(folder.c_str(), folderMode);
  return target;
}

class UnprivilegedSave : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  SaveWay Way() const { return {std::get<0>(GetParam()), std::get<1>(GetParam())}; }
};

TEST_P(UnprivilegedSave, APackageTheUserMayNotWriteStaysAsItWasWithItsBackup) {
  ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "open";
  const fs::path target = PutPackage(folder, 0777, 0444);
  const auto before = Listing(folder);

  const auto result = SaveAsUser(target, Way());
  if (result.code == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(result.code, kFailed);
  EXPECT_EQ(result.said, "Cannot create file \"" + target.string() + "\". Permission denied");
  EXPECT_EQ(ReadBytes(target), kPrevious);
  EXPECT_EQ(ReadBytes(folder / "package.bak"), kBackup);
  EXPECT_EQ(Listing(folder), before);
}

TEST_P(UnprivilegedSave, APackageTheUserMayWriteInAFolderTheUserMayNotIsWrittenInPlace) {
  const bool backup = Way().backup;
  ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "locked";
  const fs::path target = PutPackage(folder, 0755, 0666);
  const auto before = Listing(folder);

  const auto result = SaveAsUser(target, Way());
  if (result.code == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(result.code, kSaved) << result.said;
  EXPECT_EQ(ReadBytes(target), NewContent().Tree().GetText());
  EXPECT_EQ(ReadBytes(folder / "package.bak"), kBackup);  // no new backup could be made
  EXPECT_EQ(Listing(folder), before);
  EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0666));

  // A write in place that fails says that nothing could be kept.
  const auto failed = SaveAsUser(target, Way(), 10);
  EXPECT_EQ(failed.code, kFailed);
  const std::string expected = "Cannot create file \"" + target.string() +
                               "\". No space left on device" +
                               (backup ? "; no backup could be made in a folder that cannot "
                                         "be written"
                                       : "");
  EXPECT_EQ(failed.said, expected);
  EXPECT_EQ(Listing(folder), before);
}

TEST(UnprivilegedSaveOfANewFile, AFolderTheUserMayNotWriteRefusesIt) {
  ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "locked";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0755);
  const fs::path target = folder / "new.xgp";
  const auto result = SaveAsUser(target, SaveWay{});
  if (result.code == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(result.code, kFailed);
  EXPECT_EQ(result.said, "Cannot create file \"" + target.string() + "\". Permission denied");
  EXPECT_TRUE(fs::is_empty(folder));
}

INSTANTIATE_TEST_SUITE_P(Backup, UnprivilegedSave,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "WithBackup" : "NoBackup") +
                                  (std::get<1>(info.param) ? "Streamed" : "");
                         });

}  // namespace
