// The main window's record editing, driven through the list, the fields and the actions: show and
// commit, Add, Remove, Move Up and Down, the protocol list, the guards, the panel's delayed show
// and hide, the expression field's colour and the all-expressions view.

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "storage/xml_data_file.h"
#include "ui/record_list_drawing.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

const QColor kPink(255, 240, 240);

// A package file with these records (name, expression, protocol), opened in a new window.
QString WritePackage(const QString& dir, const QList<QStringList>& records) {
  QByteArray text = "<dataroot>\r\n";
  for (const QStringList& r : records) {
    text += "  <record>\r\n    \"" + r.value(0).toUtf8() + "\"\r\n";
    if (!r.value(1).isEmpty())
      text += "    <Expression>\r\n      \"" + r.value(1).toUtf8() + "\"\r\n    </Expression>\r\n";
    if (!r.value(2).isEmpty())
      text += "    <Proto>\r\n      \"" + r.value(2).toUtf8() + "\"\r\n    </Proto>\r\n";
    text += "  </record>\r\n";
  }
  text += "</dataroot>\r\n<lists />\r\n<settings />\r\n";
  const QString path = dir + "/records.xgp";
  WriteAll(path, text);
  OpenOnStart(dir, path);
  return path;
}

QStringList ProtoItems(const MainWindow& w) {
  QStringList out;
  for (int i = 0; i < Part<QComboBox>(w, parts::kProtocolField)->count(); ++i)
    out << Part<QComboBox>(w, parts::kProtocolField)->itemText(i);
  return out;
}

// The panel's field that shows a record's value ("" for the name) or child.
QWidget* PanelField(const MainWindow& w, const QString& child) {
  if (child.isEmpty()) return Part<QLineEdit>(w, parts::kNameField);
  if (child == "Expression") return Part<QLineEdit>(w, parts::kExpressionField);
  if (child == "PasteText") return Part<QLineEdit>(w, parts::kPasteTextField);
  return Part<QComboBox>(w, parts::kProtocolField);
}

QString FieldText(const QWidget* field) {
  if (auto* box = qobject_cast<const QComboBox*>(field)) return box->currentText();
  return static_cast<const QLineEdit*>(field)->text();
}

QStringList FileRecordNames(const QString& path) {
  XmlDataFile db(QFile::encodeName(path).toStdString());
  QStringList out;
  for (const auto& child : db.DataRoot()->Children())
    out << QString::fromStdString(std::string(child->Value()));
  return out;
}

// Counts the times a widget is hidden while the log exists.
class VisibilityLog : public QObject {
 public:
  explicit VisibilityLog(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~VisibilityLog() override { widget_->removeEventFilter(this); }
  int hides = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Hide) ++hides;
    return false;
  }

 private:
  QWidget* widget_;
};

}  // namespace

class MainWindowRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void showAndCommitThroughTheList();
  void clickingOneOfTheSelectedRowsShowsIt_data();
  void clickingOneOfTheSelectedRowsShowsIt();
  void editingPanelShowsAndHidesAfter50ms();
  void addRemoveSeveralAndMove();
  void actionRulesFollowTheSelection_data();
  void actionRulesFollowTheSelection();
  void protocolListKeepsTheFirstFormOfEachName();
  void expressionFieldTurnsPaleRedWhileItDoesNotCompile_data();
  void expressionFieldTurnsPaleRedWhileItDoesNotCompile();
  void allExpressionsViewNumbersTheRows();
  void rowsShowTheirNumberAndName();
  void longTextsSurviveShowingAndLeaving_data();
  void longTextsSurviveShowingAndLeaving();
  void fieldsRefuseWhatTheCodePageCannotStore_data();
  void fieldsRefuseWhatTheCodePageCannotStore();
  void aLongNameIsCutShortWithItsWholeTextAsTooltip();
};

