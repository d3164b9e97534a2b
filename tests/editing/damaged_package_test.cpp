// Files that read but hold what no package holds: Open, Import and start-up ask first, and
// Cancel leaves everything as it was.

#include <gtest/gtest.h>

#include "editing/package_document.h"
#include "fake_window.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace gp::testing {
namespace {

// The example cut off in the middle of its settings: both records are there.
std::string WriteCutShort(const std::string& dir) {
  // Everything before the PackageAuthor tag is kept, so the settings element has started but its
  // end tag is gone. If the example ever lost that tag, find would give npos, substr would return
  // the whole text, and the file would no longer be damaged.
  const std::string text = ReadBytes(ExamplePackage());
  const std::string path = dir + "/cut.xgp";
  WriteBytes(path, text.substr(0, text.find("<PackageAuthor")));
  return path;
}

// An ASSERT in a helper returns from the helper alone, so the calling test goes on after a failure
// here. It protects the index 0 below when no question was asked.
void ExpectCutShortQuestion(const FakePrompts& prompts) {
  ASSERT_EQ(prompts.damageShown.size(), 1u);
  const PackageDamage& damage = prompts.damageShown[0];
  EXPECT_STREQ(damage.Question(), "This package looks damaged");
  // The count is 1 because settings stands at the top level: no enclosing element is left open
  // with it.
  EXPECT_EQ(damage.DetailText(),
            "1 element is not closed at the end of the file (settings): the file may be cut "
            "short.");
}

// The parameter is the user's answer to the damage question: true opens the file, false cancels.
class DamagedOpenTest : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedOpenTest, AsksAndCancelKeepsThePreviousPackage) {
  const bool open = GetParam();
  // Each answer gets its own directory, so the two instances do not write over each other's files.
  const std::string dir = ScratchDir(open ? "damaged-open" : "damaged-cancel");
  const std::string good = CopyExample(dir);
  const std::string cut = WriteCutShort(dir);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  // An unsaved edit on the second row gives Cancel something to lose: the selection, the typed
  // name and the modified flag are all checked at the end.
  f.Click(1);
  f.TypeName("Heart!");
  // Kept to compare identity, not content: after Cancel the document must still hold this very
  // object, not a reloaded equal one.
  const XmlDataFile* before = f.doc.DataFile();

  // Answers are queued before the command runs, one for each question it will ask: whether to save
  // the edit, which file to open, and whether to open it although damaged.
  f.prompts.saveAnswers.push_back(PromptAnswer::No);
  f.prompts.openAnswers.push_back(cut);
  f.prompts.damagedAnswers.push_back(open);
  f.doc.OpenPackage();
  ExpectCutShortQuestion(f.prompts);
  // Fails if an answer is left over, which shows that the save and file questions were asked too.
  EXPECT_TRUE(f.prompts.AllAnswered());
  if (open) {
    // The cut comes after both records and the package name, so these read as in the whole file.
    // Opening a damaged file does not by itself count as an edit.
    EXPECT_EQ(f.doc.PackageFile(), cut);
    EXPECT_EQ(f.view.caption, cut);
    EXPECT_EQ(f.doc.RowCount(), 2);
    EXPECT_EQ(f.doc.PackageName(), "Small set");
    EXPECT_FALSE(f.doc.Modified());
    return;
  }
  EXPECT_EQ(f.doc.DataFile(), before);
  EXPECT_EQ(f.doc.PackageFile(), good);
  EXPECT_EQ(f.view.caption, good);
  EXPECT_TRUE(f.doc.Modified()) << "the unsaved edit is still there";
  ASSERT_EQ(f.doc.RowCount(), 2);
  // The typed name must still be in the panel, and the panel must still belong to the second
  // record.
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[1].Record);
  EXPECT_EQ(f.view.panel.Name, "Heart!");
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedOpenTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Cancel"; });

// A strip that cannot be read at all takes no record with it: the damaged-file question offers
// to open the package without its images, so that its records can be saved elsewhere.
TEST(DamagedOpen, APackageWhoseStripCannotBeReadOpensWithoutItsImagesWhenTheUserSaysSo) {
  const std::string dir = ScratchDir("damaged-strip");
  std::string text = ReadBytes(ExamplePackage());
  const std::size_t images = text.find("<images />");
  // Without this stop a missing tag would hand npos to replace, which throws out_of_range.
  ASSERT_NE(images, std::string::npos);
  // 10 is the length of the replaced "<images />", so the markup on both sides stays whole and
  // only the strip is damaged.
  text.replace(images, 10, "<images><![CDATA[SUxCTEFIQUhB]]></images>");
  const std::string broken = dir + "/broken.xgp";
  WriteBytes(broken, text);
  DocumentFixture f;
  f.prompts.damagedAnswers.push_back(true);
  ASSERT_TRUE(f.doc.LoadPackage(broken));
  ASSERT_EQ(f.prompts.damageShown.size(), 1u);
  EXPECT_TRUE(f.prompts.damageShown[0].stripUnreadable);
  EXPECT_EQ(f.prompts.damageShown[0].DetailText(),
            "The image strip cannot be read (Failed to read ImageList data from stream): the "
            "package opens without its images.");
  EXPECT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.doc.Strip().Count(), 0);

  // Saving under another name leaves the damaged file alone, which the last check compares byte
  // for byte.
  const std::string rescued = dir + "/rescued.xgp";
  ASSERT_TRUE(f.doc.SavePackage(rescued));
  DocumentFixture again;
  ASSERT_TRUE(again.doc.LoadPackage(rescued));
  EXPECT_EQ(again.doc.RowCount(), 2);
  // Not one question of any kind: the rescued file has no trace of the damage.
  EXPECT_TRUE(again.prompts.asked.empty());
  EXPECT_EQ(ReadBytes(broken), text);
}

