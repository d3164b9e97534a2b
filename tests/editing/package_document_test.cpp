// The package document: load, save, the save-changes prompt, New/Open/Save/Save As, the options
// command, start-up and closing.

#include "editing/package_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "crafted_files.h"
#include "fake_window.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace gp::testing {
namespace {

namespace fs = std::filesystem;

// The records the document lists and shows can only be read through it: every change to them is
// one of its operations, which listeners and the history hear of.
template <class D>
concept RowRecordsWritable = requires(D& d) {
  // Inside a template, a call that does not compile makes the concept false instead of stopping
  // the build, which lets a static_assert state that the call is impossible.
  d.Rows()[0].Record->SetName("x");
};
template <class D>
concept CurrentRecordWritable = requires(D& d) {
  d.CurrentRecord()->SetName("x");
};
// The concepts take a non-const document, so the records stay read-only even for code that may
// change the document itself. A concept also turns false when a name in it no longer exists, so
// renaming Rows, Record, CurrentRecord or SetName has to be followed here.
static_assert(!RowRecordsWritable<PackageDocument> && !CurrentRecordWritable<PackageDocument>);

PixelImage Square(int size, uint32_t argb) { return PixelImage(size, size, argb); }

// Loads, marks the package as modified and saves without an edit in between, so that a byte that
// differs afterwards comes from the reading or writing of the package.
TEST(PackageDocumentTest, OpensTheExampleAndWritesItBackByteForByteWithABackup) {
  const std::string dir = ScratchDir("roundtrip");
  const std::string path = CopyExample(dir);
  const std::string original = ReadBytes(path);
  DocumentFixture f;
  f.doc.LoadPackage(path);

  ASSERT_EQ(f.doc.RowCount(), 2);
  EXPECT_EQ(f.doc.Rows()[0].Caption, "Smile");
  EXPECT_EQ(f.doc.Rows()[1].Caption, "Heart");
  EXPECT_EQ(f.doc.ProtocolList(), std::vector<std::string>{"irc"});
  EXPECT_EQ(f.doc.PackageName(), "Small set");
  // The notes hold a line break and quotation marks, which have to survive the reading here as
  // well as the byte-for-byte save below.
  EXPECT_EQ(f.doc.PackageNotes(), "Two faces\r\nfor \"tests\"");
  EXPECT_EQ(f.doc.PackageAuthor(), "");
  EXPECT_EQ(f.doc.Strip().Width(), 25);
  EXPECT_EQ(f.doc.PackageFile(), path);
  EXPECT_EQ(f.view.caption, path);
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_FALSE(f.doc.CanSave());
  EXPECT_EQ(f.doc.LastOpened(), "") << "opening does not change LastOpened";

  // Loading leaves CanSave false. SetModified raises the flag without an edit to a record or
  // setting, so the file written next is expected to equal the one read.
  f.doc.SetModified();
  f.doc.Save();
  EXPECT_EQ(ReadBytes(path), original);
  // The backup lies beside the package and holds the bytes from before the save. They equal the
  // new ones here because nothing was edited.
  EXPECT_EQ(ReadBytes(dir + "/pkg.bak"), original);
  EXPECT_EQ(f.doc.LastOpened(), path);
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_TRUE(f.prompts.asked.empty());
}

struct BadFileCase {
  // Becomes part of the scratch directory and the whole test name. GoogleTest takes just letters,
  // digits and underscores in such a name, so a label may hold no dash or space.
  const char* label;
  std::string bytes;
  std::string message;  // %FILE% stands for the bad file's path
};

// A package whose first record holds 300 levels of nesting.
std::string TooDeepPackage() {
  // The 300 elements are left open, yet the expected message is the one about depth: the reader
  // has to give up past level 256, before it meets closing tags that do not match.
  std::string text = "<dataroot>\r\n<record>\r\n";
  for (int i = 0; i < 300; ++i) text += "<a>";
  return text + "\r\n</record>\r\n</dataroot>\r\n<lists />\r\n<settings />\r\n";
}

class FailedOpenTest : public ::testing::TestWithParam<BadFileCase> {};

// A package that cannot be read must not replace the open one. The test leaves an unsaved edit
// behind, lets the open fail, then checks the document, its rows and the panel, and finally clicks
// another row to see that they still work together.
TEST_P(FailedOpenTest, KeepsThePreviousPackageOpenAndUnchanged) {
  const std::string dir = ScratchDir(std::string("failed-open-") + GetParam().label);
  const std::string good = CopyExample(dir);
  const std::string bad = dir + "/bad.xgp";
  WriteBytes(bad, GetParam().bytes);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  f.Click(1);
  f.TypeName("Heart!");
  // Kept to compare addresses: the same data file object must stay in use, not an equal one read
  // again from disk.
  const XmlDataFile* before = f.doc.DataFile();

  // The edit makes OpenPackage ask about saving first. No lets it go on to the file dialog without
  // writing, and since the open then fails, the edit must not be lost.
  f.prompts.saveAnswers.push_back(PromptAnswer::No);
  f.prompts.openAnswers.push_back(bad);
  try {
    f.doc.OpenPackage();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    std::string expected = GetParam().message;
    if (const auto at = expected.find("%FILE%"); at != std::string::npos) {
      // Six is the length of %FILE%. The message of the empty case has no such marker and is
      // compared as it stands.
      expected.replace(at, 6, bad);
    }
    EXPECT_EQ(e.what(), expected);
  }
  EXPECT_EQ(f.doc.DataFile(), before);
  EXPECT_EQ(f.doc.PackageFile(), good);
  EXPECT_EQ(f.view.caption, good);
  EXPECT_EQ(f.doc.PackageName(), "Small set");
  ASSERT_EQ(f.doc.RowCount(), 2);
  EXPECT_TRUE(f.doc.Modified()) << "the unsaved edit is still there";
  // The rows still refer to live elements: the edit was committed into the record, which is
  // shown again.
  EXPECT_EQ(f.doc.Rows()[1].Record->Value(), "Heart!");
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[1].Record);
  EXPECT_EQ(f.view.panel.Name, "Heart!");
  // Goes through the rows after the failure: Click deselects row 1, tells the document, then
  // selects row 0, whose record must appear in the panel.
  f.Click(0);
  EXPECT_EQ(f.view.panel.Name, "Smile");
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, FailedOpenTest,
    ::testing::Values(
        BadFileCase{"empty", "", "List index out of bounds (0)"},
        BadFileCase{"deep", TooDeepPackage(),
                    "Cannot read file \"%FILE%\". Elements are nested deeper than 256 levels"}),
    [](const auto& info) { return std::string(info.param.label); });

