// Record editing: the record list, showing and committing a record, the guards, the record
// commands and their enabling rules, the protocol list and the all-expressions text.

#include <gtest/gtest.h>

#include "editing/package_document.h"
#include "fake_window.h"
#include "platform/codepage/code_page.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp::testing {
namespace {

// An expression of nullopt leaves the Expression element out, whereas an empty string would add an
// element with an empty value. For proto there is no such difference: an empty string means no
// Proto element.
struct RecordSpec {
  std::string name;
  std::optional<std::string> expression;
  std::string proto;
};

// A new package holding these records, listed.
void Fill(DocumentFixture& f, const std::vector<RecordSpec>& records) {
  f.LoadBuilt([&records](XmlNode& root) {
    for (const RecordSpec& r : records) {
      XmlNode* record = root.AddChild("record", r.name);
      if (r.expression) record->AddChild("Expression", *r.expression);
      if (!r.proto.empty()) record->AddChild("Proto", r.proto);
    }
  });
}

// Reads the names from the list rows, while TreeRecordNames reads them from the XML tree. A
// command that moves or removes records has to change both, so the tests compare both.
std::vector<std::string> Captions(const PackageDocument& doc) {
  std::vector<std::string> out;
  for (const RecordRow& row : doc.Rows()) out.push_back(row.Caption);
  return out;
}

// Elements with another name appear in angle brackets, so a test also sees whether they kept their
// place among the records. The comparison is exact: "Record" comes out as "<Record>".
std::vector<std::string> TreeRecordNames(const PackageDocument& doc) {
  std::vector<std::string> out;
  for (const auto& child : doc.DataFile()->DataRoot()->Children())
    out.push_back(child->Name() == "record" ? std::string(child->Value())
                                            : "<" + std::string(child->Name()) + ">");
  return out;
}

std::vector<std::string> ChildNames(const XmlNode& node) {
  std::vector<std::string> out;
  for (const auto& child : node.Children()) out.emplace_back(child->Name());
  return out;
}

TEST(RecordListTest, ListsOnlyRecordElementsAndLeavesOthersAlone) {
  DocumentFixture f;
  f.LoadBuilt([](XmlNode& root) {
    root.AddChild("record", "one");
    root.AddChild("Record", "upper");
    root.AddChild("records", "longer");
    root.AddChild("record", "two");
  });
  const XmlNode* root = f.doc.DataFile()->DataRoot();
  EXPECT_EQ(Captions(f.doc), (std::vector<std::string>{"one", "two"}));
  // Listing gives every record a Proto child, nothing else.
  EXPECT_EQ(ChildNames(*f.doc.Rows()[0].Record), std::vector<std::string>{"Proto"});
  // The second child is the "Record" element. It got no Proto child, so the listing did not take
  // it for a record.
  EXPECT_TRUE(root->Child(1)->Children().empty());

  f.Click(1);
  // Row 1 is "two", which stands behind both foreign elements in the tree. Moving it up puts it
  // directly before "one", giving two, one, Record, records. The new record then goes to the end,
  // and removing row 0 takes "two" away, which leaves the order expected below. Swapping the two
  // records' places instead would have left "one" behind the foreign elements.
  f.doc.MoveRecordUp();
  f.doc.AddRecord();
  f.Click(0);
  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(TreeRecordNames(f.doc),
            (std::vector<std::string>{"one", "<Record>", "<records>", "New Vovezod"}));
  EXPECT_EQ(root->Child(1)->Value(), "upper");
  EXPECT_TRUE(root->Child(1)->Children().empty());
  EXPECT_TRUE(root->Child(2)->Children().empty());
}

TEST(RecordListTest, ShowingARecordFillsThePanelWithoutSettingTheModifiedFlag) {
  DocumentFixture f;
  Fill(f, {{"bare", std::nullopt, ""}, {"full", "a+", "irc"}});
  f.Click(0);
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record);
  EXPECT_EQ(f.view.recordTitle, "bare");
  // The values are name, expression, paste text, protocol and image index, where -1 means that no
  // image is selected.
  EXPECT_EQ(f.view.panel, (PanelValues{"bare", "", "", "", -1}));
  // Proto comes first because the listing already added it; showing the record appended the other
  // three. Filling in missing elements changes the tree but does not count as an edit, so the flag
  // stays clear.
  EXPECT_EQ(ChildNames(*f.doc.Rows()[0].Record),
            (std::vector<std::string>{"Proto", "Expression", "PasteText", "Image"}));
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_EQ(f.view.showTimerStarts, 1);

