// The record list's model over the document: it keeps Qt's model rules through every command
// that changes the rows, the list's selection follows the rows it moves, and rows dragged to a new
// place move there together, which the saved file shows.

#include "ui/record_list_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "window_fixture.h"

using namespace gp::testing;

namespace {

// A package of records r0 .. r(n-1), opened at start-up by a new window in dir.
QString WriteRecords(const QString& dir, int n, const QString& name = "records.xgp") {
  QByteArray text = "<dataroot>\r\n";
  for (int i = 0; i < n; ++i)
    text += "  <record>\r\n    \"r" + QByteArray::number(i) + "\"\r\n  </record>\r\n";
  text += "</dataroot>\r\n<lists />\r\n<settings />\r\n";
  const QString path = dir + "/" + name;
  WriteAll(path, text);
  // Also makes this the package the next window opens. When a test writes two files into one
  // directory, the last one written is the one opened.
  OpenOnStart(dir, path);
  return path;
}

// The records' names in the order the file holds them.
QStringList NamesInFile(const QString& path, int n) {
  // Looks for each name with its quotes, so that "r1" does not match inside "r10", and sorts by
  // position: "r1" at byte 20 and "r0" at byte 60 give r1, r0. A name not found is left out, so a
  // lost record makes the list shorter and the comparison fails.
  const QByteArray bytes = ReadAll(path);
  QList<QPair<qsizetype, QString>> found;
  for (int i = 0; i < n; ++i) {
    const QString name = "r" + QString::number(i);
    const qsizetype at = bytes.indexOf("\"" + name.toUtf8() + "\"");
    if (at >= 0) found.append({at, name});
  }
  std::sort(found.begin(), found.end());
  QStringList out;
  for (const auto& [at, name] : found) out << name;
  return out;
}

QList<int> SelectedRows(const Window& w) {
  QList<int> rows;
  for (const QModelIndex& index : w.RecordList()->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// What a drag of the list's selected rows carries.
std::unique_ptr<QMimeData> DragOfSelection(const Window& w) {
  return std::unique_ptr<QMimeData>(
      w.RecordList()->model()->mimeData(w.RecordList()->selectionModel()->selectedRows()));
}

// A drag that enters the list's viewport and drops at `at`, as a drag delivers it.
bool DropAt(const Window& w, const QMimeData* data, const QPoint& at) {
  QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.RecordList()->viewport(), &enter);
  // A refused enter ends the drag, and no drop follows it. Events sent this way are handled before
  // the call returns, so the accepted flag can be read at once.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.RecordList()->viewport(), &drop);
  return drop.isAccepted();
}

// QRect's bottom is the last row of pixels inside it, so both points lie one pixel in from an
// edge. For a row with top 20 and height 20 the bottom is 39, and the points have y 38 and 21.
QPoint LowerHalf(const QRect& row) { return QPoint(row.center().x(), row.bottom() - 1); }
QPoint UpperHalf(const QRect& row) { return QPoint(row.center().x(), row.top() + 1); }

}  // namespace

// Drives the model through a real window: menu commands and drops change the document, and the
// tests read the result from the list's rows, its selection and, in one case, the saved file. Most
// drops go through the viewport's events, while the refusal test also calls the model itself.
class RecordListModelTest : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheModelRulesThroughEveryListCommand();
  void draggedRowsMoveTogetherAndTheSavedFileShowsTheirNewPlace();
  void aDropPlacesTheRowsByTheHalfOfTheRowItLandsOn_data();
  void aDropPlacesTheRowsByTheHalfOfTheRowItLandsOn();
  void rowsFromAnotherListOrOtherDataAreRefused();
};

