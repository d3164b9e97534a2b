// The try panel under the record list and the check list, in a main window on a package the test
// writes: pictures for the replaced spans, the protocol drop-down, clicks that select records,
// the panel's shown state in the settings, and the problems list with its kind switches.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "gif_maker.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "ui/check_list_dialog.h"
#include "ui/check_list_dialog_parts.h"
#include "ui/record_find_bar_parts.h"
#include "ui/try_message_panel.h"
#include "ui/try_message_panel_parts.h"
#include "window_fixture.h"

using namespace gp::testing;
namespace check_parts = gp::check_list_dialog_parts;
namespace find_parts = gp::record_find_bar_parts;
namespace try_parts = gp::try_message_panel_parts;

namespace {

// Drives a real main window over a five-record package to check the try panel, the check list and
// the find filter. A test makes a scratch folder, writes the package together with settings that
// name it as last opened, and then builds the window; the damaged-file test instead opens its file
// through scripted prompts. Input goes in as keys, clicks and triggered actions, and results are
// read back from labels, row texts and the document's selection. The row numbers in the tests rest
// on the record order Smile 0, Wink 1, Heart 2, Kiss 3, Broken 4.
struct Rec {
  std::string name, expression, proto;
  // Position in the strip of three images, or -1 for a record without a static image.
  int imageIndex;
  // The bytes of an animated image; empty means none.
  std::string gif;
};

// Two frames, so that the picture test can tell an animation from a still by its frame count.
std::string TwoFrameGif() {
  gp::testing::GifFrameSpec a = gp::testing::SolidFrame(16, 16, 1);
  gp::testing::GifFrameSpec b = gp::testing::SolidFrame(16, 16, 2);
  return gp::testing::MakeGif(16, 16, {0x000000, 0xFF0000, 0x00FF00}, {a, b}, true);
}

// Smile (static image 0), Wink (an animated GIF), Heart (irc), Kiss (icq), Broken (does not
// compile, no image), with a strip of three images; the window opens it at start.
QString WritePackage(const QString& dir) {
  // The order here becomes the row order, so a new record belongs at the end unless the row
  // numbers in the tests change with it. The optional hyphen lets ":)" and ":-)" both fire Smile,
  // and the lone "(" opens a group that never closes, which is why Broken cannot compile.
  const std::vector<Rec> records = {
      {"Smile", ":-?\\)", "", 0, ""}, {"Wink", ";-?\\)", "", -1, TwoFrameGif()},
      {"Heart", "<3", "irc", 2, ""},  {"Kiss", ":-?\\*", "icq", 1, ""},
      {"Broken", "(", "", -1, ""},
  };
  const QString path = dir + "/faces.xgp";
  {
    // The tree lives in this block alone, so it is gone before the window reads the file.
    XmlDataFile db(QFile::encodeName(path).toStdString());
    for (const Rec& r : records) {
      // The name is the record node's own value; the other fields hang below it as an attribute
      // and children.
      XmlNode* record = db.DataRoot()->AddChild("record", SettingValue(r.name));
      WriteAttribute(*record, "ImageIndex", SettingValue(r.imageIndex));
      record->AddChild("Expression", r.expression);
      record->AddChild("PasteText", std::string());
      record->AddChild("Proto", r.proto);
      // Records without a GIF still get an Image child, with an empty value.
      gp::WriteBinaryValue(*record->AddChild("Image"), r.gif);
    }
    ImageList strip(25, 25, ImageList::ilcColor32 | ImageList::ilcMask);
    // The order gives the indexes: 0 gold for Smile, 1 blue for Kiss, 2 red for Heart. The picture
    // test compares a pixel with the first colour.
    for (uint32_t colour : {0xFFD700u, 0x3080FFu, 0xE02040u})
      strip.Add(gp::PixelImage(25, 25, gp::Opaque(colour)));
    WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    // Saved once the records and the strip are both in the tree, so the file holds both.
    db.Save();
  }
  // This rewrites the settings file as a whole. Calling WritePackage again on the same folder
  // would drop whatever an earlier window had stored there.
  OpenOnStart(dir, path);
  return path;
}

// Gathers the labels visible within the line, sorted from left to right. Visibility is asked
// relative to the line, so a hidden parent further up does not empty the result.
QList<QLabel*> LineLabels(const MainWindow& w) {
  QList<QLabel*> labels;
  for (QLabel* l : Part<QWidget>(w, try_parts::kLine)->findChildren<QLabel*>())
    if (l->isVisibleTo(Part<QWidget>(w, try_parts::kLine))) labels << l;
  // findChildren returns labels in the order of the object tree, which need not be their order on
  // screen, so x decides. The positions must be settled before this runs.
  std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  return labels;
}

// The shown line as text: pictures as [tooltip], text as it stands.
QString ShownLine(MainWindow& w) {
  QTest::qWait(0);  // the line's layout places the new labels
  // Applies any pending layout now; LineLabels sorts by x, and labels without a place yet would
  // come out in the wrong order.
  Part<QWidget>(w, try_parts::kLine)->layout()->activate();
  QString out;
  // Example: "hi :)" reads back as "hi [Smile]", the text label as it stands and the picture by
  // its tooltip.
  for (QLabel* l : LineLabels(w))
    out += l->objectName() == try_parts::kPicturePiece ? "[" + l->toolTip() + "]" : l->text();
  return out;
}

// Returns the leftmost picture of that record, or null when the line shows none. It does not
// settle the layout itself, so call ShownLine first, and fetch the label again after the text
// changes, since the line gets new labels.
QLabel* Picture(MainWindow& w, const QString& name) {
  for (QLabel* l : LineLabels(w))
    if (l->objectName() == try_parts::kPicturePiece && l->toolTip() == name) return l;
  return nullptr;
}

}  // namespace