void MainWindowRecordsTest::showAndCommitThroughTheList() {
  const QString dir = Scratch("show-commit");
  const QString path = WritePackage(dir, {{"a", "x"}, {"b", "y"}, {"c", "z"}});
  Window w(dir);
  w.ClickRow(0);
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("a"));
  QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QString("x"));
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->text(), QString("a"));
  QVERIFY2(!w.Action(parts::kSaveAction)->isEnabled(), "showing a record sets no modified flag");

  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "x2");
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "A");
  QCOMPARE(w.RowTexts(), (QStringList{"A", "b", "c"}));
  // Ctrl+click: two rows selected, the panel goes without a commit.
  w.ClickRow(1, Qt::ControlModifier);
  QCOMPARE(w.Doc().Rows()[0].Record->Value(), std::string("a"));
  QTRY_VERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  // A single row again: the earlier record's edits are committed.
  w.ClickRow(2);
  QCOMPARE(w.Doc().Rows()[0].Record->Value(), std::string("A"));
  QCOMPARE(w.Doc().Rows()[0].Record->FindChild("Expression")->Value(), std::string("x2"));
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("c"));
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
  w.Trigger(parts::kSaveAction);
  QCOMPARE(FileRecordNames(path), (QStringList{"A", "b", "c"}));
}

void MainWindowRecordsTest::clickingOneOfTheSelectedRowsShowsIt_data() {
  QTest::addColumn<int>("clicked");
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<bool>("shown");
  QTest::newRow("the row clicked first") << 0 << false << true;
  QTest::newRow("the row clicked last") << 1 << false << true;
  // Ctrl+click takes the focused row out of the selection: no single row is shown or committed.
  QTest::newRow("ctrl-click on the last") << 1 << true << false;
}

void MainWindowRecordsTest::clickingOneOfTheSelectedRowsShowsIt() {
  QFETCH(int, clicked);
  QFETCH(bool, ctrl);
  QFETCH(bool, shown);
  const QString dir = Scratch(QString("reclick-") + QTest::currentDataTag());
  WritePackage(dir, {{"a", "x"}, {"b", "y"}, {"c", "z"}});
  Window w(dir);
  w.ClickRow(0);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "A");
  w.ClickRow(1, Qt::ControlModifier);
  QTRY_VERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  // A plain click on one of the two selected rows leaves it the only one: it is shown, and the
  // record edited before is committed.  (Ctrl+click leaves the other one, unfocused.)
  w.ClickRow(clicked, ctrl ? Qt::ControlModifier : Qt::NoModifier);
  QCOMPARE(w.SelectedRowCount(), 1);
  QCOMPARE(w.Doc().Rows()[0].Record->Value(), std::string(shown ? "A" : "a"));
  if (shown) {
    QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), clicked ? QString("b") : QString("A"));
    QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
    QCOMPARE(w.Doc().CurrentRecord(), w.Doc().Rows()[clicked].Record);
  } else {
    // No show is pending, so the panel stays hidden however long one waits.
    QVERIFY(!Part<QTimer>(*w, parts::kShowPanelTimer)->isActive());
    QVERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  }
}

void MainWindowRecordsTest::editingPanelShowsAndHidesAfter50ms() {
  const QString dir = Scratch("timers");
  WritePackage(dir, {{"a", "x"}, {"b", "y"}});
  Window w(dir);
  QVERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QCOMPARE(Part<QTimer>(*w, parts::kShowPanelTimer)->interval(), 50);
  QCOMPARE(Part<QTimer>(*w, parts::kHidePanelTimer)->interval(), 50);

  // The panel comes with the show timer's tick, never at once.
  w.ClickRow(0);
  QVERIFY2(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible(), "not at once");
  QVERIFY(Part<QTimer>(*w, parts::kShowPanelTimer)->isActive());
  QVERIFY(!Part<QTimer>(*w, parts::kHidePanelTimer)->isActive());
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(!Part<QTimer>(*w, parts::kShowPanelTimer)->isActive());

  // Moving to another row hides and shows within one change: the panel never goes away.
  VisibilityLog log(Part<QWidget>(*w, parts::kEditingPanel));
  w.ClickRow(1);
  QTRY_VERIFY(!Part<QTimer>(*w, parts::kShowPanelTimer)->isActive() &&
              !Part<QTimer>(*w, parts::kHidePanelTimer)->isActive());
  QVERIFY2(log.hides == 0, "the panel flickered");
  QVERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  // Deselecting everything hides it at the hide timer's tick, and the hide timer keeps running.
  w.RecordList()->clearSelection();
  QVERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(Part<QTimer>(*w, parts::kHidePanelTimer)->isActive());
  QTRY_VERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(Part<QTimer>(*w, parts::kHidePanelTimer)->isActive());
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->text(), QString());
}