  // Leaving without typing writes nothing.
  f.Click(1);
  EXPECT_FALSE(f.doc.Modified());
  EXPECT_EQ(f.view.panel, (PanelValues{"full", "a+", "", "irc", -1}));
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[1].Record);
}

// The strip value is the number of images the selector offers, so valid indices run from 0 to
// strip - 1. The selected value is what the panel shows, with -1 for no image.
struct ImageIndexCase {
  const char* label;
  const char* stored;  // nullptr: no attribute
  int strip;
  int selected;
  const char* afterShow;  // the attribute's text after the record was shown
};

class ShownImageIndexTest : public ::testing::TestWithParam<ImageIndexCase> {};

TEST_P(ShownImageIndexTest, SelectsTheImageOrRepairsTheIndexQuietly) {
  const ImageIndexCase& c = GetParam();
  DocumentFixture f;
  f.LoadBuilt([&c](XmlNode& root) {
    XmlNode* record = root.AddChild("record", "r");
    record->AddChild("Expression", "x");
    if (c.stored) WriteAttribute(*record, kImageIndexAttribute, SettingValue(c.stored));
  });
  const XmlNode& record = *f.doc.Rows()[0].Record;
  // The count must be set before the click, because showing the record checks the stored index
  // against it.
  f.view.selectorCount = c.strip;
  f.Click(0);
  EXPECT_EQ(f.view.panel.ImageIndex, c.selected);
  // The default "none" marks a missing attribute. A default of "-1" could not be told from an
  // index that was repaired to -1.
  EXPECT_EQ(ReadAttribute(record, kImageIndexAttribute, SettingValue("none")).Text(), c.afterShow);
  EXPECT_FALSE(f.doc.Modified());
}

// With five images the last valid index is 4, so both 5 and 7 are rewritten to -1. Text that is no
// number selects nothing but stays as it was stored, and a missing attribute is not created. With
// an empty strip even index 0 is past the end.
INSTANTIATE_TEST_SUITE_P(Indices, ShownImageIndexTest,
                         ::testing::Values(ImageIndexCase{"missing", nullptr, 5, -1, "none"},
                                           ImageIndexCase{"inside", "3", 5, 3, "3"},
                                           ImageIndexCase{"pastEnd", "7", 5, -1, "-1"},
                                           ImageIndexCase{"atEnd", "5", 5, -1, "-1"},
                                           ImageIndexCase{"notANumber", "abc", 5, -1, "abc"},
                                           ImageIndexCase{"emptyStrip", "0", 0, -1, "-1"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Typing a name updates the flag, the title and the row caption at once, but the element waits for
// the commit, which here comes with the click on the other row.
TEST(RecordEditingTest, CommitWritesWhatChangedAndSetsTheModifiedFlag) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}});
  f.Click(0);
  f.TypeName("Alpha");
  EXPECT_TRUE(f.doc.Modified()) << "typing sets the flag at once";
  EXPECT_EQ(f.view.recordTitle, "Alpha");
  EXPECT_EQ(f.doc.Rows()[0].Caption, "Alpha");
  EXPECT_EQ(f.doc.Rows()[0].Record->Value(), "a") << "the element changes only at the commit";
  f.view.panel.PasteText = ":)";
  f.doc.RecordEdited();
  // The index is set in the panel without a notification of its own. The commit takes its values
  // from the panel, so the 2 still reaches the record.
  f.view.panel.ImageIndex = 2;
  f.TypeProto("Jabber");
  f.Click(1);

  const XmlNode& a = *f.doc.Rows()[0].Record;
  EXPECT_EQ(a.Value(), "Alpha");
  EXPECT_EQ(a.FindChild("Expression")->Value(), "x");
  EXPECT_EQ(a.FindChild("PasteText")->Value(), ":)");
  EXPECT_EQ(a.FindChild("Proto")->Value(), "Jabber");
  EXPECT_EQ(PackageDocument::RecordImageIndex(a), 2);
  // The typed protocol was in no record before, so the commit has to add it to the list as well.
  EXPECT_EQ(f.doc.ProtocolList(), std::vector<std::string>{"Jabber"});
}