// Runs one long chain of commands under a tester that checks the model at each notice. The rows
// compared along the way show that every command took effect.
void RecordListModelTest::keepsTheModelRulesThroughEveryListCommand() {
  const QString dir = Scratch("model-rules");
  const QString other = WriteRecords(dir, 3, "other.xgp");
  WriteRecords(dir, 6);
  Window w(dir);
  // Fatal: any broken rule (a row count that disagrees with a notice, an index out of range)
  // ends the test on the spot.
  QAbstractItemModelTester tester(w.RecordList()->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  w.Trigger(parts::kAddRecordAction);
  w.ClickRow(1);
  Window::Type(Part<QLineEdit>(*w, parts::kNameField), "renamed");
  // Down and then up again: the renamed record is back in row 1, and the tester has seen a move in
  // each direction.
  w.Trigger(parts::kMoveDownAction);
  w.Trigger(parts::kMoveUpAction);
  w.ClickRow(0);
  w.ClickRow(3, Qt::ControlModifier);
  w.ClickRow(4, Qt::ControlModifier);
  w.prompts.AnswerAsk(gp::kButtonYes);
  w.Trigger(parts::kRemoveRecordsAction);
  // The rows were r0, renamed, r2, r3, r4, r5 and the new record. Without rows 0, 3 and 4 these
  // four are left.
  QCOMPARE(w.RowTexts(), (QStringList{"renamed", "r2", "r5", "New Vovezod"}));
  w.ClickRow(0);
  w.ClickRow(3, Qt::ControlModifier);
  std::unique_ptr<QMimeData> drag = DragOfSelection(w);
  // The first and last rows are dragged to just above r5. They come from both sides of the target
  // and must land next to each other, in their old order.
  QVERIFY(DropAt(w, drag.get(), UpperHalf(w.RowRect(2))));
  QCOMPARE(w.RowTexts(), (QStringList{"r2", "renamed", "New Vovezod", "r5"}));
  w.Trigger("actnCodePage1251");
  // Opening another package replaces every row.
  w.prompts.AnswerAsk(gp::kButtonNo);
  w.prompts.AnswerOpenFile(other);
  w.Trigger(parts::kOpenAction);
  QCOMPARE(w.RowTexts(), (QStringList{"r0", "r1", "r2"}));
  QCOMPARE(w.SelectedRowCount(), 0);
  QVERIFY(w.prompts.AllAnswered());
  QVERIFY(w.prompts.Errors().isEmpty());
}

void RecordListModelTest::draggedRowsMoveTogetherAndTheSavedFileShowsTheirNewPlace() {
  const QString dir = Scratch("model-drag");
  const QString path = WriteRecords(dir, 6);
  Window w(dir);
  w.ClickRow(0);
  w.ClickRow(2, Qt::ControlModifier);
  w.ClickRow(3, Qt::ControlModifier);
  std::unique_ptr<QMimeData> drag = DragOfSelection(w);
  QVERIFY(drag);

  // The place below row 4 is 5 counted with all rows present. The three dragged rows lie above it,
  // so once they are taken out it is 5 - 3 = 2, and they end in rows 2, 3 and 4.
  QVERIFY(DropAt(w, drag.get(), LowerHalf(w.RowRect(4))));
  QCOMPARE(w.RowTexts(), (QStringList{"r1", "r4", "r0", "r2", "r3", "r5"}));
  // The moved rows are still the selected ones, and the move counts as a change.
  QCOMPARE(SelectedRows(w), (QList<int>{2, 3, 4}));
  QVERIFY(w.Doc().Modified());
  QVERIFY(w.Action(parts::kSaveAction)->isEnabled());

  w.Trigger(parts::kSaveAction);
  QVERIFY(w.prompts.Errors().isEmpty());
  QCOMPARE(NamesInFile(path, 6), (QStringList{"r1", "r4", "r0", "r2", "r3", "r5"}));
}

// Each row of data gives the rows dragged, the row dropped on and the half of it. An upper half
// places them before that row and a lower half after it. With onRow -1 the half is not used.
void RecordListModelTest::aDropPlacesTheRowsByTheHalfOfTheRowItLandsOn_data() {
  QTest::addColumn<QList<int>>("dragged");
  QTest::addColumn<int>("onRow");  // -1: below the last row
  QTest::addColumn<bool>("lowerHalf");
  QTest::addColumn<QStringList>("order");
  QTest::newRow("upper half of a row above")
      << QList<int>{3} << 1 << false << QStringList{"r0", "r3", "r1", "r2", "r4"};
  QTest::newRow("lower half of a row below")
      << QList<int>{0} << 2 << true << QStringList{"r1", "r2", "r0", "r3", "r4"};
  QTest::newRow("below the last row")
      << QList<int>{1, 2} << -1 << false << QStringList{"r0", "r3", "r4", "r1", "r2"};
  // Row 2 dropped after itself is already in its place, so the order stays and the package must
  // not become modified.
  QTest::newRow("onto itself") << QList<int>{2} << 2 << true
                               << QStringList{"r0", "r1", "r2", "r3", "r4"};
}

void RecordListModelTest::aDropPlacesTheRowsByTheHalfOfTheRowItLandsOn() {
  QFETCH(QList<int>, dragged);
  QFETCH(int, onRow);
  QFETCH(bool, lowerHalf);
  QFETCH(QStringList, order);
  const QString dir = Scratch("model-drop-place");
  WriteRecords(dir, 5);
  Window w(dir);
  // A plain click starts the selection afresh, and the others are added with Control held.
  w.ClickRow(dragged.front());
  for (int row : dragged.mid(1)) w.ClickRow(row, Qt::ControlModifier);
  std::unique_ptr<QMimeData> drag = DragOfSelection(w);
  const QRect last = w.RowRect(4);
  // Five pixels under the last row, in the empty part of the viewport where there is no row to
  // hit.
  const QPoint at = onRow < 0
                        ? QPoint(last.center().x(), last.bottom() + 5)
                        : (lowerHalf ? LowerHalf(w.RowRect(onRow)) : UpperHalf(w.RowRect(onRow)));
  DropAt(w, drag.get(), at);
  QCOMPARE(w.RowTexts(), order);
  // Modified is expected exactly when the order changed, so a drop that moves nothing must not
  // leave anything to save.
  QCOMPARE(w.Doc().Modified(), order != (QStringList{"r0", "r1", "r2", "r3", "r4"}));
}

// Both windows hold records with the same names, so the names can't tell the lists apart: the
// model has to know that the rows came from another list.
void RecordListModelTest::rowsFromAnotherListOrOtherDataAreRefused() {
  const QString dir = Scratch("model-foreign");
  WriteRecords(dir, 3);
  Window w(dir);
  const QString otherDir = Scratch("model-foreign-other");
  WriteRecords(otherDir, 3);
  Window other(otherDir);
  other.ClickRow(0);
  std::unique_ptr<QMimeData> foreign = DragOfSelection(other);
  QVERIFY(foreign);
  QAbstractItemModel* model = w.RecordList()->model();
  // Asks the model first and then sends the drag through the viewport, so that both the answer and
  // the view's use of it are covered.
  QVERIFY(!model->canDropMimeData(foreign.get(), Qt::MoveAction, 2, 0, QModelIndex()));
  QVERIFY(!DropAt(w, foreign.get(), LowerHalf(w.RowRect(2))));

  QMimeData text;
  text.setText("r0");
  QVERIFY(!DropAt(w, &text, LowerHalf(w.RowRect(2))));
  QMimeData forged;
  // The right type with contents that are not rows. This goes straight to dropMimeData, which must
  // refuse such data itself and not count on an earlier check.
  forged.setData(gp::kRecordRowsMimeType, "not rows");
  QVERIFY(!model->dropMimeData(&forged, Qt::MoveAction, 2, 0, QModelIndex()));

  // A move could also take rows from the list it started in, so both windows are checked for their
  // full set of rows.
  QCOMPARE(w.RowTexts(), (QStringList{"r0", "r1", "r2"}));
  QCOMPARE(other.RowTexts(), (QStringList{"r0", "r1", "r2"}));
  QVERIFY(!w.Doc().Modified());
}

QTEST_MAIN(RecordListModelTest)
#include "record_list_model_test.moc"