void MainWindowRecordsTest::addRemoveSeveralAndMove() {
  const QString dir = Scratch("add-remove-move");
  const QString path =
      WritePackage(dir, {{"r0", "0"}, {"r1", "1"}, {"r2", "2"}, {"r3", "3"}, {"r4", "4"}});
  Window w(dir);
  w.Trigger(parts::kAddRecordAction);
  // The shortcut works while the typing goes to a field, where Ctrl+Insert would be Copy.
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  Part<QLineEdit>(*w, parts::kNameField)->setFocus();
  QTest::keyClick(Part<QLineEdit>(*w, parts::kNameField), Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(w.RowTexts(), (QStringList{"r0", "r1", "r2", "r3", "r4", "New Vovezod", "New Vovezod"}));
  QCOMPARE(w.CurrentRow(), 6);
  QCOMPARE(w.SelectedRowCount(), 1);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), QString("New Vovezod"));

  // Rows 1, 3 and 6, not adjacent: one question, three rows gone.
  w.ClickRow(1);
  w.ClickRow(3, Qt::ControlModifier);
  w.ClickRow(6, Qt::ControlModifier);
  w.prompts.AnswerAsk(gp::kButtonYes);
  QTest::keyClick(w.form.get(), Qt::Key_Delete, Qt::ControlModifier);
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(w.prompts.messages.back().text, QString("Delete selected items ?"));
  QCOMPARE(w.prompts.messages.back().title, QString("Confirm"));
  QCOMPARE(w.RowTexts(), (QStringList{"r0", "r2", "r4", "New Vovezod"}));
  QCOMPARE(w.SelectedRowCount(), 0);
  QVERIFY(!w.Action(parts::kRemoveRecordsAction)->isEnabled());
  QTRY_VERIFY(!Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  // Answering No removes nothing.
  w.ClickRow(0);
  w.prompts.AnswerAsk(gp::kButtonNo);
  w.Trigger(parts::kRemoveRecordsAction);
  QCOMPARE(w.RowTexts().size(), 4);

  // Move Up on the second row makes it the first; it stays selected and focused.
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "moved");
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "r2 renamed");
  QTest::keyClick(w.form.get(), Qt::Key_Up, Qt::ControlModifier);
  // The name typed before the move is committed with it, and the row shows it.
  QCOMPARE(w.RowTexts(), (QStringList{"r2 renamed", "r0", "r4", "New Vovezod"}));
  QCOMPARE(w.Doc().Rows()[0].Record->Value(), std::string("r2 renamed"));
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->text(), QString("r2 renamed"));
  QCOMPARE(w.CurrentRow(), 0);
  QCOMPARE(w.SelectedRowCount(), 1);
  QVERIFY(w.RowSelected(0));
  QVERIFY(!w.Action(parts::kMoveUpAction)->isEnabled());
  w.Trigger(parts::kMoveDownAction);
  // With the keyboard in the list, Ctrl+Down is the command, not a move of the list's focus.
  w.RecordList()->setFocus();
  QTest::keyClick(w.RecordList(), Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(w.RowTexts(), (QStringList{"r0", "r4", "r2 renamed", "New Vovezod"}));
  QCOMPARE(w.CurrentRow(), 2);
  QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QString("moved"));

  w.Trigger(parts::kSaveAction);
  QCOMPARE(FileRecordNames(path), (QStringList{"r0", "r4", "r2 renamed", "New Vovezod"}));
}

void MainWindowRecordsTest::actionRulesFollowTheSelection_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<bool>("remove");
  QTest::addColumn<bool>("up");
  QTest::addColumn<bool>("down");
  QTest::newRow("none") << 3 << QList<int>{} << false << false << false;
  QTest::newRow("first") << 3 << QList<int>{0} << true << false << true;
  QTest::newRow("middle") << 3 << QList<int>{1} << true << true << true;
  QTest::newRow("last") << 3 << QList<int>{2} << true << true << false;
  QTest::newRow("two") << 3 << QList<int>{0, 1} << true << false << false;
  QTest::newRow("single row") << 1 << QList<int>{0} << true << false << false;
}