// Files that are small on disk but must not be read: a pipe would block, a device or a huge file
// would be read whole, and a strip that declares too much would be allocated. Each open fails at
// once with a message that names the cause, and the previous package stays open.
struct CraftedFileCase {
  const char* label;
  std::function<std::string(const std::string& dir)> make;  // gives the file's path
  // Takes the path because the message quotes it, and the path is known only once make has run in
  // the test's own directory.
  std::function<std::string(const std::string& path)> message;
};

std::string NotRegular(const std::string& path) {
  return "Cannot open file \"" + path + "\". Not a regular file";
}

// Named pipes and /dev/zero belong to POSIX systems, so on Windows the table holds just the huge
// file.
const CraftedFileCase kCraftedFiles[] = {
#ifndef _WIN32
    {"pipe", [](const std::string& dir) { return test::MakeFifo(dir + "/pipe.xgp"); }, NotRegular},
    {"device", [](const std::string&) { return std::string("/dev/zero"); }, NotRegular},
#endif
    {"huge",
     [](const std::string& dir) {
       // A sparse file reports its full length while taking up hardly any disk space, so the size
       // limit can be tested without writing the data.
       return test::MakeSparseFile(dir + "/huge.xgp", test::kHugeFileBytes);
     },
     [](const std::string& path) {
       // The first number is 300 * 1024 * 1024, the size the crafted file must have, and the
       // second is the limit, 256 * 1024 * 1024. A change to kHugeFileBytes or to the limit has to
       // be made here too.
       return "Cannot open file \"" + path +
              "\". File too large (314572800 bytes; at most 268435456 bytes are read)";
     }},
};

class CraftedOpenTest : public ::testing::TestWithParam<CraftedFileCase> {};