// Qt Test runs the private slots one after another. The scratch folders have different names and
// are emptied on entry, so a test depends neither on the others nor on an earlier run.
class AnalysisWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theTryPanelShowsTheLineWithEachRecordsPicture();
  void theProtocolDropDownLimitsTheRecords();
  void clickingAPictureSelectsItsRecord();
  void theRecordBeingEditedCountsWithItsFields();
  void theShownStateIsKeptInTheSettings();
  void theCheckListTakesTheUserToEachProblemsRecord();
  void theCheckListNamesWhatTheFileWasFoundToLack();
  void findKeepsTheRowsThatHoldOrFireOnTheText();
  void commandsActOnTheRowsShown();
  void moveStepsOverTheRowsTheFilterHides();
  void undoTakesBackWhatCommandsDidUnderTheFilter();
};

void AnalysisWindowTest::theTryPanelShowsTheLineWithEachRecordsPicture() {
  const QString dir = Scratch("try-line");
  WritePackage(dir);
  Window w(dir);
  QVERIFY(!Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->isVisible());
  // Sent to the window as a key press, which puts the shortcut itself under test; other tests
  // trigger the action directly.
  QTest::keyClick(w.form.get(), Qt::Key_T, Qt::ControlModifier);
  QVERIFY(Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->isVisible());
  QVERIFY(Part<QAction>(*w, parts::kTryMessageAction)->isChecked());
  QVERIFY(Part<QToolButton>(*w, parts::kTryMessageButton)->isChecked());
  // Showing the panel also moves the focus, so the user can type a message at once.
  QCOMPARE(QApplication::focusWidget(), Part<QLineEdit>(*w, try_parts::kMessageField));

  Window::Type(Part<QLineEdit>(*w, try_parts::kMessageField), "hi :) and ;-) <3 (x");
  // The "(" stays plain text although Broken's expression is "(": a record that does not compile
  // takes no part. Heart fires despite its protocol because the box stands at all protocols.
  QCOMPARE(ShownLine(*w.form), QString("hi [Smile] and [Wink] [Heart] (x"));
  QLabel* smile = Picture(*w.form, "Smile");
  QVERIFY(smile && !smile->pixmap().isNull());
  // The strip's own size, so the picture is not scaled.
  QCOMPARE(smile->pixmap().size(), QSize(25, 25));
  // The strip image is one flat colour, 0xFFD700, so a single inner pixel is enough to identify
  // it.
  QCOMPARE(smile->pixmap().toImage().pixelColor(3, 3), QColor(0xFF, 0xD7, 0x00));
  // The animated image plays; the static one stands.
  QLabel* wink = Picture(*w.form, "Wink");
  // An animated record is shown through a QMovie on the label; the null test comes first because
  // the label may be missing.
  QVERIFY(wink && wink->movie());
  QCOMPARE(wink->movie()->state(), QMovie::Running);
  QCOMPARE(wink->movie()->frameCount(), 2);

  // Typing compiles nothing: the expressions were compiled when the package was read.
  const uint64_t compiled =
      Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->Expressions().Compilations();
  Window::Type(Part<QLineEdit>(*w, try_parts::kMessageField), ":):):)");
  // Three matches that touch give three pictures with no empty text between them.
  QCOMPARE(ShownLine(*w.form), QString("[Smile][Smile][Smile]"));
  QCOMPARE(Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->Expressions().Compilations(), compiled);

  QTest::keyClick(w.form.get(), Qt::Key_T, Qt::ControlModifier);
  QVERIFY(!Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->isVisible());
}