class DamagedImportTest : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedImportTest, AsksAndCancelImportsNothing) {
  const bool open = GetParam();
  const std::string dir = ScratchDir(open ? "damaged-import" : "damaged-import-cancel");
  const std::string good = CopyExample(dir);
  const std::string cut = WriteCutShort(dir);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  // The tree's text from before the import, so that Cancel can be shown to have changed nothing in
  // it.
  const std::string text = f.doc.DataFile()->Tree().GetText();

  f.prompts.openAnswers.push_back(cut);
  f.prompts.damagedAnswers.push_back(open);
  f.doc.ImportFromPackage();
  ExpectCutShortQuestion(f.prompts);
  // Two records of the loaded package plus the two that stand before the cut make 4; Cancel leaves
  // the 2.
  EXPECT_EQ(f.doc.RowCount(), open ? 4 : 2);
  EXPECT_EQ(f.doc.Modified(), open);
  if (!open) {
    EXPECT_EQ(f.doc.DataFile()->Tree().GetText(), text);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedImportTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Cancel"; });

TEST(DamagedStartupTest, CancelAtStartUpGivesANewPackage) {
  const std::string dir = ScratchDir("damaged-startup");
  DocumentFixture f;
  f.doc.SetLastOpened(WriteCutShort(dir));
  f.prompts.damagedAnswers.push_back(false);
  f.doc.OpenStartPackage();
  ExpectCutShortQuestion(f.prompts);
  // With no earlier package to fall back on, Cancel must still leave a document to work in: an
  // empty one without a file name.
  ASSERT_NE(f.doc.DataFile(), nullptr);
  EXPECT_EQ(f.doc.PackageFile(), "");
  EXPECT_EQ(f.view.caption, kNewDataBaseCaption);
  EXPECT_EQ(f.doc.RowCount(), 0);
}

TEST(DamagedStartupTest, APackageThisProgramWroteAsksNothing) {
  const std::string dir = ScratchDir("damaged-none");
  DocumentFixture f;
  f.doc.SetLastOpened(CopyExample(dir));
  f.doc.OpenStartPackage();
  // Marks the package as changed without touching its records, so the file saved next still holds
  // two.
  f.doc.SetModified();
  f.doc.Save();
  // The package is imported into itself: its 2 rows and the 2 read from its own file make 4.
  f.prompts.openAnswers.push_back(f.doc.LastOpened());
  f.doc.ImportFromPackage();
  EXPECT_TRUE(f.prompts.damageShown.empty());
  EXPECT_EQ(f.doc.RowCount(), 4);
}

// A file that begins with a NUL (zeroed by a crash, say) holds no text at all, yet it is not an
// empty file: each way in names it as damaged, and Cancel leaves things as they were.
enum class Way { Open, Import, StartUp };

class NulFirstTest : public ::testing::TestWithParam<Way> {};

TEST_P(NulFirstTest, IsAskedAboutAsAFileThatIsNoPackage) {
  const Way way = GetParam();
  const std::string dir = ScratchDir("nul-first-" + std::to_string(static_cast<int>(way)));
  const std::string good = CopyExample(dir);
  const std::string nul = dir + "/nul-first.xgp";
  // The one-character constructor is needed because a "\0" literal would convert to an empty
  // string. A whole valid package follows, so the first byte alone makes the file unreadable.
  WriteBytes(nul, std::string(1, '\0') + ReadBytes(ExamplePackage()));
  DocumentFixture f;
  // At start-up nothing is loaded first and no file is chosen, so only the damage question needs
  // an answer.
  if (way == Way::StartUp) {
    f.doc.SetLastOpened(nul);
    f.prompts.damagedAnswers.push_back(false);
    f.doc.OpenStartPackage();
  } else {
    f.doc.LoadPackage(good);
    f.prompts.openAnswers.push_back(nul);
    f.prompts.damagedAnswers.push_back(false);
    if (way == Way::Open)
      f.doc.OpenPackage();
    else
      f.doc.ImportFromPackage();
  }
  EXPECT_TRUE(f.prompts.AllAnswered());
  ASSERT_EQ(f.prompts.damageShown.size(), 1u);
  const PackageDamage& damage = f.prompts.damageShown[0];
  EXPECT_STREQ(damage.Question(), "This file does not look like a package");
  EXPECT_EQ(damage.DetailText(),
            "No dataroot, lists or settings element at the top level.\n"
            "A NUL byte at offset 0, which a text file does not hold: the rest of the file was "
            "not read.");
  // Open and Import fall back to the good package with its 2 rows, start-up to a new one with
  // none.
  EXPECT_EQ(f.doc.PackageFile(), way == Way::StartUp ? "" : good);
  EXPECT_EQ(f.doc.RowCount(), way == Way::StartUp ? 0 : 2);
  EXPECT_FALSE(f.doc.Modified());
}

std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  switch (info.param) {
    case Way::Open:
      return "Open";
    case Way::Import:
      return "Import";
    case Way::StartUp:
      // Leaves the switch for the return below, which also gives the function a value on every
      // path.
      break;
  }
  return "StartUp";
}

INSTANTIATE_TEST_SUITE_P(Ways, NulFirstTest,
                         ::testing::Values(Way::Open, Way::Import, Way::StartUp), WayName);

}  // namespace
}  // namespace gp::testing
