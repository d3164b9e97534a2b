// The package's file written by another program while it is open here: a save asks before it
// writes over that version, and No keeps both that file and the changes made here.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <utility>

#include "editing/package_document.h"
#include "fake_window.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "unprivileged_child.h"
#endif

namespace gp::testing {
namespace {

namespace stdfs = std::filesystem;

const std::string kTheirs = CrLf({"<dataroot>", "  <record>", "    \"Theirs\"", "  </record>",
                                  "</dataroot>", "<lists />", "<settings />"});

// How the other program's save shows: a new size, or the same size written at another time.
enum class TheirSave { OtherSize, SameSizeLater, Removed };

void SaveAsAnotherProgram(const std::string& file, TheirSave how) {
  if (how == TheirSave::Removed) {
    stdfs::remove(file);
    return;
  }
  if (how == TheirSave::OtherSize) {
    WriteBytes(file, kTheirs);
    return;
  }
  std::string same = ReadBytes(file);
  same[same.find("Smile")] = 'Z';
  const auto before = stdfs::last_write_time(file);
  WriteBytes(file, same);
  stdfs::last_write_time(file, before + std::chrono::seconds(2));
}

struct ChangedCase {
  const char* label;
  TheirSave how;
  bool asked;
  bool answer;
};

class ChangedOnDisk : public ::testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedOnDisk, SaveAsksBeforeWritingOverTheirVersion) {
  const ChangedCase& c = GetParam();
  const std::string dir = ScratchDir(std::string("changed-on-disk-") + c.label);
  const std::string file = CopyExample(dir);
  DocumentFixture f;
  f.doc.LoadPackage(file);
  f.Click(1);
  f.TypeName("Mine");
  SaveAsAnotherProgram(file, c.how);
  const std::string theirs = ReadBytes(file);

  if (c.asked) f.prompts.changedAnswers.push_back(c.answer);
  f.doc.Save();