TEST_P(CraftedOpenTest, FailsWithItsCauseAndKeepsThePreviousPackage) {
  const std::string dir = ScratchDir(std::string("crafted-open-") + GetParam().label);
  const std::string good = CopyExample(dir);
  const std::string bad = GetParam().make(dir);
  DocumentFixture f;
  f.doc.LoadPackage(good);
  const XmlDataFile* before = f.doc.DataFile();
  try {
    // Calls LoadPackage directly, so no save question or file dialog comes up and no answers need
    // to be queued.
    f.doc.LoadPackage(bad);
    FAIL() << "opened";
  } catch (const std::exception& e) {
    EXPECT_EQ(e.what(), GetParam().message(bad));
  }
  EXPECT_EQ(f.doc.DataFile(), before);
  EXPECT_EQ(f.doc.PackageFile(), good);
  EXPECT_EQ(f.doc.RowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Files, CraftedOpenTest, ::testing::ValuesIn(kCraftedFiles),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           // GoogleTest accepts no dash in a test name, while a directory name may
                           // have one, so dashes are dropped here and kept in the scratch
                           // directory.
                           std::erase(name, '-');
                           return name;
                         });

// The save-changes prompt, as New, Open and closing the window meet it.
struct PromptCase {
  const char* label;
  bool modified;
  bool named;  // the package has a file of its own
  // With nullopt no answer is queued, so a question that comes up anyway throws from FakePrompts
  // and fails the test.
  std::optional<PromptAnswer> answer;
  // Has three states: nullopt queues nothing, so the save dialog must not appear; an empty string
  // cancels the dialog; other text, such as "x", picks chosen.xgp, whatever the text is.
  std::optional<std::string> saveAs;  // answer of the save dialog (file name in the scratch dir)
  bool goesOn;
  const char* writtenTo;  // "own", "chosen" or nullptr
};

enum class Command { New, Open, Close };

const char* CommandName(Command c) {
  switch (c) {
    case Command::New:
      return "New";
    case Command::Open:
      return "Open";
    case Command::Close:
      return "Close";
  }
  return "";
}

class SaveChangesPromptTest : public ::testing::TestWithParam<std::tuple<PromptCase, Command>> {};

// Each command is given a way to show that it got past the save question: New reaches the options
// dialog, Open reaches the file dialog, and Close returns true. Both dialogs are then cancelled,
// so what the test sees on disk comes from the save question alone.
TEST_P(SaveChangesPromptTest, FollowsTheAnswer) {
  const auto& [c, command] = GetParam();
  // The command's number keeps the directories of the three runs of one case apart, so a
  // chosen.xgp left by one cannot be taken for the result of another.
  const std::string dir = ScratchDir(std::string("prompt-") + c.label + "-" +
                                     std::to_string(static_cast<int>(command)));
  const std::string own = CopyExample(dir);
  const std::string chosen = dir + "/chosen.xgp";
  DocumentFixture f;
  // An empty path gives a new package without a file. The example is copied in both cases, so that
  // the test can also see that an unnamed package leaves it alone.
  f.doc.LoadPackage(c.named ? own : "");
  if (c.modified) {
    f.doc.AddRecord();
    f.doc.CommitRecord();
  }
  // Read after the edit and just before the command, so a difference found later was written by
  // the command.
  const std::string ownBefore = ReadBytes(own);

  if (c.answer) f.prompts.saveAnswers.push_back(*c.answer);
  if (c.saveAs)
    f.prompts.saveFileAnswers.push_back(c.saveAs->empty() ? std::nullopt : std::optional(chosen));
  bool wentOn = false;
  switch (command) {
    case Command::New:
      // Being called at all is the proof that New went on. Returning false then cancels the
      // options.
      f.prompts.optionsAnswers.push_back([&](PackageOptions&) {
        wentOn = true;
        return false;
      });
      f.doc.NewPackage();
      // If the save question stopped New, the options answer is still queued. It is dropped so
      // that AllAnswered below judges just the answers about saving.
      if (!wentOn) f.prompts.optionsAnswers.clear();
      break;
    case Command::Open:
      f.prompts.openAnswers.push_back(std::nullopt);
      f.doc.OpenPackage();
      // The queue is empty only if the file dialog was asked, so this has to be read before the
      // clear on the next line.
      wentOn = f.prompts.openAnswers.empty();
      f.prompts.openAnswers.clear();
      break;
    case Command::Close:
      wentOn = f.doc.MayClose();
      // The closing state must agree with the answer: a refused close may not leave the document
      // believing that it is going away.
      EXPECT_EQ(f.doc.IsClosing(), wentOn);
      break;
  }
  EXPECT_TRUE(f.prompts.AllAnswered());
  EXPECT_EQ(wentOn, c.goesOn);
  if (!c.goesOn) {
    EXPECT_TRUE(f.doc.Modified()) << "a cancelled command keeps the unsaved changes";
    // The example's two records and the added one make 3; an unnamed package starts with none and
    // has 1.
    EXPECT_EQ(f.doc.RowCount(), c.named ? 3 : 1);
  }
  const bool ownWritten = ReadBytes(own) != ownBefore;
  EXPECT_EQ(ownWritten, c.writtenTo && std::string(c.writtenTo) == "own");
  EXPECT_EQ(fs::exists(chosen), c.writtenTo && std::string(c.writtenTo) == "chosen");
  if (c.writtenTo && std::string(c.writtenTo) == "chosen") {
    EXPECT_EQ(f.doc.LastOpened(), chosen);
    EXPECT_EQ(f.doc.PackageFile(), "") << "a save from the prompt gives no name to the package";
  }
}

