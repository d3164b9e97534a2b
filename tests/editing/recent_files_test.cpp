// The recent packages: newest first, no repeats, eight at most; and which document commands put a
// package on the list.

#include "editing/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editing/package_document.h"
#include "fake_window.h"
#include "test_files.h"

namespace gp::testing {
namespace {

using Files = std::vector<std::string>;

// The before list goes in through Assign, which drops empty names, repeats and whatever is beyond
// eight. Each row therefore starts from a list Assign leaves alone, so that a difference in after
// comes from Note and nothing else.
struct NoteCase {
  const char* label;
  Files before;
  std::string noted;
  Files after;
};

class RecentNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(RecentNoteTest, PutsTheFileFirst) {
  RecentFiles recent;
  recent.Assign(GetParam().before);
  recent.Note(GetParam().noted);
  EXPECT_EQ(recent.Files(), GetParam().after);
}

// KnownFileMovesUp takes /c from third place to first without leaving a second /c behind.
// NinthPushesTheOldestOff starts full, so noting /9 costs the last entry, /8. The labels become
// part of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentNoteTest,
    ::testing::Values(NoteCase{"FirstFile", {}, "/a.xgp", {"/a.xgp"}},
                      NoteCase{"NewFileGoesFirst", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
                      NoteCase{"KnownFileMovesUp", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
                      NoteCase{"FirstStaysFirst", {"/a", "/b"}, "/a", {"/a", "/b"}},
                      NoteCase{"NinthPushesTheOldestOff",
                               {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
                               "/9",
                               {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
                      NoteCase{"EmptyNameIsNoFile", {"/a"}, "", {"/a"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RecentFilesTest, StoredListDropsEmptyPlacesRepeatsAndWhatIsBeyondEight) {
  RecentFiles recent;
  // Eleven entries go in. Without the empty one and the second /a nine are left, and /i is the
  // ninth, so it falls off. Cutting to eight before dropping the others would end the list at /f
  // instead.
  recent.Assign({"/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i"});
  EXPECT_EQ(recent.Files(), (Files{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
  EXPECT_TRUE(recent.Remove("/c"));
  EXPECT_FALSE(recent.Remove("/c"));
  EXPECT_EQ(recent.Files(), (Files{"/a", "/b", "/d", "/e", "/f", "/g", "/h"}));
}

TEST(RecentFilesTest, OpeningAndSavingPutThePackageOnTheListButANewPackageDoesNot) {
  const std::string dir = ScratchDir("recent-document");
  const std::string a = CopyExample(dir, "a.xgp"), b = CopyExample(dir, "b.xgp");
  DocumentFixture f(dir);
  // An empty name starts a new package, which has no file that could be listed.
  f.doc.LoadPackage("");
  EXPECT_TRUE(f.doc.Recent().Files().empty());
  f.doc.LoadPackage(a);
  // The fake prompts hand out queued answers, so the answer has to be there before the command
  // that asks.
  f.prompts.openAnswers.push_back(b);
  f.doc.OpenPackage();
  EXPECT_EQ(f.doc.Recent().Files(), (Files{b, a}));
  // A bare name is saved beside the program, joined with the platform's separator; the list holds
  // where the file went.
  f.doc.SavePackage("c.xgp");
  const std::string c = (std::filesystem::path(dir) / "c.xgp").string();
  EXPECT_EQ(f.doc.Recent().Files(), (Files{c, b, a}));
  // The chosen name is already last in the list, so saving there moves it: c, b, a becomes a, c,
  // b, still three entries.
  f.prompts.saveFileAnswers.push_back(a);
  f.doc.SaveAs();
  EXPECT_EQ(f.doc.Recent().Files(), (Files{a, c, b}));
  EXPECT_TRUE(f.prompts.AllAnswered());
}

TEST(RecentFilesTest, AFailedOpenOrSaveLeavesTheListAsItWas) {
  const std::string dir = ScratchDir("recent-failed");
  const std::string a = CopyExample(dir, "a.xgp"), bad = dir + "/bad.xgp";
  WriteBytes(bad, "");  // not even the first element
  DocumentFixture f(dir);
  f.doc.LoadPackage(a);
  EXPECT_ANY_THROW(f.doc.LoadPackage(bad));
  // The folder does not exist, so the file cannot be created. A name may reach the list only once
  // the open or save has succeeded; noting it earlier would leave bad.xgp or c.xgp in front of a.
  EXPECT_ANY_THROW(f.doc.SavePackage(dir + "/no-such-folder/c.xgp"));
  EXPECT_EQ(f.doc.Recent().Files(), (Files{a}));
}

// An answer of nullopt means that no question may be asked. When opens is false, the document has
// to stay on the first package with its edits.
struct OpenFileCase {
  const char* label;
  bool modified;
  std::optional<PromptAnswer> answer;
  bool opens;
};

class OpenPackageFileTest : public ::testing::TestWithParam<OpenFileCase> {};

TEST_P(OpenPackageFileTest, AsksAsOpenDoesButNoDialog) {
  const OpenFileCase& c = GetParam();
  const std::string dir = ScratchDir(std::string("open-file-") + c.label);
  const std::string a = CopyExample(dir, "a.xgp"), b = CopyExample(dir, "b.xgp");
  DocumentFixture f(dir);
  f.doc.LoadPackage(a);
  // The example package has two records, and the added one makes three. The row count below thus
  // tells a freshly opened b (2) from an a that kept its unsaved record (3).
  if (c.modified) f.doc.AddRecord();
  if (c.answer) f.prompts.saveAnswers.push_back(*c.answer);
  EXPECT_EQ(f.doc.OpenPackageFile(b), c.opens);
  EXPECT_EQ(f.doc.PackageFile(), c.opens ? b : a);
  EXPECT_EQ(f.view.caption, c.opens ? b : a);
  EXPECT_EQ(f.doc.RowCount(), c.opens ? 2 : 3);
  // The whole log is compared, so a further logged question fails the test as well as a missing
  // one.
  EXPECT_EQ(f.prompts.asked, c.answer ? Files{"save-changes"} : Files{});
  EXPECT_TRUE(f.prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenPackageFileTest,
                         ::testing::Values(OpenFileCase{"Unmodified", false, std::nullopt, true},
                                           OpenFileCase{"No", true, PromptAnswer::No, true},
                                           OpenFileCase{"Cancel", true, PromptAnswer::Cancel,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The file is checked first, so nobody has to decide about unsaved changes for an open that cannot
// succeed. The added record and the modified flag survive the error.
TEST(OpenPackageFileTest, AMissingFileFailsBeforeTheQuestion) {
  const std::string dir = ScratchDir("open-file-missing");
  const std::string a = CopyExample(dir, "a.xgp");
  DocumentFixture f(dir);
  f.doc.LoadPackage(a);
  f.doc.AddRecord();
  try {
    f.doc.OpenPackageFile(dir + "/gone.xgp");
    // FAIL returns from the test body, so the handler below sees an exception from the open and
    // not this failure.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("gone.xgp"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(f.prompts.asked.empty());
  EXPECT_EQ(f.doc.PackageFile(), a);
  EXPECT_TRUE(f.doc.Modified());
}

// The three names are short forms that the test turns into paths. An error does not exclude an
// opened package: in NamedGoneTakesLast the call throws and the package saved last is open all the
// same.
struct StartCase {
  const char* label;
  const char* named;       // "", "b" or "gone"
  const char* lastOpened;  // "", "a"
  const char* opens;       // "", "a", "b"
  bool error;
};

class NamedStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(NamedStartTest, ANamedPackageOpensInsteadOfTheOneSavedLast) {
  const StartCase& c = GetParam();
  const std::string dir = ScratchDir(std::string("named-start-") + c.label);
  // An empty name stays empty and so still means "none"; "b" becomes b.xgp in the scratch folder.
  auto path = [&](const std::string& n) { return n.empty() ? n : dir + "/" + n + ".xgp"; };
  // Both files exist in every case, while gone.xgp is never written. That makes "gone" the only
  // name that cannot be opened.
  WriteBytes(path("a"), ReadBytes(ExamplePackage()));
  WriteBytes(path("b"), ReadBytes(ExamplePackage()));
  DocumentFixture f(dir);
  f.doc.SetLastOpened(path(c.lastOpened));
  // The exception is only noted here, because the state the document is left in matters in the
  // failing cases too.
  bool failed = false;
  try {
    f.doc.OpenStartPackage(path(c.named));
  } catch (const std::exception&) {
    failed = true;
  }
  EXPECT_EQ(failed, c.error);
  EXPECT_EQ(f.doc.PackageFile(), path(c.opens));
  EXPECT_EQ(f.doc.LastOpened(), path(c.lastOpened)) << "only a save changes it";
  EXPECT_FALSE(f.doc.Modified());
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedStartTest,
                         ::testing::Values(StartCase{"NamedWins", "b", "a", "b", false},
                                           StartCase{"NamedWithoutLast", "b", "", "b", false},
                                           StartCase{"NoneNamed", "", "a", "a", false},
                                           StartCase{"NamedGoneTakesLast", "gone", "a", "a", true},
                                           StartCase{"NamedGoneNoLast", "gone", "", "", true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace gp::testing