void AnalysisWindowTest::theProtocolDropDownLimitsTheRecords() {
  const QString dir = Scratch("try-proto");
  WritePackage(dir);
  Window w(dir);
  Part<QAction>(*w, parts::kTryMessageAction)->trigger();
  QComboBox* proto = Part<QComboBox>(*w, try_parts::kProtocolBox);
  QStringList items;
  for (int i = 0; i < proto->count(); ++i) items << proto->itemText(i);
  // The protocols follow the record order, Heart's irc before Kiss's icq, not the alphabet.
  // Records without a protocol add no entry.
  QCOMPARE(items, (QStringList{"All protocols", "irc", "icq"}));
  Window::Type(Part<QLineEdit>(*w, try_parts::kMessageField), "<3 :* :)");
  QCOMPARE(ShownLine(*w.form), QString("[Heart] [Kiss] [Smile]"));
  proto->setCurrentIndex(2);  // icq: its own records and those without a protocol
  // Heart belongs to irc, so its "<3" falls back to plain text, while Smile has no protocol and
  // fires under either choice.
  QCOMPARE(ShownLine(*w.form), QString("<3 [Kiss] [Smile]"));
  proto->setCurrentIndex(1);
  QCOMPARE(ShownLine(*w.form), QString("[Heart] :* [Smile]"));
}

void AnalysisWindowTest::clickingAPictureSelectsItsRecord() {
  const QString dir = Scratch("try-click");
  WritePackage(dir);
  Window w(dir);
  Part<QAction>(*w, parts::kTryMessageAction)->trigger();
  Window::Type(Part<QLineEdit>(*w, try_parts::kMessageField), ":) ;)");
  // Called for its effect alone: the labels need their final places before a click can land on the
  // right one.
  ShownLine(*w.form);
  QLabel* wink = Picture(*w.form, "Wink");
  QVERIFY(wink);
  QTest::mouseClick(wink, Qt::LeftButton);
  // Polled, because the selection may follow the click through the event loop.
  QTRY_COMPARE(w.Doc().SelectedRow(), 1);
  // The click leaves one record selected, and the next line checks that the list view agrees with
  // the document.
  QCOMPARE(w.Doc().SelectedCount(), 1);
  QCOMPARE(w.CurrentRow(), 1);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("Wink"));
}

// What stands in the edit fields takes part in the line at once; the test saves nothing in
// between.
void AnalysisWindowTest::theRecordBeingEditedCountsWithItsFields() {
  const QString dir = Scratch("try-editing");
  WritePackage(dir);
  Window w(dir);
  Part<QAction>(*w, parts::kTryMessageAction)->trigger();
  Window::Type(Part<QLineEdit>(*w, try_parts::kMessageField), ":D :)");
  // The state before the edit: Smile's expression accepts ")" after the colon but not "D".
  QCOMPARE(ShownLine(*w.form), QString(":D [Smile]"));
  w.ClickRow(0);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  // The class [)D] accepts either ending, so ":D" and ":)" now both fire on this record.
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), ":-?[)D]");
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Grin");
  // The tooltips carry the new name, which shows that the name field counts as well as the
  // expression.
  QCOMPARE(ShownLine(*w.form), QString("[Grin] [Grin]"));
}

// Three windows run in turn on one settings file. A window writes the file as it is destroyed, so
// the blocks must end before the next one starts. The package is written once, as writing it again
// would reset the settings.
void AnalysisWindowTest::theShownStateIsKeptInTheSettings() {
  const QString dir = Scratch("try-settings");
  WritePackage(dir);
  {
    Window w(dir);
    Part<QAction>(*w, parts::kTryMessageAction)->trigger();
    w->close();
  }
  {
    Window w(dir);
    QVERIFY(Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->isVisible());
    QVERIFY(Part<QAction>(*w, parts::kTryMessageAction)->isChecked());
    // Switched off again, so the third start proves that the hidden state is stored too, not just
    // the shown one.
    Part<QAction>(*w, parts::kTryMessageAction)->trigger();
    w->close();
  }
  Window w(dir);
  QVERIFY(!Part<gp::TryMessagePanel>(*w, parts::kTryPanel)->isVisible());
}