TEST(RecordEditingTest, EmptyingTheExpressionIsNotAnEditUntilTheCommit) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}});
  f.Click(0);
  f.TypeExpression("");
  // Until the commit the flag can be clear although the panel differs from the record. Code that
  // needs to know about pending edits has to commit before it asks.
  EXPECT_FALSE(f.doc.Modified());
  f.Click(1);
  // The commit finds "" in the panel against "x" in the element, writes the empty text and only
  // then sets the flag.
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(f.doc.Rows()[0].Record->FindChild("Expression")->Value(), "");
}

TEST(RecordEditingTest, FieldChangesWithoutACurrentRecordOrUnderTheGuardAreNotEdits) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}});
  // No row has been clicked yet, so there is no record this text could belong to.
  f.TypeName("nobody is shown");
  f.doc.RecordEdited();
  EXPECT_FALSE(f.doc.Modified());
  f.Click(0);
  {
    // The guard works for as long as this variable lives, so the edits sit in the same block. An
    // unnamed temporary would end at the semicolon and protect nothing.
    auto guard = f.doc.SuppressChanges();
    f.TypeName("guarded");
    f.TypeExpression("guarded");
    f.doc.ProtocolEdited();
  }
  EXPECT_FALSE(f.doc.Modified());
}

TEST(RecordEditingTest, CtrlClickHidesWithoutCommittingAndTheNextSingleClickCommits) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}, {"c", "z", ""}});
  f.Click(0);
  f.TypeExpression("edited");
  const int hidesBefore = f.view.hideTimerStarts;
  // Two rows are now selected, so the panel hides. The typed text stays pending, and the first
  // record stays current so that a later commit still knows where the text belongs.
  f.CtrlClick(1);
  EXPECT_GT(f.view.hideTimerStarts, hidesBefore);
  EXPECT_EQ(f.doc.Rows()[0].Record->FindChild("Expression")->Value(), "x");
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record);
  // Deselect both, select c alone.
  f.view.selection.Select(1, false);
  f.doc.CurrentRowChanged(1);
  // With a single row selected again the document commits before it shows c. The text goes to the
  // record it was typed for, row 0, and not to the row just clicked.
  f.Click(2);
  EXPECT_EQ(f.doc.Rows()[0].Record->FindChild("Expression")->Value(), "edited");
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[2].Record);
}

// The list holds one entry per name regardless of case, in the form met first, while each record
// keeps its own spelling: row 1 still says "irc" although the list says "IRC". A record without a
// protocol adds no entry.
TEST(ProtocolListTest, KeepsTheFirstFormOfEachNameIgnoringCase) {
  DocumentFixture f;
  Fill(f, {{"a", "x", "IRC"}, {"b", "y", "irc"}, {"c", "z", ""}, {"d", "w", "Jabber"}});
  EXPECT_EQ(f.doc.ProtocolList(), (std::vector<std::string>{"IRC", "Jabber"}));
  EXPECT_EQ(f.doc.Rows()[1].Record->FindChild("Proto")->Value(), "irc");

  f.Click(2);
  f.TypeProto("ICQ");
  // This click commits ICQ, a new name that goes to the end of the list. The later "jabber" is
  // written to its record but adds nothing, because "Jabber" is already there.
  f.Click(3);
  f.TypeProto("jabber");
  f.Click(0);
  EXPECT_EQ(f.doc.ProtocolList(), (std::vector<std::string>{"IRC", "Jabber", "ICQ"}));
  EXPECT_EQ(f.doc.Rows()[3].Record->FindChild("Proto")->Value(), "jabber");

  f.Click(2);
  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  // The only record with ICQ is gone, yet the name stays on offer. Removing records does not
  // shorten the list.
  EXPECT_EQ(f.doc.ProtocolList(), (std::vector<std::string>{"IRC", "Jabber", "ICQ"}));

  f.doc.LoadPackage("");
  EXPECT_TRUE(f.doc.ProtocolList().empty()) << "loading a package empties the list";
}

// The two protocol names go into two records, and entries is how many of them the list keeps: 1
// when they differ only in case, 2 otherwise.
struct ProtoCaseCase {
  const char* label;
  int page;
  const char* first;
  const char* second;
  size_t entries;
};

