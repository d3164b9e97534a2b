// What the document tells its listeners: each operation names exactly the rows, the strip, the
// settings and the modified flag it changed, in the order it changed them.

#include "editing/document_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editing/package_document.h"
#include "fake_window.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace gp::testing {
namespace {

// Writes every notice down as one short line. Strip notices come in bursts (one per image read or
// added), so a run of them is written down once.
class RecordingListener : public DocumentListener {
 public:
  // Notices in the order they were heard; tests clear it to leave their preparation out of the
  // comparison.
  std::vector<std::string> events;

  void RecordsAboutToBeInserted(int first, int count) override {
    Log("about-insert", first, count);
  }
  void RecordsInserted(int first, int count) override { Log("insert", first, count); }
  void RecordsAboutToBeRemoved(int first, int count) override { Log("about-remove", first, count); }
  void RecordsRemoved(int first, int count) override { Log("remove", first, count); }
  void RecordsAboutToBeMoved(int first, int count, int destination) override {
    Log("about-move", first, count, destination);
  }
  void RecordsMoved(int first, int count, int destination) override {
    Log("move", first, count, destination);
  }
  void RecordsAboutToBeReset() override { Add("about-reset"); }
  void RecordsReset() override { Add("reset"); }
  void RecordsChanged(int first, int count) override { Log("change", first, count); }
  // Only a direct repeat is dropped: strip, strip, settings becomes strip, settings, while a strip
  // notice after settings is written down again.
  void StripChanged() override {
    if (events.empty() || events.back() != "strip") Add("strip");
  }
  void SettingsChanged() override { Add("settings"); }
  void ModifiedChanged(bool modified) override { Add(modified ? "modified" : "unmodified"); }

 private:
  void Add(std::string event) { events.push_back(std::move(event)); }
  void Log(const char* what, int a, int b) {
    Add(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
  }
  // Moves carry a third number, the destination, so moving row 2 above row 1 reads "about-move 2 1
  // 1".
  void Log(const char* what, int a, int b, int c) {
    Add(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
        std::to_string(c));
  }
};

// A new package of records "r0" .. "r(n-1)", listed, and a listener that has heard nothing yet.
struct ListenedDocument : DocumentFixture {
  // This member is destroyed before the base that holds the document, hence the removal in the
  // destructor.
  RecordingListener listener;

  explicit ListenedDocument(int records) {
    LoadBuilt([records](XmlNode& root) {
      for (int i = 0; i < records; ++i) root.AddChild("record", "r" + std::to_string(i));
    });
    // Added only after the records are built, so the notices of that load do not reach the
    // expected lists.
    doc.AddListener(listener);
  }
  ~ListenedDocument() { doc.RemoveListener(listener); }

  // The order the list shows. Compared with TreeOrder it reveals a move that changed the rows but
  // not the tree, or the reverse.
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const RecordRow& row : doc.Rows()) out.push_back(row.Caption);
    return out;
  }
  // The records as the tree holds them, which is what a save writes.
  std::vector<std::string> TreeOrder() const {
    std::vector<std::string> out;
    for (const auto& child : doc.DataFile()->DataRoot()->Children())
      out.emplace_back(child->Value());
    return out;
  }
};

// The user opens the package's options and answers them with `answer` (false: Cancel).
std::function<void(ListenedDocument&)> Options(std::function<bool(PackageOptions&)> answer) {
  // The answer is stored in the closure and copied into the queue on each run, so the test case
  // itself stays unchanged.
  return [answer = std::move(answer)](ListenedDocument& f) {
    f.prompts.optionsAnswers.push_back(answer);
    f.doc.EditPackageSettings();
  };
}

// One operation on a fresh package: how many records it starts with, what is done, and the full
// list of notices expected.
struct OperationCase {
  const char* name;
  int records;
  std::function<void(ListenedDocument&)> run;
  std::vector<std::string> events;
};

class DocumentListenerTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(DocumentListenerTest, EachOperationNotifiesExactlyWhatChanged) {
  const OperationCase& c = GetParam();
  ListenedDocument f(c.records);
  c.run(f);
  // The whole lists are compared, so an extra notice, a missing one or a wrong order fails alike.
  EXPECT_EQ(f.listener.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DocumentListenerTest,
    ::testing::Values(
        OperationCase{"Add",
                      2,
                      [](ListenedDocument& f) { f.doc.AddRecord(); },
                      {"modified", "about-insert 2 1", "insert 2 1"}},
        // Runs of neighbouring rows go in one notice each, the last run first.
        OperationCase{
            "RemoveTwoRuns",
            5,
            [](ListenedDocument& f) {
              // Rows 0, 2 and 3 form two runs, 2 to 3 and 0 alone. Taking the later run first
              // keeps the row numbers of the earlier one valid, so both notices can use the
              // numbers of the original list.
              f.Click(0);
              f.CtrlClick(2);
              f.CtrlClick(3);
              f.prompts.removeAnswers.push_back(true);
              f.doc.RemoveSelectedRecords();
            },
            {"modified", "about-remove 2 2", "remove 2 2", "about-remove 0 1", "remove 0 1"}},
        OperationCase{"RemoveRefused",
                      2,
                      [](ListenedDocument& f) {
                        f.Click(0);
                        // The user says no, so not even the modified flag may be told.
                        f.prompts.removeAnswers.push_back(false);
                        f.doc.RemoveSelectedRecords();
                      },
                      {}},
        OperationCase{"MoveUp",
                      3,
                      [](ListenedDocument& f) {
                        // Here the modified flag comes after the rows, while adding and removing
                        // tell it before them.
                        f.Click(2);
                        f.doc.MoveRecordUp();
                      },
                      {"about-move 2 1 1", "move 2 1 1", "modified"}},
        OperationCase{"MoveDown",
                      3,
                      [](ListenedDocument& f) {
                        // The destination is a gap counted in the list as it stands before the
                        // move: row 0 going down one place lands in front of row 2, so the notice
                        // says 2 and not 1.
                        f.Click(0);
                        f.doc.MoveRecordDown();
                      },
                      {"about-move 0 1 2", "move 0 1 2", "modified"}},
        // Typing a name changes the row's caption at once; the commit adds nothing more.
        OperationCase{"TypeName",
                      2,
                      [](ListenedDocument& f) {
                        f.Click(1);
                        f.TypeName("new");
                        // Leaving the row commits the panel. The caption was already told while
                        // typing, so a second "change 1 1" here would be a fault.
                        f.Click(0);
                      },
                      {"modified", "change 1 1"}},
        OperationCase{"FillAgain",
                      2,
                      [](ListenedDocument& f) { f.doc.FillRecordList(); },
                      {"about-reset", "reset"}},
        OperationCase{"OptionsNameOnly",
                      1,
                      Options([](PackageOptions& o) {
                        // The name has no bearing on the images, so no strip notice is expected.
                        o.Name = "renamed";
                        return true;
                      }),
                      {"modified", "settings"}},
        // A new image size empties the strip.
        OperationCase{"OptionsSize",
                      1,
                      Options([](PackageOptions& o) {
                        o.Width = "20";
                        return true;
                      }),
                      {"modified", "strip", "settings"}},
        OperationCase{"OptionsCancelled", 1, Options([](PackageOptions&) { return false; }), {}},
        // The flag is told when it changes, not at every edit.
        OperationCase{
            "TwoEditsOneFlag",
            2,
            [](ListenedDocument& f) {
              f.doc.AddRecord();
              f.doc.AddRecord();
            },
            {"modified", "about-insert 2 1", "insert 2 1", "about-insert 3 1", "insert 3 1"}}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST(DocumentListenerTest, LoadingAndSavingTellTheWholeStory) {
  const std::string dir = ScratchDir("listener-load");
  const std::string path = CopyExample(dir);
  ListenedDocument f(1);
  // Makes the document modified, so that the load below has a flag to take back and "unmodified"
  // is heard.
  f.doc.AddRecord();
  f.listener.events.clear();

  // The flag, strip and settings are told between about-reset and reset, while listeners may not
  // yet rely on the rows. The closing "change 0 2" covers the example's two records.
  f.doc.LoadPackage(path);
  EXPECT_EQ(f.listener.events, (std::vector<std::string>{"about-reset", "unmodified", "strip",
                                                         "settings", "reset", "change 0 2"}));

  f.listener.events.clear();
  // The loaded example has rows 0 and 1, so the new record is row 2. The save then tells the flag
  // and nothing else.
  f.doc.AddRecord();
  f.doc.SavePackage(path);
  EXPECT_EQ(f.listener.events,
            (std::vector<std::string>{"modified", "about-insert 2 1", "insert 2 1", "unmodified"}));
}

TEST(DocumentListenerTest, EveryListenerHearsAndARemovedOneHearsNoMore) {
  ListenedDocument f(1);
  RecordingListener second;
  f.doc.AddListener(second);
  f.doc.AddRecord();
  // Taken off before the second add, so this listener has the notices of the first add only.
  f.doc.RemoveListener(second);
  f.doc.AddRecord();
  EXPECT_EQ(second.events,
            (std::vector<std::string>{"modified", "about-insert 1 1", "insert 1 1"}));
  // The first add gives three notices and the second only two, as the flag is already set: 5 in
  // all.
  EXPECT_EQ(f.listener.events.size(), 5u);
}

// The notices beside the rows, which the window shows outside the record list: the caption, the
// protocol list, the animated-image column and a strip made anew.
class BesideTheRows : public DocumentListener {
 public:
  // Repeats are kept here, unlike the strip notices above, so a notice sent twice shows up as two
  // entries.
  std::vector<std::string> events;
  void CaptionChanged() override { events.push_back("caption"); }
  void ProtocolsChanged() override { events.push_back("protocols"); }
  void AnimColumnChanged() override { events.push_back("anim-column"); }
  void StripRecreated() override { events.push_back("strip-recreated"); }
};

// No record count as in OperationCase: the test gives each case three records.
struct BesideCase {
  const char* name;
  std::function<void(ListenedDocument&)> run;
  std::vector<std::string> events;
};

class BesideTheRowsTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideTheRowsTest, EachOperationNotifiesWhatTheWindowShowsBesideTheRows) {
  const BesideCase& c = GetParam();
  ListenedDocument f(3);
  BesideTheRows heard;
  f.doc.AddListener(heard);
  c.run(f);
  // The listener is declared after the fixture and so is destroyed first; it must leave the
  // document before that.
  f.doc.RemoveListener(heard);
  EXPECT_EQ(heard.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BesideTheRowsTest,
    ::testing::Values(BesideCase{"NewPackage",
                                 [](ListenedDocument& f) { f.doc.LoadPackage(""); },
                                 {"protocols", "anim-column"}},
                      BesideCase{"PackageFile",
                                 [](ListenedDocument& f) {
                                   const std::string path = CopyExample(ScratchDir("beside-load"));
                                   f.doc.LoadPackage(path);
                                 },
                                 // The list emptied, then the example's one protocol ("irc") added.
                                 {"protocols", "protocols", "caption", "anim-column"}},
                      BesideCase{"NewProtocolCommitted",
                                 [](ListenedDocument& f) {
                                   // Typing alone is not enough: the protocol joins the list when
                                   // the click on another row commits the record.
                                   f.Click(0);
                                   f.TypeProto("ICQ");
                                   f.Click(1);
                                 },
                                 {"protocols"}},
                      BesideCase{"Remove",
                                 [](ListenedDocument& f) {
                                   // No protocol notice is expected: removing a record leaves the
                                   // protocol list as it is.
                                   f.Click(1);
                                   f.prompts.removeAnswers.push_back(true);
                                   f.doc.RemoveSelectedRecords();
                                 },
                                 {"anim-column"}},
                      // The column only grows when one thumbnail is replaced.
                      BesideCase{"ThumbnailsReplaced",
                                 [](ListenedDocument& f) {
                                   // Width 20 widens the column and gives the single notice. The
                                   // 10 wide picture in the next row fits already, and emptying
                                   // row 0 afterwards does not shrink it.
                                   f.doc.SetThumbnail(0, PixelImage(20, 10));
                                   f.doc.SetThumbnail(1, PixelImage(10, 10));
                                   f.doc.SetThumbnail(0, PixelImage());
                                 },
                                 {"anim-column"}},
                      BesideCase{"OptionsSize",
                                 Options([](PackageOptions& o) {
                                   // Changing one dimension is enough to make the strip anew.
                                   o.Height = "16";
                                   return true;
                                 }),
                                 {"strip-recreated"}},
                      BesideCase{"OptionsNameOnly",
                                 Options([](PackageOptions& o) {
                                   o.Name = "renamed";
                                   return true;
                                 }),
                                 {}}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

// Each case starts from r0 to r4. An empty event list means the move must be refused or have no
// effect.
struct MoveCase {
  const char* name;
  // Rows may come in any order and may include one that does not exist, as row 7 in OutOfRange.
  std::vector<int> rows;
  // The gap the rows go to, from 0 (before the first) to 5 (after the last), counted before
  // anything moves; 6 is out of range.
  int destination;
  std::vector<std::string> order;  // of the records afterwards, in the list and in the tree
  // Each notice counts rows as the ones before it left them. In BothSides, rows 0, 2 and 4 go to
  // gap 3: row 2 already lies against it and stays, row 0 moves in front of row 2, giving r1 r0 r2
  // r3 r4, and then row 4 moves to 3, giving r1 r0 r2 r4 r3.
  std::vector<std::string> events;
};

class MoveRecordsTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveRecordsTest, MovesTheRowsTogetherInTheirOrder) {
  const MoveCase& c = GetParam();
  ListenedDocument f(5);
  const bool moved = f.doc.MoveRecords(c.rows, c.destination);
  EXPECT_EQ(f.Captions(), c.order);
  EXPECT_EQ(f.TreeOrder(), c.order);
  EXPECT_EQ(f.listener.events, c.events);
  // The result is true exactly when rows moved. OntoItself and JustBelowItself name valid rows but
  // leave the order as it was, so they return false and do not mark the package modified.
  EXPECT_EQ(moved, !c.events.empty());
  EXPECT_EQ(f.doc.Modified(), moved);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveRecordsTest,
    ::testing::Values(
        MoveCase{"OneUp",
                 {3},
                 1,
                 {"r0", "r3", "r1", "r2", "r4"},
                 {"about-move 3 1 1", "move 3 1 1", "modified"}},
        MoveCase{"OneToTheEnd",
                 {1},
                 5,
                 {"r0", "r2", "r3", "r4", "r1"},
                 {"about-move 1 1 5", "move 1 1 5", "modified"}},
        // Rows on both sides of the destination, given in any order, meet there in list order.
        MoveCase{"BothSides",
                 {4, 0, 2},
                 3,
                 {"r1", "r0", "r2", "r4", "r3"},
                 {"about-move 0 1 2", "move 0 1 2", "about-move 4 1 3", "move 4 1 3", "modified"}},
        MoveCase{"GatheredToTheTop",
                 {1, 3},
                 0,
                 {"r1", "r3", "r0", "r2", "r4"},
                 {"about-move 1 1 0", "move 1 1 0", "about-move 3 1 1", "move 3 1 1", "modified"}},
        MoveCase{"OntoItself", {1, 2}, 2, {"r0", "r1", "r2", "r3", "r4"}, {}},
        MoveCase{"JustBelowItself", {2}, 3, {"r0", "r1", "r2", "r3", "r4"}, {}},
        MoveCase{"OutOfRange", {7}, 0, {"r0", "r1", "r2", "r3", "r4"}, {}},
        MoveCase{"BadDestination", {1}, 6, {"r0", "r1", "r2", "r3", "r4"}, {}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(MoveRecordsTest, TheRecordInThePanelStaysThereAndItsSelectionFollows) {
  ListenedDocument f(4);
  f.Click(0);
  // Typed but not yet committed, so the record moves while the panel still holds an edit for it.
  f.TypeName("typed");
  // Gap 3 lies in front of r3. Taking row 0 out shifts the rows above that gap up by one, so the
  // record ends at row 2.
  ASSERT_TRUE(f.doc.MoveRecords({0}, 3));
  EXPECT_EQ(f.Captions(), (std::vector<std::string>{"r1", "r2", "typed", "r3"}));
  EXPECT_EQ(f.doc.SelectedRow(), 2);
  EXPECT_EQ(f.doc.SelectedCount(), 1);
  // Leaving the record writes the typed name into the record that moved.
  f.Click(0);
  EXPECT_EQ(f.TreeOrder(), (std::vector<std::string>{"r1", "r2", "typed", "r3"}));
}

}  // namespace
}  // namespace gp::testing