// Six cases with three commands give 18 tests, since the rules for the save question are the same
// whichever command raises it.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveChangesPromptTest,
    ::testing::Combine(
        ::testing::Values(
            PromptCase{"unmodified", false, true, std::nullopt, std::nullopt, true, nullptr},
            PromptCase{"cancel", true, true, PromptAnswer::Cancel, std::nullopt, false, nullptr},
            PromptCase{"no", true, true, PromptAnswer::No, std::nullopt, true, nullptr},
            PromptCase{"yesNamed", true, true, PromptAnswer::Yes, std::nullopt, true, "own"},
            PromptCase{"yesUnnamedCancelled", true, false, PromptAnswer::Yes, "", false, nullptr},
            PromptCase{"yesUnnamedChosen", true, false, PromptAnswer::Yes, "x", true, "chosen"}),
        ::testing::Values(Command::New, Command::Open, Command::Close)),
    [](const auto& info) {
      // Joins both parts, as in yesNamedOpen, because the label alone would occur three times and
      // test names must be unique.
      return std::string(std::get<0>(info.param).label) + CommandName(std::get<1>(info.param));
    });

TEST(PackageDocumentTest, FileDialogsStartFromTheRightFile) {
  const std::string dir = ScratchDir("dialogs");
  const std::string a = CopyExample(dir, "a.xgp");
  const std::string b = CopyExample(dir, "b.xgp");
  DocumentFixture f;
  // LastOpened and the open package are different files on purpose, so the name a dialog shows
  // tells which of the two it came from.
  f.doc.SetLastOpened(a);
  f.doc.LoadPackage(b);

  // Open prefers the package's own file, Save As only looks at LastOpened.
  f.prompts.openAnswers.push_back(std::nullopt);
  f.doc.OpenPackage();
  f.prompts.saveFileAnswers.push_back(std::nullopt);
  f.doc.SaveAs();
  ASSERT_EQ(f.prompts.dialogsShown.size(), 2u);
  EXPECT_EQ(f.prompts.dialogsShown[0].FileName, b);
  EXPECT_EQ(f.prompts.dialogsShown[0].InitialDir, dir);
  EXPECT_EQ(f.prompts.dialogsShown[1].FileName, a);
  EXPECT_EQ(f.prompts.dialogsShown[1].InitialDir, dir);

  // A LastOpened that is gone leaves the dialog as its previous use left it.
  f.doc.SetLastOpened(dir + "/gone.xgp");
  f.prompts.saveFileAnswers.push_back(std::nullopt);
  f.doc.SaveAs();
  // The third dialog still shows a.xgp, the name the second one had, and not the file that is
  // gone.
  EXPECT_EQ(f.prompts.dialogsShown[2].FileName, a);
}