void AnalysisWindowTest::theCheckListTakesTheUserToEachProblemsRecord() {
  const QString dir = Scratch("check-list");
  WritePackage(dir);
  Window w(dir);
  // There is no dialog until the command is first used, so callers must expect null here.
  QVERIFY(!w->CheckList());
  QTest::keyClick(w.form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  gp::CheckListDialog* check = w->CheckList();
  QVERIFY(check && check->isVisible());
  QListWidget* problems = Part<QListWidget>(*check, check_parts::kProblemList);
  QStringList lines;
  for (int i = 0; i < problems->count(); ++i) lines << problems->item(i)->text();
  // The line begins with the record's row, 4 for Broken, and ends with the place of the error in
  // the expression.
  QVERIFY2(lines.contains("  4  Expression does not compile: Unmatched ( (pos 1)"),
           qPrintable(lines.join('\n')));
  QVERIFY2(lines.contains("  4  Record has neither a static nor an animated image"),
           qPrintable(lines.join('\n')));
  // With all kinds switched on, the list has one line per problem.
  QCOMPARE(lines.size(), static_cast<int>(check->Problems().size()));

  // A kind switched off leaves the list, and comes back.
  Part<QCheckBox>(*check, gp::KindSwitchName(gp::analysis::ProblemKind::kNoImage).c_str())
      ->setChecked(false);
  // "neither" occurs in the text for a record without images, the kind just switched off.
  for (int i = 0; i < problems->count(); ++i)
    QVERIFY(!problems->item(i)->text().contains("neither"));
  // One line fewer, as Broken alone has no image: Wink has a GIF and the others have strip images.
  QCOMPARE(problems->count(), lines.size() - 1);
  // The summary says that kinds are hidden, so a short list is not taken for a complete one.
  QVERIFY(Part<QLabel>(*check, check_parts::kSummary)->text().contains("switched off"));
  Part<QCheckBox>(*check, gp::KindSwitchName(gp::analysis::ProblemKind::kNoImage).c_str())
      ->setChecked(true);
  QCOMPARE(problems->count(), lines.size());

  // A line takes the user to its record.
  QListWidgetItem* broken = problems->findItems("  4  Expression", Qt::MatchStartsWith)[0];
  // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
  // to the list widget.
  QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                    problems->visualItemRect(broken).center());
  QCOMPARE(w.Doc().SelectedRow(), 4);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  // Mended and checked again, the problem is gone.
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "\\(");
  // The new expression is a literal parenthesis and stands in the edit field, unsaved; the check
  // takes it from there. The list is searched afresh afterwards, because the item found earlier
  // may not outlive a refill.
  Part<QPushButton>(*check, check_parts::kCheckAgainButton)->click();
  QVERIFY(problems->findItems("  4  Expression", Qt::MatchStartsWith).isEmpty());
}

void AnalysisWindowTest::theCheckListNamesWhatTheFileWasFoundToLack() {
  const QString dir = Scratch("check-damaged");
  const QString cut = dir + "/cut.xgp";
  // The first record is complete, and the text then stops inside the second record's opening tag.
  WriteAll(cut, "<dataroot>\r\n  <record>\r\n    \"Cut\"\r\n  </record>\r\n  <record");
  Window w(dir);
  // The answers are queued before the command runs, in the order it asks: first the file, then
  // whether to open it although it is damaged.
  w.prompts.AnswerOpenFile(cut);
  w.prompts.AnswerAsk(gp::kButtonOpen);
  w.Trigger(parts::kOpenAction);
  QVERIFY(w.prompts.AllAnswered());
  w.Trigger(parts::kCheckPackageAction);
  QListWidget* list = Part<QListWidget>(*w->CheckList(), check_parts::kProblemList);
  // Guards item(0) below, which is null for an empty list.
  QVERIFY(list->count() > 0);
  // One element is counted because the first record is closed and the second never finished its
  // tag, which leaves dataroot. The dash stands where other lines have a row number.
  QCOMPARE(list->item(0)->text(),
           QString("  -  This package looks damaged: 1 element is not closed at the end of the "
                   "file (dataroot): the file may be cut short."));
  // A package-wide line has no record to go to.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  QCOMPARE(w.Doc().SelectedCount(), 0);
}