class ProtocolCaseTest : public ::testing::TestWithParam<ProtoCaseCase> {};

// Letter case beyond ASCII follows the code page the package text is in.
TEST_P(ProtocolCaseTest, ComparesInTheActiveCodePage) {
  const ProtoCaseCase& c = GetParam();
  // The active code page is shared by the whole process, so it is put back at the end for the
  // tests that follow. The checks in between are EXPECTs for that reason: a failing ASSERT would
  // return before the restore.
  const int saved = ActiveCodePage().Number();
  // The page must be active before the records are loaded, because the names are compared while
  // the list is built.
  SetActiveCodePage(c.page);
  DocumentFixture f;
  Fill(f, {{"a", "x", c.first}, {"b", "y", c.second}});
  EXPECT_EQ(f.doc.ProtocolList().size(), c.entries);
  EXPECT_EQ(f.doc.ProtocolList()[0], c.first);
  SetActiveCodePage(saved);
}

// The bytes A8 and B8 appear twice: under 1251 they are one name in two cases and give one entry,
// under 1252 they give two. A hex escape runs on through any following hex digit, so a name that
// continues with a letter from a to f would need a split literal.
INSTANTIATE_TEST_SUITE_P(
    Pages, ProtocolCaseTest,
    ::testing::Values(ProtoCaseCase{"latin", 1252, "\xC4rger", "\xE4RGER", 1},
                      ProtoCaseCase{"cyrillic", 1251, "\xC0\xC1", "\xE0\xE1", 1},
                      // Yo and yo in 1251; in 1252 the same bytes are two accents, not letters.
                      ProtoCaseCase{"yoIn1251", 1251, "\xA8", "\xB8", 1},
                      ProtoCaseCase{"accentsIn1252", 1252, "\xA8", "\xB8", 2},
                      ProtoCaseCase{"differentLetters", 1252, "irc", "icq", 2}),
    [](const auto& info) { return std::string(info.param.label); });

// Adding commits the current record, appends the new one and makes it the only selected row. The
// second call does the same with the record the first one made, so two records with the same name
// are allowed.
TEST(RecordCommandsTest, AddTwiceAppendsTwoNewRecordsAndTheSecondIsCurrent) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}});
  f.Click(0);
  f.TypeName("A");
  f.doc.AddRecord();
  f.doc.AddRecord();
  EXPECT_EQ(Captions(f.doc), (std::vector<std::string>{"A", "New Vovezod", "New Vovezod"}));
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[2].Record);
  EXPECT_EQ(f.doc.SelectedCount(), 1);
  EXPECT_EQ(f.doc.SelectedRow(), 2);
  EXPECT_EQ(f.doc.FocusedRow(), 2);
  EXPECT_EQ(f.doc.Thumbnails().size(), 3u);
  EXPECT_EQ(f.doc.Rows()[0].Record->Value(), "A") << "the record edited before was committed";
  // A new record is built with all four children at once, so Proto stands third here and not first
  // as in a record that got it from the listing.
  EXPECT_EQ(ChildNames(*f.doc.Rows()[2].Record),
            (std::vector<std::string>{"Expression", "PasteText", "Proto", "Image"}));
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_FALSE(f.doc.ListDrawSuppressed());
}