void MainWindowRecordsTest::actionRulesFollowTheSelection() {
  QFETCH(int, rows);
  QFETCH(QList<int>, selected);
  QFETCH(bool, remove);
  QFETCH(bool, up);
  QFETCH(bool, down);
  const QString dir = Scratch(QString("rules-") + QTest::currentDataTag());
  QList<QStringList> records;
  for (int i = 0; i < rows; ++i) records << QStringList{QString("r%1").arg(i), "x"};
  WritePackage(dir, records);
  Window w(dir);
  for (int i = 0; i < selected.size(); ++i)
    w.ClickRow(selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
  QCOMPARE(w.Action(parts::kRemoveRecordsAction)->isEnabled(), remove);
  QCOMPARE(w.Action(parts::kExportAction)->isEnabled(), remove);
  QCOMPARE(w.Action(parts::kMoveUpAction)->isEnabled(), up);
  QCOMPARE(w.Action(parts::kMoveDownAction)->isEnabled(), down);
  QVERIFY(w.Action(parts::kAddRecordAction)->isEnabled());
  QVERIFY(w.Action(parts::kImportAction)->isEnabled());
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
}

void MainWindowRecordsTest::protocolListKeepsTheFirstFormOfEachName() {
  const QString dir = Scratch("protocols");
  WritePackage(dir, {{"a", "x", "IRC"}, {"b", "y", "irc"}, {"c", "z"}});
  Window w(dir);
  QCOMPARE(ProtoItems(*w.form), QStringList{"IRC"});
  w.ClickRow(1);
  QCOMPARE(Part<QComboBox>(*w, parts::kProtocolField)->currentText(), QString("irc"));
  w.ClickRow(2);
  Part<QComboBox>(*w, parts::kProtocolField)->setFocus();
  QTest::keyClicks(Part<QComboBox>(*w, parts::kProtocolField), "Jabber");
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());
  w.ClickRow(0);
  QCOMPARE(ProtoItems(*w.form), (QStringList{"IRC", "Jabber"}));
  QCOMPARE(Part<QComboBox>(*w, parts::kProtocolField)->currentText(), QString("IRC"));
  // Removing the record keeps its name in the list.
  w.ClickRow(2);
  w.prompts.AnswerAsk(gp::kButtonYes);
  w.Trigger(parts::kRemoveRecordsAction);
  QCOMPARE(ProtoItems(*w.form), (QStringList{"IRC", "Jabber"}));
}

void MainWindowRecordsTest::expressionFieldTurnsPaleRedWhileItDoesNotCompile_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("pink");
  QTest::addColumn<bool>("toolEnabled");
  QTest::newRow("empty") << "" << true << false;
  QTest::newRow("unbalanced") << ":-(" << true << true;
  QTest::newRow("closed") << ":-\\(" << false << true;
  QTest::newRow("group") << "(a|b)+" << false << true;
  QTest::newRow("bad class") << "[z-a]" << true << true;
}

void MainWindowRecordsTest::expressionFieldTurnsPaleRedWhileItDoesNotCompile() {
  QFETCH(QString, text);
  QFETCH(bool, pink);
  QFETCH(bool, toolEnabled);
  const QString dir = Scratch(QString("colour-") + QTest::currentDataTag());
  WritePackage(dir, {{"a", "ok"}});
  Window w(dir);
  w.ClickRow(0);
  QVERIFY(Part<QLineEdit>(*w, parts::kExpressionField)->palette().color(QPalette::Base) != kPink);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), text);
  QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->palette().color(QPalette::Base) == kPink,
           pink);
  QCOMPARE(w.Action(parts::kExpressionToolAction)->isEnabled(), toolEnabled);
  QCOMPARE(w.Action(parts::kSaveAction)->isEnabled(), !text.isEmpty());
}