namespace {

// Hidden rows stay in the model and keep their numbers, so the loop runs over the document's rows
// and asks the view about each.
QList<int> ShownRows(const MainWindow& w) {
  QList<int> rows;
  for (int row = 0; row < w.Document().RowCount(); ++row)
    if (!Part<QListView>(w, parts::kRecordList)->isRowHidden(row)) rows << row;
  return rows;
}

}  // namespace

void AnalysisWindowTest::findKeepsTheRowsThatHoldOrFireOnTheText() {
  const QString dir = Scratch("find");
  WritePackage(dir);
  Window w(dir);
  QTest::keyClick(w.form.get(), Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), Part<QLineEdit>(*w, find_parts::kFindField));
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField),
               "s");  // Smile, Kiss: names, letter case aside
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 3}));
  // The rows keep their own numbers: the second row shown is record 3.
  const QRect first = w.RecordList()->visualRect(w.RecordList()->model()->index(0, 0));
  // Hidden rows take up no height, so the point one row below Smile's centre falls on Kiss.
  QCOMPARE(w.RecordList()->indexAt(first.center() + QPoint(0, first.height())).row(), 3);
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "IRC");  // a protocol
  // The search also covers the protocol and ignores letter case there.
  QCOMPARE(ShownRows(*w.form), (QList<int>{2}));
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "-?\\*");  // an expression
  // The text is looked for as it stands, not used as a pattern: the characters -?\* occur in
  // Kiss's expression alone.
  QCOMPARE(ShownRows(*w.form), (QList<int>{3}));

  Part<QToolButton>(*w, find_parts::kFiresButton)->click();  // which record fires on the text
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "oh ;)");
  // An expression may fire anywhere in the text; the "oh " before it does not matter.
  QCOMPARE(ShownRows(*w.form), (QList<int>{1}));
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), ":-*");
  QCOMPARE(ShownRows(*w.form), (QList<int>{3}));
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "-?");
  // As a plain search "-?" would find Smile, Wink and Kiss, but no expression fires on it, so the
  // two modes cannot be mixed up here.
  QCOMPARE(ShownRows(*w.form), QList<int>{});

  QTest::keyClick(Part<QLineEdit>(*w, find_parts::kFindField),
                  Qt::Key_Escape);  // clearing brings all back
  QCOMPARE(Part<QLineEdit>(*w, find_parts::kFindField)->text(), QString());
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 1, 2, 3, 4}));

  // So does the box's clear button, there while it holds text.
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), ":-*");
  QCOMPARE(ShownRows(*w.form), (QList<int>{3}));
  // The clear button is QLineEdit's own child tool button and is found by type.
  auto* clearButton = Part<QLineEdit>(*w, find_parts::kFindField)->findChild<QToolButton*>();
  QVERIFY(clearButton != nullptr);
  QVERIFY(clearButton->isVisible());
  QTest::mouseClick(clearButton, Qt::LeftButton);
  QCOMPARE(Part<QLineEdit>(*w, find_parts::kFindField)->text(), QString());
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 1, 2, 3, 4}));
}

void AnalysisWindowTest::commandsActOnTheRowsShown() {
  const QString dir = Scratch("find-commands");
  WritePackage(dir);
  Window w(dir);
  w.ClickRow(1);  // Wink, which the filter leaves out: it leaves the selection too
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "s");
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 3}));
  QCOMPARE(w.Doc().SelectedCount(), 0);
  // The editing panel closes with the selection, so a hidden record cannot be edited.
  QTRY_VERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  // Selecting everything selects the rows shown, and Remove takes only those.
  w.RecordList()->setFocus();
  QTest::keyClick(w.RecordList(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(w.Doc().SelectedCount(), 2);
  // Remove asks first, so the answer must be waiting before the trigger.
  w.prompts.AnswerAsk(gp::kButtonYes);
  w.Trigger(parts::kRemoveRecordsAction);
  QCOMPARE(w.RowTexts(), (QStringList{"Wink", "Heart", "Broken"}));
  // Wink, Heart and Broken contain no "s", so the filter, still active, now hides all of them.
  QCOMPARE(ShownRows(*w.form), QList<int>{});

  // A record added under the filter stays in view while it is edited.
  w.Trigger(parts::kAddRecordAction);
  // The new record goes to the end, row 3 after the three that are left.
  QCOMPARE(ShownRows(*w.form), (QList<int>{3}));
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  Part<QLineEdit>(*w, find_parts::kFindField)->setFocus();
  QTest::keyClick(Part<QLineEdit>(*w, find_parts::kFindField), Qt::Key_Escape);
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 1, 2, 3}));
}