// The rows are deliberately not adjacent. Removing 0, 2 and 5 in rising order without adjusting
// the indices would take r0, then r3, and then run past the end.
TEST(RecordCommandsTest, RemoveTakesEverySelectedRowWithOneQuestion) {
  DocumentFixture f;
  Fill(f, {{"r0", "0", ""},
           {"r1", "1", ""},
           {"r2", "2", ""},
           {"r3", "3", ""},
           {"r4", "4", ""},
           {"r5", "5", ""}});
  // Each thumbnail is one pixel wider than the one before, from 1 to 6, so its width tells which
  // record it belongs to.
  for (int i = 0; i < 6; ++i) f.doc.SetThumbnail(i, PixelImage(i + 1, 8));
  f.Click(0);
  f.CtrlClick(2);
  f.CtrlClick(5);

  // A refusal leaves rows and flag untouched. The log below shows one question for each call, not
  // one for each of the three rows.
  f.prompts.removeAnswers.push_back(false);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(f.doc.RowCount(), 6);
  EXPECT_FALSE(f.doc.Modified());

  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(f.prompts.asked, (std::vector<std::string>{"remove", "remove"}));
  EXPECT_EQ(Captions(f.doc), (std::vector<std::string>{"r1", "r3", "r4"}));
  EXPECT_EQ(TreeRecordNames(f.doc), (std::vector<std::string>{"r1", "r3", "r4"}));
  ASSERT_EQ(f.doc.Thumbnails().size(), 3u);
  // The rows left are r1, r3 and r4, with widths 2, 4 and 5. The animation width has to follow the
  // removal too: 5 is the widest one left, where r5 had 6.
  EXPECT_EQ(f.doc.Thumbnails()[0].Width, 2);
  EXPECT_EQ(f.doc.Thumbnails()[1].Width, 4);
  EXPECT_EQ(f.doc.Thumbnails()[2].Width, 5);
  EXPECT_EQ(f.doc.AnimWidth(), 5);
  EXPECT_EQ(f.doc.SelectedCount(), 0);
  // The current record was among those removed. It must be cleared, or the next commit would write
  // into an element that is no longer in the tree.
  EXPECT_EQ(f.doc.CurrentRecord(), nullptr);
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_FALSE(f.doc.ChangesSuppressed());
  EXPECT_FALSE(f.doc.ListDrawSuppressed());
}

TEST(RecordCommandsTest, MoveUpAndDownReorderListTreeAndThumbnailsAndKeepTheRowSelected) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}, {"c", "z", ""}});
  // The widths 1, 2 and 3 mark the thumbnails of a, b and c, so a width of 2 shows where b's went.
  for (int i = 0; i < 3; ++i) f.doc.SetThumbnail(i, PixelImage(i + 1, 1));
  f.Click(1);
  f.TypeExpression("moved");
  f.doc.MoveRecordUp();
  EXPECT_EQ(Captions(f.doc), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(TreeRecordNames(f.doc), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(f.doc.Thumbnails()[0].Width, 2);
  EXPECT_EQ(f.doc.SelectedRow(), 0);
  EXPECT_EQ(f.doc.FocusedRow(), 0);
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record);
  // The text was still pending when the move began, so the command has to commit it, and it has to
  // travel with the record.
  EXPECT_EQ(f.doc.Rows()[0].Record->FindChild("Expression")->Value(), "moved");
  EXPECT_TRUE(f.doc.Modified());

  // From b, a, c the first step gives a, b, c and the second a, c, b. The second one works only
  // because the moved row stays selected.
  f.doc.MoveRecordDown();
  f.doc.MoveRecordDown();
  EXPECT_EQ(Captions(f.doc), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(TreeRecordNames(f.doc), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(f.doc.Thumbnails()[2].Width, 2);
  EXPECT_EQ(f.doc.SelectedRow(), 2);
  EXPECT_FALSE(f.doc.CanMoveDown());
}

// The remove value is also what CanExport has to answer, since both need at least one selected
// row. The moves need exactly one, and one that has a neighbour on that side.
struct EnablingCase {
  const char* label;
  int rows;
  std::vector<int> selected;
  bool remove, up, down;
};

class EnablingRulesTest : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(EnablingRulesTest, FollowTheSelection) {
  const EnablingCase& c = GetParam();
  DocumentFixture f;
  std::vector<RecordSpec> records(c.rows, RecordSpec{"r", "x", ""});
  Fill(f, records);
  // The rows are selected in the view directly, without a click, so no record is ever shown. The
  // rules must depend on the selection alone and not on a current record.
  for (int row : c.selected) f.view.selection.Select(row, true);
  EXPECT_EQ(f.doc.CanRemove(), c.remove);
  EXPECT_EQ(f.doc.CanExport(), c.remove);
  EXPECT_EQ(f.doc.CanMoveUp(), c.up);
  EXPECT_EQ(f.doc.CanMoveDown(), c.down);
}

INSTANTIATE_TEST_SUITE_P(Selections, EnablingRulesTest,
                         ::testing::Values(EnablingCase{"none", 3, {}, false, false, false},
                                           EnablingCase{"first", 3, {0}, true, false, true},
                                           EnablingCase{"middle", 3, {1}, true, true, true},
                                           EnablingCase{"last", 3, {2}, true, true, false},
                                           EnablingCase{"two", 3, {0, 2}, true, false, false},
                                           EnablingCase{"onlyRow", 1, {0}, true, false, false},
                                           EnablingCase{"empty", 0, {}, false, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// 120 rows cover one, two and three digits. Numbers are padded to two places, so 0 becomes " 0",
// while 119 simply takes more room.
TEST(AllExpressionsTest, NumbersEveryRowFromZero) {
  DocumentFixture f;
  std::vector<RecordSpec> records;
  for (int i = 0; i < 120; ++i) records.push_back({"r", "e" + std::to_string(i), ""});
  // A record without an expression still gets its line. Skipping it would shift every later number
  // away from its row.
  records[11].expression.reset();
  Fill(f, records);
  const std::string text = f.doc.AllExpressionsText();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // The last line has no line break after it, so the loop above does not see it. A trailing break
  // would show up here as a 121st, empty line.
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 120u);
  EXPECT_EQ(lines[0], " 0: e0");
  EXPECT_EQ(lines[9], " 9: e9");
  EXPECT_EQ(lines[10], "10: e10");
  EXPECT_EQ(lines[11], "11: ");
  EXPECT_EQ(lines[119], "119: e119");
}

TEST(AllExpressionsTest, TheViewIsASnapshotAndKeepsTheCurrentRecord) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}});
  f.Click(0);
  f.TypeExpression("x2");
  // Switching the view on commits first, which is why the memo already shows x2.
  f.doc.ToggleAllExpressions(true);
  EXPECT_TRUE(f.view.allExpressionsVisible);
  EXPECT_EQ(f.view.memo, " 0: x2\n 1: y");
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record) << "the commit keeps the record";
  EXPECT_EQ(f.view.recordTitle, "a") << "hiding in this view leaves the header alone";

  f.Click(1);
  f.TypeExpression("y2");
  f.Click(0);
  EXPECT_EQ(f.doc.Rows()[1].Record->FindChild("Expression")->Value(), "y2");
  // The memo is built once, when the view is switched on. The later y2 is in the record but not in
  // the memo.
  EXPECT_EQ(f.view.memo, " 0: x2\n 1: y");

  // The clicks above may have started the timer too, so only the difference from here on counts.
  const int shows = f.view.showTimerStarts;
  f.doc.ToggleAllExpressions(false);
  EXPECT_FALSE(f.view.allExpressionsVisible);
  EXPECT_EQ(f.view.showTimerStarts, shows + 1) << "one row selected: the panel comes back";

  f.CtrlClick(1);
  f.doc.ToggleAllExpressions(true);
  f.doc.ToggleAllExpressions(false);
  EXPECT_EQ(f.view.showTimerStarts, shows + 1) << "two rows selected: the panel stays hidden";
}