void MainWindowRecordsTest::allExpressionsViewNumbersTheRows() {
  const QString dir = Scratch("all-expressions");
  QList<QStringList> records;
  for (int i = 0; i < 12; ++i) records << QStringList{QString("r%1").arg(i), QString("e%1").arg(i)};
  records[10][1].clear();  // no Expression child
  WritePackage(dir, records);
  Window w(dir);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "changed");
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  QTest::mouseClick(Part<QToolButton>(*w, parts::kAllExpressionsButton), Qt::LeftButton);
  QVERIFY(Part<QToolButton>(*w, parts::kAllExpressionsButton)->isChecked());
  QVERIFY(Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());
  const QStringList lines =
      Part<QPlainTextEdit>(*w, parts::kAllExpressionsText)->toPlainText().split('\n');
  QCOMPARE(lines.size(), 12);
  QCOMPARE(lines[0], QString(" 0: e0"));
  QCOMPARE(lines[1], QString(" 1: changed"));
  QCOMPARE(lines[9], QString(" 9: e9"));
  QCOMPARE(lines[10], QString("10: "));
  QCOMPARE(lines[11], QString("11: e11"));
  QCOMPARE(Part<QLabel>(*w, parts::kRecordTitle)->text(), QString("r1"));

  // The view is a snapshot; another row's panel fills behind it.
  w.ClickRow(2);
  Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), "later");
  w.ClickRow(3);
  QCOMPARE(Part<QPlainTextEdit>(*w, parts::kAllExpressionsText)->toPlainText().split('\n')[2],
           QString(" 2: e2"));
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QVERIFY(Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());

  // Off again with one row selected: the panel comes back after 50 ms.
  QTest::mouseClick(Part<QToolButton>(*w, parts::kAllExpressionsButton), Qt::LeftButton);
  QVERIFY(!Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());
  QVERIFY(Part<QPlainTextEdit>(*w, parts::kAllExpressionsText)->toPlainText().isEmpty());
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());

  // Open closes the view.
  QTest::mouseClick(Part<QToolButton>(*w, parts::kAllExpressionsButton), Qt::LeftButton);
  w.prompts.AnswerAsk(gp::kButtonNo);
  w.prompts.AnswerOpenFile(ExamplePackage());
  w.Trigger(parts::kOpenAction);
  QVERIFY(!Part<QToolButton>(*w, parts::kAllExpressionsButton)->isChecked());
  QVERIFY(!Part<QWidget>(*w, parts::kAllExpressionsPanel)->isVisible());
}

void MainWindowRecordsTest::rowsShowTheirNumberAndName() {
  const QString dir = Scratch("row-drawing");
  WritePackage(dir, {{"first", "x"}, {"second", "y"}});
  Window w(dir);
  QTest::qWait(20);
  // Row height: the static images' height at least (25), and every row as high.
  const QRect r0 = w.RowRect(0);
  const QRect r1 = w.RowRect(1);
  QVERIFY(r0.height() >= 25);
  QCOMPARE(r1.top(), r0.bottom() + 1);
  // Something is drawn in the number's place and in the name's place of row 1; nothing far
  // right of the name.
  const QImage shot = w.RecordList()->viewport()->grab().toImage();
  const QColor green(192, 220, 192);
  auto inkBetween = [&](int x0, int x1, const QRect& row) {
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = x0; x < x1; ++x)
        if (QColor(shot.pixel(x, y)) != green) return true;
    return false;
  };
  const QFontMetrics fm(w.RecordList()->font());
  const int numberEnd = gp::RecordNumberColumnWidth(fm, 1) + 1;
  const int nameX = numberEnd + 2 + 25 + 2;
  QVERIFY(inkBetween(numberEnd - fm.horizontalAdvance("1"), numberEnd + 1, r1));
  QVERIFY(!inkBetween(numberEnd + 3, nameX - 1, r1));
  QVERIFY(inkBetween(nameX, nameX + fm.horizontalAdvance("second"), r1));
}

void MainWindowRecordsTest::longTextsSurviveShowingAndLeaving_data() {
  QTest::addColumn<QString>("child");  // where the record keeps the text; "" for its value
  QTest::newRow("name") << "";
  QTest::newRow("expression") << "Expression";
  QTest::newRow("paste text") << "PasteText";
  QTest::newRow("protocol") << "Proto";
}