// The caption names the file that Save will write: after Save As, the new one.
TEST(PackageDocumentTest, SaveAsNamesThePackageAndTheCaption) {
  const std::string dir = ScratchDir("saveas");
  const std::string a = CopyExample(dir, "a.xgp");
  const std::string b = dir + "/b.xgp";
  DocumentFixture f;
  f.doc.LoadPackage(a);
  f.doc.AddRecord();
  f.prompts.saveFileAnswers.push_back(b);
  f.doc.SaveAs();
  EXPECT_EQ(f.doc.PackageFile(), b);
  EXPECT_EQ(f.doc.LastOpened(), b);
  EXPECT_EQ(f.view.caption, b);
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_FALSE(fs::exists(dir + "/b.bak")) << "no backup of a file that did not exist";
  EXPECT_NE(ReadBytes(b).find("New Vovezod"), std::string::npos);

  // Save on an unnamed package asks for a name, as Save As does.
  f.prompts.optionsAnswers.push_back([](PackageOptions&) { return false; });
  // The save before it cleared the modified flag, so New asks nothing about saving and the options
  // answer is the only one needed.
  f.doc.NewPackage();
  f.doc.AddRecord();
  f.prompts.saveFileAnswers.push_back(std::nullopt);
  f.doc.Save();
  EXPECT_TRUE(f.prompts.AllAnswered());
  // The dialog was cancelled, so nothing was written and the added record still counts as unsaved.
  EXPECT_TRUE(f.doc.Modified());
}

TEST(PackageDocumentTest, ABareFileNameIsSavedBesideTheProgram) {
  const std::string programDir = ScratchDir("program");
  DocumentFixture f(programDir);
  f.doc.LoadPackage("");
  f.doc.SavePackage("bare.xgp");
  EXPECT_TRUE(fs::exists(programDir + "/bare.xgp"));
  // LastOpened keeps the name as it was given, without the program's directory that the file was
  // written to.
  EXPECT_EQ(f.doc.LastOpened(), "bare.xgp");
}

struct StartupCase {
  const char* label;
  const char* lastOpenedFile;  // nullptr: no LastOpened; "gone": a file that does not exist
  bool opensIt;
  bool raises;
};

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, OpensThePackageSavedLastOrANewOne) {
  const StartupCase& c = GetParam();
  const std::string dir = ScratchDir(std::string("startup-") + c.label);
  const std::string good = CopyExample(dir);
  const std::string broken = dir + "/broken.xgp";
  // The file exists but holds nothing except white space, so it passes as a file to open and fails
  // when it is read.
  WriteBytes(broken, "  \r\n");
  DocumentFixture f;
  std::string last;
#ifndef _WIN32
  const std::string pipe = test::MakeFifo(dir + "/pipe.xgp");
#else
  const std::string pipe = "";
#endif
  if (c.lastOpenedFile)
    last = std::string(c.lastOpenedFile) == "good"     ? good
           : std::string(c.lastOpenedFile) == "broken" ? broken
           : std::string(c.lastOpenedFile) == "pipe"   ? pipe
           : std::string(c.lastOpenedFile) == "device" ? "/dev/zero"
                                                       : dir + "/gone.xgp";
  f.doc.SetLastOpened(last);
  // The checks below also run after a throw: even then the document must hold a new, empty,
  // unmodified package that the window can work with.
  if (c.raises)
    EXPECT_THROW(f.doc.OpenStartPackage(), std::exception);
  else
    f.doc.OpenStartPackage();
  ASSERT_NE(f.doc.DataFile(), nullptr);
  EXPECT_EQ(f.doc.PackageFile(), c.opensIt ? good : "");
  EXPECT_EQ(f.view.caption, c.opensIt ? good : kNewDataBaseCaption);
  EXPECT_EQ(f.doc.RowCount(), c.opensIt ? 2 : 0);
  EXPECT_FALSE(f.doc.Modified());
  // Start-up leaves the stored name alone, even when the file is gone or cannot be read.
  EXPECT_EQ(f.doc.LastOpened(), last);
  EXPECT_TRUE(f.prompts.asked.empty()) << "no prompt and no options dialog at start-up";
}

