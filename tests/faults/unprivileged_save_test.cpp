// Saves by a user whom the permission bits stop: a package the user may not write is never
// replaced, even where the folder would let a rename do it; a package the user may write in a
// folder the user may not is written in place only when asked for, after a copy of it has gone
// where the user may write.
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
// With inPlaceCopies, a folder the user may not write is written in place, with the copy there;
// what the save says then is the text.
gp::test::ChildResult SaveAsUser(const fs::path& target, SaveWay way,
                                 std::optional<std::size_t> failWriteAfter = std::nullopt,
                                 const std::optional<fs::path>& inPlaceCopies = std::nullopt) {
  return RunUnprivileged([&](std::string& say) {
    gp::fs::SetWriteFailureAfter(failWriteAfter);
    try {
      gp::fs::SaveOptions options;
      options.backup = way.backup;
      options.inPlace = inPlaceCopies.has_value();
      if (inPlaceCopies) options.copyFolder = inPlaceCopies->string();
      const gp::fs::SaveResult result = NewContent().Save(target.string(), options, way.streamed);
      for (const std::string& note : result.Notes()) say += note;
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

// Written over in place, a package that a failure midway would leave damaged: only when asked
// for, and only once a copy of it is in a folder the user may write.
TEST_P(UnprivilegedSave, APackageInAFolderTheUserMayNotWriteIsWrittenInPlaceOnlyWhenAskedFor) {
  const SaveWay way = Way();
  ReachableScratch scratch;
  const fs::path folder = scratch.Path() / "locked";
  const fs::path copies = scratch.Path() / "copies";
  fs::create_directory(copies);
  ::chmod(copies.c_str(), 0777);
  const fs::path target = PutPackage(folder, 0755, 0666);
  const auto before = Listing(folder);
  const std::string refused = "Cannot create file \"" + target.string() +
                              "\". Permission denied: its folder takes no new file, and writing "
                              "over the file in place would leave it damaged if the save failed "
                              "midway";

  const auto result = SaveAsUser(target, way);
  if (result.code == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(result.code, kFailed);
  EXPECT_EQ(result.said, refused);
  EXPECT_EQ(ReadBytes(target), kPrevious);

  const fs::path copy = copies / "package.xgp";
  // A write in place that fails midway names the copy that keeps what the file held (41 bytes
  // copied, then the disk is full in the middle of the new text).
  const auto failed = SaveAsUser(target, way, 50, copies);
  EXPECT_EQ(failed.code, kFailed);
  EXPECT_EQ(failed.said, "Cannot create file \"" + target.string() +
                             "\". No space left on device; the file as it was before is kept in "
                             "\"" +
                             copy.string() + "\"");
  EXPECT_EQ(ReadBytes(copy), kPrevious);

  const auto inPlace = SaveAsUser(target, way, std::nullopt, copies);
  EXPECT_EQ(inPlace.code, kSaved) << inPlace.said;
  EXPECT_EQ(inPlace.said,
            "The file was written over in place; a copy of it as it was before is "
            "in \"" +
                copy.string() + "\".");
  EXPECT_EQ(ReadBytes(target), NewContent().Tree().GetText());
  EXPECT_EQ(ReadBytes(folder / "package.bak"), kBackup);  // no new backup could be made
  EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0666));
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