// This view keeps the current record although the panel is hidden. Removing that record therefore
// has to let go of it explicitly.
TEST(AllExpressionsTest, RemovingTheRecordKeptInTheViewLetsItGo) {
  DocumentFixture f;
  Fill(f, {{"a", "x", ""}, {"b", "y", ""}});
  f.Click(1);
  f.doc.ToggleAllExpressions(true);
  ASSERT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[1].Record);
  f.prompts.removeAnswers.push_back(true);
  f.doc.RemoveSelectedRecords();
  EXPECT_EQ(f.doc.CurrentRecord(), nullptr);
  // The next selection commits nothing into the removed record.
  f.Click(0);
  f.doc.ToggleAllExpressions(false);
  EXPECT_EQ(f.doc.CurrentRecord(), f.doc.Rows()[0].Record);
  EXPECT_EQ(TreeRecordNames(f.doc), std::vector<std::string>{"a"});
}

TEST(AllExpressionsTest, AnEmptyPackageGivesAnEmptyViewAndNewClosesIt) {
  DocumentFixture f;
  Fill(f, {});
  f.doc.ToggleAllExpressions(true);
  EXPECT_TRUE(f.view.allExpressionsVisible);
  // Without rows there is no line at all, not even a first number.
  EXPECT_EQ(f.view.memo, "");
  // The options prompt returns false here, and the view is closed all the same.
  f.prompts.optionsAnswers.push_back([](PackageOptions&) { return false; });
  f.doc.NewPackage();
  EXPECT_FALSE(f.doc.AllExpressions());
  EXPECT_FALSE(f.view.allExpressionsVisible);
}

}  // namespace
}  // namespace gp::testing