INSTANTIATE_TEST_SUITE_P(LastOpened, StartupTest,
                         ::testing::Values(
                             StartupCase{"none", nullptr, false, false},
                             StartupCase{"existing", "good", true, false},
                             StartupCase{"gone", "gone", false, false},
                             StartupCase { "broken", "broken", false, true }
#ifndef _WIN32
                             // Never blocks nor reads: a new package, as for a
                             // file that is gone.
                             ,
                             StartupCase{"pipe", "pipe", false, false},
                             StartupCase{"device", "device", false, false}
#endif
                             ),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PackageDocumentTest, NewWithTheOptionsDialogCancelledGivesAnUnmodifiedDefaultPackage) {
  const std::string dir = ScratchDir("new");
  DocumentFixture f;
  // The example is opened first so that the name and the row count checked below must come from
  // New: they would otherwise still be "Small set" and 2.
  f.doc.LoadPackage(CopyExample(dir));
  f.prompts.optionsAnswers.push_back([](PackageOptions&) { return false; });
  f.doc.NewPackage();
  ASSERT_EQ(f.prompts.optionsShown.size(), 1u);
  EXPECT_EQ(f.prompts.optionsShown[0].Name, "unnamed");
  EXPECT_EQ(f.prompts.optionsShown[0].Width, "25");
  EXPECT_EQ(f.prompts.optionsShown[0].Height, "25");
  EXPECT_FALSE(f.prompts.optionsShown[0].XPIcons);
  EXPECT_EQ(f.doc.PackageName(), "unnamed");
  EXPECT_EQ(f.doc.RowCount(), 0);
  EXPECT_EQ(f.doc.PackageFile(), "");
  // Cancelling the options keeps the new package with its defaults; it does not bring the previous
  // one back.
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_EQ(f.view.caption, kNewDataBaseCaption);
  EXPECT_EQ(f.doc.Strip().Width(), 25);
  EXPECT_EQ(f.doc.Strip().Height(), 25);
}

struct OptionsCase {
  const char* label;
  const char* width;
  const char* height;
  bool xp;
  bool stripRecreated;
};

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

// Name, author and notes change in all four cases, but only a different width, height or colour
// depth makes a new strip. The unchanged case shows that the three images then stay.
TEST_P(OptionsTest, OkAlwaysModifiesAndASettingsChangeEmptiesTheStrip) {
  const OptionsCase& c = GetParam();
  DocumentFixture f;
  f.LoadBuilt([](XmlNode& root) {
    for (int image : {2, 1}) {
      XmlNode* record = root.AddChild("record", "r");
      WriteAttribute(*record, kImageIndexAttribute, SettingValue(image));
    }
  });
  for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
    f.doc.AddStripPicture({StripPictureKind::AlphaPicture, Square(25, colour), {}});
  // Comes after the pictures are added, because a record shown while the strip is empty loses its
  // image index, and row 0 would then not have its 2.
  f.Click(0);

  f.prompts.optionsAnswers.push_back([&](PackageOptions& o) {
    o.Name = "Renamed";
    o.Author = "Me";
    o.Notes = "line 1\r\nline 2";
    o.Width = c.width;
    o.Height = c.height;
    o.XPIcons = c.xp;
    return true;
  });
  f.doc.EditPackageSettings();
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(f.doc.PackageName(), "Renamed");
  EXPECT_EQ(f.doc.PackageAuthor(), "Me");
  EXPECT_EQ(f.doc.PackageNotes(), "line 1\r\nline 2");
  EXPECT_EQ(f.doc.Strip().Width(), TextToIntDef(c.width, 0));
  EXPECT_EQ(f.doc.Strip().Height(), TextToIntDef(c.height, 0));
  EXPECT_EQ(f.doc.Strip().Count(), c.stripRecreated ? 0 : 3);
  // The count runs from the start of the fixture, so it also shows that loading the package and
  // adding pictures do not announce a new strip.
  EXPECT_EQ(f.view.stripRecreated, c.stripRecreated ? 1 : 0);
  EXPECT_EQ(Read32BitIcons(*f.doc.DataFile()), c.xp);
  if (c.stripRecreated) {
    EXPECT_EQ(f.doc.Strip().BitsPerPixel(), c.xp ? 32 : 16);
  }
  // The shown record is committed against the emptied selector; the other keeps its index
  // until it is shown.
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[0].Record), c.stripRecreated ? -1 : 2);
  // Row 1 was not shown, so it still says 1 although a new strip has no images. Its index is
  // settled when the row is next shown.
  EXPECT_EQ(PackageDocument::RecordImageIndex(*f.doc.Rows()[1].Record), 1);
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record) << "the record is shown again";
}