void MainWindowRecordsTest::longTextsSurviveShowingAndLeaving() {
  QFETCH(QString, child);
  const QString dir = Scratch(QString("long-") + QTest::currentDataTag());
  // Longer than the 32,767 characters a Qt line edit holds by default.
  QByteArray longText;
  for (int i = 0; longText.size() < 40000; ++i) longText += char('a' + i % 26);
  QByteArray record = child.isEmpty() ? "\"" + longText + "\"" : QByteArray("\"Long\"");
  if (!child.isEmpty())
    record += "\r\n<" + child.toLatin1() + ">\"" + longText + "\"</" + child.toLatin1() + ">";
  const QString path = dir + "/long.xgp";
  WriteAll(path, "<dataroot>\r\n<record>" + record + "</record>\r\n<record>\"Short\"</record>\r\n" +
                     "</dataroot>\r\n<lists />\r\n<settings />\r\n");
  OpenOnStart(dir, path);
  Window w(dir);

  w.ClickRow(0);
  QCOMPARE(FieldText(PanelField(*w.form, child)).size(), longText.size());
  w.ClickRow(1);
  QVERIFY2(!w.Action(parts::kSaveAction)->isEnabled(),
           "showing and leaving a record is not an edit");
  const XmlNode* shown = w.Doc().Rows()[0].Record;
  const XmlNode* holder = child.isEmpty() ? shown : shown->FindChild(child.toStdString());
  QVERIFY(holder);
  QCOMPARE(QByteArray::fromStdString(std::string(holder->Value())), longText);
}

void MainWindowRecordsTest::fieldsRefuseWhatTheCodePageCannotStore_data() {
  QTest::addColumn<QString>("child");
  QTest::newRow("name") << "";
  QTest::newRow("expression") << "Expression";
  QTest::newRow("paste text") << "PasteText";
  QTest::newRow("protocol") << "Proto";
}

void MainWindowRecordsTest::fieldsRefuseWhatTheCodePageCannotStore() {
  QFETCH(QString, child);
  const QString dir = Scratch(QString("refuse-") + QTest::currentDataTag());
  const QString path = WritePackage(dir, {{"Smile", ":-\\)", "icq"}});
  Window w(dir);
  w->findChild<QAction*>("actnCodePage1252")->trigger();
  w.ClickRow(0);
  QWidget* field = PanelField(*w.form, child);
  auto* edit = qobject_cast<QComboBox*>(field) ? static_cast<QComboBox*>(field)->lineEdit()
                                               : static_cast<QLineEdit*>(field);
  const QString before = FieldText(field);
  QVERIFY(!w.Action(parts::kSaveAction)->isEnabled());
  // Not one of these letters is taken, so the field and the package stay as they were.
  Window::Type(edit, QString::fromUtf8("Привет"));
  QCOMPARE(FieldText(field), before);
  QVERIFY(QToolTip::isVisible());
  QVERIFY2(QToolTip::text().contains(QString::fromUtf8("Windows-1252")) &&
               QToolTip::text().endsWith(QString::fromUtf8(": т")),
           qPrintable(QToolTip::text()));
  QVERIFY2(!w.Action(parts::kSaveAction)->isEnabled(), "a refused key is not an edit");
  Window::Type(edit, QString::fromUtf8(" €"));
  QCOMPARE(FieldText(field), QString::fromUtf8(" €"));

  QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
  const QByteArray saved = ReadAll(path);
  QVERIFY2(saved.contains("\" \x80\""), saved.constData());  // 0x80 is the euro sign in 1252
  QVERIFY(!saved.contains('?'));
}

// A name longer than the list is wide: the row stays as wide as the list, ends the name in "…"
// and shows it whole as its tooltip; the Display Name field shows where the name begins.
void MainWindowRecordsTest::aLongNameIsCutShortWithItsWholeTextAsTooltip() {
  const QString dir = Scratch("long-name");
  const QString longName = "Begins here " + QString("and goes on ").repeated(12) + "ends here";
  WritePackage(dir, {{"short", "x"}, {longName, "y"}});
  Window w(dir);
  QTest::qWait(20);
  QListView* list = w.RecordList();
  const QRect row = w.RowRect(1);
  QVERIFY(row.width() <= list->viewport()->width());
  auto tooltipOf = [&](int index) {
    const QPoint at = w.RowRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  QCOMPARE(tooltipOf(0), QString());  // a name that fits has none
  QCOMPARE(tooltipOf(1), longName);

  w.ClickRow(1);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kEditingPanel)->isVisible());
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->text(), longName);
  QCOMPARE(Part<QLineEdit>(*w, parts::kNameField)->cursorPosition(), 0);
}

QTEST_MAIN(MainWindowRecordsTest)
#include "main_window_records_test.moc"