  EXPECT_TRUE(f.prompts.AllAnswered());
  ASSERT_EQ(f.prompts.changedShown.size(), c.asked ? 1u : 0u);
  if (c.asked) {
    EXPECT_EQ(f.prompts.changedShown[0].first, file);
    EXPECT_EQ(f.prompts.changedShown[0].second, dir + "/pkg.bak");
  }
  const bool saved = !c.asked || c.answer;
  EXPECT_EQ(f.doc.Modified(), !saved);
  if (!saved) {
    EXPECT_EQ(ReadBytes(file), theirs);
    EXPECT_FALSE(stdfs::exists(dir + "/pkg.bak"));
    EXPECT_EQ(f.view.panel.Name, "Mine") << "the edit is still in the panel";
    return;
  }
  EXPECT_NE(ReadBytes(file).find("Mine"), std::string::npos);
  if (c.how != TheirSave::Removed) {
    EXPECT_EQ(ReadBytes(dir + "/pkg.bak"), theirs);
  }
  // Saved, the file is this program's version again: the next save asks nothing.
  f.TypeName("Mine again");
  f.doc.Save();
  EXPECT_FALSE(f.doc.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedOnDisk,
    ::testing::Values(ChangedCase{"OtherSizeKept", TheirSave::OtherSize, true, false},
                      ChangedCase{"OtherSizeSavedOver", TheirSave::OtherSize, true, true},
                      ChangedCase{"SameSizeLaterKept", TheirSave::SameSizeLater, true, false},
                      ChangedCase{"RemovedIsSavedAnew", TheirSave::Removed, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ChangedOnDiskPrompt, NoWhileClosingKeepsTheWindowOpenWithTheChanges) {
  const std::string dir = ScratchDir("changed-on-disk-close");
  const std::string file = CopyExample(dir);
  DocumentFixture f;
  f.doc.LoadPackage(file);
  f.Click(1);
  f.TypeName("Mine");
  WriteBytes(file, kTheirs);

  f.prompts.saveAnswers.push_back(PromptAnswer::Yes);
  f.prompts.changedAnswers.push_back(false);
  EXPECT_FALSE(f.doc.MayClose());
  EXPECT_TRUE(f.prompts.AllAnswered());
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(ReadBytes(file), kTheirs);
}

TEST(ChangedOnDiskPrompt, SaveAsOntoAnotherFileAsksNothing) {
  const std::string dir = ScratchDir("changed-on-disk-save-as");
  const std::string file = CopyExample(dir);
  DocumentFixture f;
  f.doc.LoadPackage(file);
  WriteBytes(file, kTheirs);
  f.prompts.saveFileAnswers.push_back(dir + "/other.xgp");
  f.doc.SaveAs();
  EXPECT_TRUE(f.prompts.AllAnswered());
  EXPECT_TRUE(f.prompts.changedShown.empty());
  EXPECT_EQ(ReadBytes(file), kTheirs);
  EXPECT_TRUE(stdfs::exists(dir + "/other.xgp"));
}

// Export onto the package's own file is this program's own write: as before, the next save puts
// the whole package back without a question and the export becomes the backup.
TEST(ChangedOnDiskPrompt, ExportOntoTheOwnFileIsNoOtherProgramsSave) {
  const std::string dir = ScratchDir("changed-on-disk-export");
  const std::string file = CopyExample(dir);
  DocumentFixture f;
  f.doc.LoadPackage(file);
  f.Click(0);
  f.prompts.saveFileAnswers.push_back(file);
  f.doc.ExportSelectedRecords("today");
  const std::string exported = ReadBytes(file);
  ASSERT_EQ(exported.find("Heart"), std::string::npos) << "only the first record was exported";

  f.doc.SetModified();
  f.doc.Save();
  EXPECT_TRUE(f.prompts.AllAnswered());
  EXPECT_TRUE(f.prompts.changedShown.empty());
  EXPECT_NE(ReadBytes(file).find("Heart"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir + "/pkg.bak"), exported);
}

// The question asked, the check goes on: a save by another program that lands while this one
// writes is refused with a message, not written over.
TEST(ChangedOnDiskPrompt, ASaveThatLandsWhileTheWindowSavesIsNotWrittenOver) {
  const std::string dir = ScratchDir("changed-on-disk-landing");
  const std::string file = CopyExample(dir);
  DocumentFixture f;
  f.doc.LoadPackage(file);
  f.Click(1);
  f.TypeName("Mine");
  bool landed = false;
  fs::SetTempFileObserver([&](const std::string&) {
    if (!std::exchange(landed, true)) WriteBytes(file, kTheirs);
  });
  EXPECT_THROW(f.doc.Save(), FileChangedError);
  fs::SetTempFileObserver(nullptr);
  EXPECT_EQ(ReadBytes(file), kTheirs);
  EXPECT_TRUE(f.doc.Modified());
}

#ifndef _WIN32
// A folder that takes no new file: the window asks, naming where the copy goes, before it writes
// the package over in place; Cancel writes nothing.
TEST(SaveInPlace, TheWindowAsksBeforeWritingOverThePackageInPlace) {
  const test::ReachableScratch scratch;
  const stdfs::path folder = scratch.Path() / "locked";
  stdfs::create_directory(folder);
  const std::string file = (folder / "pkg.xgp").string();
  WriteBytes(file, ReadBytes(ExamplePackage()));
  ::chmod(file.c_str(), 0666);
  ::chmod(folder.c_str(), 0755);
  const stdfs::path data = scratch.Path() / "data";
  stdfs::create_directory(data);
  ::chmod(data.c_str(), 0777);
  const std::string before = ReadBytes(file);
  const std::string copy = (data / "grinpack-tool" / "in-place-copies" / "pkg.xgp").string();
  for (const bool yes : {false, true}) {
    const test::ChildResult result = test::RunUnprivileged([&](std::string& say) {
      if (::geteuid() != 0) ::chmod(folder.c_str(), 0555);
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
      try {
        // Not the test's scratch folder, which this user may not make.
        DocumentFixture f(scratch.Path().string());
        f.doc.LoadPackage(file);
        f.Click(1);
        f.TypeName("Mine");
        f.prompts.inPlaceAnswers.push_back(yes);
        f.doc.Save();
        if (f.prompts.inPlaceShown.size() == 1) say = f.prompts.inPlaceShown[0].second;
        return f.doc.Modified() ? 1 : 0;
      } catch (const std::exception& e) {
        say = e.what();
        return 2;
      }
    });
    ::chmod(folder.c_str(), 0755);
    if (result.code == test::kStillRoot) GTEST_SKIP() << "cannot give up root";
    EXPECT_EQ(result.said, copy);
    EXPECT_EQ(result.code, yes ? 0 : 1) << "saved only after Yes";
    if (!yes) {
      EXPECT_EQ(ReadBytes(file), before);
      EXPECT_FALSE(stdfs::exists(copy));
      continue;
    }
    EXPECT_NE(ReadBytes(file).find("Mine"), std::string::npos);
    EXPECT_EQ(ReadBytes(copy), before);
  }
}
#endif

}  // namespace
}  // namespace gp::testing