INSTANTIATE_TEST_SUITE_P(Changes, OptionsTest,
                         ::testing::Values(OptionsCase{"unchanged", "25", "25", false, false},
                                           OptionsCase{"width", "32", "25", false, true},
                                           OptionsCase{"height", "25", "8", false, true},
                                           OptionsCase{"rgba", "25", "25", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The scripted dialog changes the options before it says Cancel, so the document must take nothing
// from them unless the answer is OK.
TEST(PackageDocumentTest, OptionsCancelledChangesNothing) {
  DocumentFixture f;
  f.doc.LoadPackage("");
  f.prompts.optionsAnswers.push_back([](PackageOptions& o) {
    o.Name = "ignored";
    o.Width = "10";
    return false;
  });
  f.doc.EditPackageSettings();
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_EQ(f.doc.PackageName(), "unnamed");
  EXPECT_EQ(f.doc.Strip().Width(), 25);
}

TEST(PackageDocumentTest, SavingWritesTheStripAndTheSettingsAndOpeningReadsThemBack) {
  const std::string dir = ScratchDir("strip");
  const std::string path = dir + "/strip.xgp";
  {
    // This fixture ends with its block, so what the second one finds can come only from the file.
    DocumentFixture f;
    f.doc.LoadPackage("");
    // Named and sized as DataFile Settings does it.
    f.prompts.optionsAnswers.push_back([](PackageOptions& o) {
      o.Name = "Strip";
      // The pictures added below are 16 by 16 as well, so they go in as one image apiece and two
      // are expected after loading.
      o.Width = o.Height = "16";
      return true;
    });
    f.doc.EditPackageSettings();
    f.doc.AddStripPictures({{StripPictureKind::AlphaPicture, Square(16, 0xFF112233u), {}},
                            {StripPictureKind::AlphaPicture, Square(16, 0xFF445566u), {}}});
    f.doc.SavePackage(path);
  }
  DocumentFixture f;
  f.doc.LoadPackage(path);
  EXPECT_EQ(f.doc.PackageName(), "Strip");
  EXPECT_EQ(f.doc.Strip().Count(), 2);
  EXPECT_EQ(f.doc.Strip().Width(), 16);
  EXPECT_EQ(RgbOf(f.doc.Strip().GetImage(1).Pixel(3, 3)),
            RgbOf(ImageList(f.doc.Strip()).GetImage(1).Pixel(3, 3)));
}

TEST(PackageDocumentTest, ClosingWithAFailingSaveStaysOpen) {
  const std::string dir = ScratchDir("close-fail");
  DocumentFixture f;
  f.doc.LoadPackage("");
  f.doc.AddRecord();
  f.prompts.saveAnswers.push_back(PromptAnswer::Yes);
  // The folder does not exist, so the save fails after the user has answered Yes and chosen a
  // name, the last point at which closing can still go wrong.
  f.prompts.saveFileAnswers.push_back(dir + "/no/such/folder/x.xgp");
  f.doc.SetLastOpened("previous.xgp");
  // The error has to leave MayClose so that the caller can report it, and the closing state must
  // not have been set by then.
  EXPECT_THROW(f.doc.MayClose(), std::exception);
  EXPECT_FALSE(f.doc.IsClosing());
  EXPECT_TRUE(f.doc.Modified()) << "nothing was saved, so the changes are still unsaved";
  EXPECT_EQ(f.doc.LastOpened(), "previous.xgp");
}

TEST(PackageDocumentTest, AFailedSaveKeepsTheSelectedRecordInThePanel) {
  const std::string dir = ScratchDir("save-fail-panel");
  DocumentFixture f;
  f.doc.LoadPackage("");
  f.doc.AddRecord();
  f.TypeName("typed");
  // AddRecord may have started the timer already, so the test counts from here and expects exactly
  // one more start.
  const int shows = f.view.showTimerStarts;
  EXPECT_THROW(f.doc.SavePackage(dir + "/no/such/folder/x.xgp"), std::exception);
  // The row is still the only one selected, so nothing else would bring the panel back.
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record);
  EXPECT_EQ(f.view.showTimerStarts, shows + 1);
  // The typed text was put into the record before the write failed, and it stays there.
  EXPECT_EQ(f.doc.Rows()[0].Record->Value(), "typed");
  EXPECT_TRUE(f.doc.Modified());
}

}  // namespace
}  // namespace gp::testing