void AnalysisWindowTest::moveStepsOverTheRowsTheFilterHides() {
  const QString dir = Scratch("find-move");
  WritePackage(dir);
  Window w(dir);
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "s");  // Smile (0) and Kiss (3)
  w.ClickRow(3);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(w.Action(parts::kMoveUpAction)->isEnabled());
  QVERIFY(!w.Action(parts::kMoveDownAction)->isEnabled());  // no shown row below
  w.Trigger(parts::kMoveUpAction);
  // Kiss passes Heart and Wink, which are hidden, and lands just above Smile. The hidden rows keep
  // their order among themselves.
  QCOMPARE(w.RowTexts(), (QStringList{"Kiss", "Smile", "Wink", "Heart", "Broken"}));
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 1}));
  // The selection follows the moved record to row 0, where it has no shown row above it.
  QCOMPARE(w.Doc().SelectedRow(), 0);
  QVERIFY(!w.Action(parts::kMoveUpAction)->isEnabled());
  QVERIFY(w.Action(parts::kMoveDownAction)->isEnabled());
  w.Trigger(parts::kMoveDownAction);
  // Down goes just past the next shown row, from 0 to 1, and not back to row 3 where Kiss began.
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Kiss", "Wink", "Heart", "Broken"}));
  QCOMPARE(w.Doc().SelectedRow(), 1);
  QVERIFY(w.Doc().Modified());

  // Without the filter, Move Up takes one step again.
  Part<QLineEdit>(*w, find_parts::kFindField)->clear();
  // Possible only now that the filter is cleared: a hidden row has no rectangle to click.
  w.ClickRow(4);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  w.Trigger(parts::kMoveUpAction);
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Kiss", "Wink", "Broken", "Heart"}));
}

void AnalysisWindowTest::undoTakesBackWhatCommandsDidUnderTheFilter() {
  const QString dir = Scratch("find-undo");
  WritePackage(dir);
  Window w(dir);
  const QStringList original{"Smile", "Wink", "Heart", "Kiss", "Broken"};
  QCOMPARE(w.RowTexts(), original);
  Window::Type(Part<QLineEdit>(*w, find_parts::kFindField), "s");  // Smile (0) and Kiss (3)

  // A move over hidden rows is one step back.
  w.ClickRow(3);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  w.Trigger(parts::kMoveUpAction);
  QCOMPARE(w.RowTexts(), (QStringList{"Kiss", "Smile", "Wink", "Heart", "Broken"}));
  // One undo returns Kiss from row 0 to row 3, although the move passed three rows.
  w.Trigger(parts::kUndoAction);
  QCOMPARE(w.RowTexts(), original);
  // Back at the state that was opened, the document counts as unmodified again.
  QVERIFY(!w.Doc().Modified());

  // Removing the rows shown comes back whole, hidden rows untouched.
  w.RecordList()->setFocus();
  QTest::keyClick(w.RecordList(), Qt::Key_A, Qt::ControlModifier);
  // The filter outlasts the undo, so selecting all still takes Smile and Kiss alone.
  QCOMPARE(w.Doc().SelectedCount(), 2);
  w.prompts.AnswerAsk(gp::kButtonYes);
  w.Trigger(parts::kRemoveRecordsAction);
  QCOMPARE(w.RowTexts(), (QStringList{"Wink", "Heart", "Broken"}));
  w.Trigger(parts::kUndoAction);
  QCOMPARE(w.RowTexts(), original);
  // The restored rows take their old numbers and go through the filter again.
  QCOMPARE(ShownRows(*w.form), (QList<int>{0, 3}));
  QVERIFY(!w.Doc().Modified());
  w.Trigger(parts::kRedoAction);
  QCOMPARE(w.RowTexts(), (QStringList{"Wink", "Heart", "Broken"}));
}

// Supplies main with a QApplication. The moc file is included after it because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
