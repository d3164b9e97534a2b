// Files that read but hold what no package holds: Open, Import and start-up ask first, and
// Cancel leaves everything as it was.

#include <gtest/gtest.h>

#include "editing/package_document.h"
#include "fake_window.h"
#include "storage/xml_data_base.h"
#include "test_files.h"

namespace gp::testing {
namespace {

std::string CopyExample(const std::string& dir) {
  const std::string path = dir + "/pkg.xgp";
  WriteBytes(path, ReadBytes(ExamplePackage()));
  return path;
}

// The example cut off in the middle of its settings: both records are there.
std::string WriteCutShort(const std::string& dir) {
  const std::string text = ReadBytes(ExamplePackage());
  const std::string path = dir + "/cut.xgp";
  WriteBytes(path, text.substr(0, text.find("<PackageAuthor")));
  return path;
}

void ExpectCutShortQuestion(const FakePrompts& prompts) {
  ASSERT_EQ(prompts.damageShown.size(), 1u);
  const PackageDamage& damage = prompts.damageShown[0];
  EXPECT_STREQ(damage.Question(), "This package looks damaged");
  EXPECT_EQ(damage.DetailText(),
            "1 element is not closed at the end of the file (settings): the file may be cut "
            "short.");
}

class DamagedOpenTest : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedOpenTest, AsksAndCancelKeepsThePreviousPackage) {
  const bool open = GetParam();
  const std::string dir = ScratchDir(open ? "damaged-open" : "damaged-cancel");
  const std::string good = CopyExample(dir);
  const std::string cut = WriteCutShort(dir);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  f.Click(1);
  f.TypeName("Heart!");
  const TXMLDataBase* before = f.doc.DataBase();

  f.prompts.saveAnswers.push_back(PromptAnswer::No);
  f.prompts.openAnswers.push_back(cut);
  f.prompts.damagedAnswers.push_back(open);
  f.doc.actnOpenExecute();
  ExpectCutShortQuestion(f.prompts);
  EXPECT_TRUE(f.prompts.AllAnswered());
  if (open) {
    EXPECT_EQ(f.doc.PackageFile(), cut);
    EXPECT_EQ(f.view.caption, cut);
    EXPECT_EQ(f.doc.RowCount(), 2);
    EXPECT_EQ(f.doc.PackageName(), "Small set");
    EXPECT_FALSE(f.doc.Modified());
    return;
  }
  EXPECT_EQ(f.doc.DataBase(), before);
  EXPECT_EQ(f.doc.PackageFile(), good);
  EXPECT_EQ(f.view.caption, good);
  EXPECT_TRUE(f.doc.Modified()) << "the unsaved edit is still there";
  ASSERT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[1].Record);
  EXPECT_EQ(f.view.panel.Name, "Heart!");
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedOpenTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Cancel"; });

class DamagedImportTest : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedImportTest, AsksAndCancelImportsNothing) {
  const bool open = GetParam();
  const std::string dir = ScratchDir(open ? "damaged-import" : "damaged-import-cancel");
  const std::string good = CopyExample(dir);
  const std::string cut = WriteCutShort(dir);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  const std::string text = f.doc.DataBase()->Tree().GetText();

  f.prompts.openAnswers.push_back(cut);
  f.prompts.damagedAnswers.push_back(open);
  f.doc.actnImportExecute();
  ExpectCutShortQuestion(f.prompts);
  EXPECT_EQ(f.doc.RowCount(), open ? 4 : 2);
  EXPECT_EQ(f.doc.Modified(), open);
  if (!open) {
    EXPECT_EQ(f.doc.DataBase()->Tree().GetText(), text);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedImportTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Cancel"; });

TEST(DamagedStartupTest, CancelAtStartUpGivesANewPackage) {
  const std::string dir = ScratchDir("damaged-startup");
  DocumentFixture f;
  f.doc.SetLastOpened(WriteCutShort(dir));
  f.prompts.damagedAnswers.push_back(false);
  f.doc.FormShow();
  ExpectCutShortQuestion(f.prompts);
  ASSERT_NE(f.doc.DataBase(), nullptr);
  EXPECT_EQ(f.doc.PackageFile(), "");
  EXPECT_EQ(f.view.caption, kNewDataBaseCaption);
  EXPECT_EQ(f.doc.RowCount(), 0);
}

TEST(DamagedStartupTest, APackageThisProgramWroteAsksNothing) {
  const std::string dir = ScratchDir("damaged-none");
  DocumentFixture f;
  f.doc.SetLastOpened(CopyExample(dir));
  f.doc.FormShow();
  f.doc.SetModified();
  f.doc.actnSaveExecute();
  f.prompts.openAnswers.push_back(f.doc.LastOpened());
  f.doc.actnImportExecute();
  EXPECT_TRUE(f.prompts.damageShown.empty());
  EXPECT_EQ(f.doc.RowCount(), 4);
}

}  // namespace
}  // namespace gp::testing
