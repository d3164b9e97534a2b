// The expression tool as the main window opens it: from the flat button at the end of the
// record's expression box, handing the expression back on OK only, and keeping the sample in the
// application settings file across a restart of the window.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "regex_tool/expression_tool_dialog.h"
#include "tool_fixture.h"
#include "window_fixture.h"

using gp::testing::CancelButton;
using gp::testing::CopyExample;
using gp::testing::ExpressionField;
using gp::testing::OkButton;
using gp::testing::Part;
using gp::testing::SampleBox;
using gp::testing::StatusLine;
namespace parts = gp::testing::parts;
using gp::testing::Scratch;
using gp::testing::WhenShown;
using gp::testing::Window;
using gp::testing::WriteSettings;

class MainWindowToolTest : public QObject {
  Q_OBJECT

 private slots:
  void handsBackOnlyOnOkAndKeepsTheSample_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("handsBack");
    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Esc") << "esc" << false;
  }
  void handsBackOnlyOnOkAndKeepsTheSample() {
    QFETCH(QString, how);
    QFETCH(bool, handsBack);
    const QString dir = Scratch(QStringLiteral("tool-") + QTest::currentDataTag());
    const QString package = CopyExample(dir);
    WriteSettings(dir + "/grinpack-tool.xdb", {{"LastOpened", package}});
    {
      Window w(dir);
      w.ClickRow(0);
      QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(), QStringLiteral(":-?\\)"));
      QVERIFY(w.Action(parts::kExpressionToolAction)->isEnabled());
      QVERIFY(!w.Doc().Modified());

      bool seen = false;
      QString openedWith, status;
      WhenShown(
          [&](ExpressionToolDialog& tool) {
            openedWith = ExpressionField(tool)->text();
            SampleBox(tool)->setPlainText(QStringLiteral("hello :)\nand :-)"));
            status = StatusLine(tool)->text();
            ExpressionField(tool)->setText(QStringLiteral(":-\\)"));
            if (how == "ok") OkButton(tool)->click();
            if (how == "cancel") CancelButton(tool)->click();
            if (how == "esc") QTest::keyClick(SampleBox(tool), Qt::Key_Escape);
          },
          &seen);
      Part<QToolButton>(*w, parts::kExpressionToolButton)->click();
      QVERIFY(seen);
      QCOMPARE(openedWith, QStringLiteral(":-?\\)"));
      QCOMPARE(status, QStringLiteral("match 1 of 1"));
      QCOMPARE(Part<QLineEdit>(*w, parts::kExpressionField)->text(),
               handsBack ? QStringLiteral(":-\\)") : QStringLiteral(":-?\\)"));
      // Handing the expression back is an edit like typing it.
      QCOMPARE(w.Doc().Modified(), handsBack);
      QVERIFY(w.prompts.Errors().isEmpty());
      w.Destroy();
    }
    // A restart: a new window on the settings file the old one wrote.
    Window w(dir);
    w.ClickRow(1);
    bool seen = false;
    QString sample, status;
    int selStart = -1;
    WhenShown(
        [&](ExpressionToolDialog& tool) {
          sample = SampleBox(tool)->toPlainText();
          selStart = tool.SelStart();
          status = StatusLine(tool)->text();
          CancelButton(tool)->click();
        },
        &seen);
    w.Trigger(parts::kExpressionToolAction);
    QVERIFY(seen);
    QCOMPARE(sample, QStringLiteral("hello :)\nand :-)"));
    // The second record's "<3" finds nothing there: the caret stays at the start.
    QCOMPARE(status, QStringLiteral("no matches"));
    QCOMPARE(selStart, 0);
  }

  void disabledWhileTheExpressionIsEmpty() {
    const QString dir = Scratch(QStringLiteral("tool-empty"));
    const QString package = CopyExample(dir);
    WriteSettings(dir + "/grinpack-tool.xdb", {{"LastOpened", package}});
    Window w(dir);
    w.ClickRow(0);
    QVERIFY(Part<QToolButton>(*w, parts::kExpressionToolButton)->isEnabled());
    Window::Type(Part<QLineEdit>(*w, parts::kExpressionField), QString());
    QTRY_VERIFY(!w.Action(parts::kExpressionToolAction)->isEnabled());
    QVERIFY(!Part<QToolButton>(*w, parts::kExpressionToolButton)->isEnabled());
  }
};

QTEST_MAIN(MainWindowToolTest)
#include "main_window_tool_test.moc"
