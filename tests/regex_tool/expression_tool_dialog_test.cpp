// The expression tool dialog: searches on every change of either box, the status line, the
// selection of the current entry (line breaks counted as CR LF), stepping through the entries
// with the enabling rules, broken expressions, and how the tool is opened and closed with the
// sample kept in the application settings file.

#include "regex_tool/expression_tool_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <memory>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/xml_data_file.h"
#include "tool_fixture.h"
#include "widgets/gray_image.h"

using namespace gp::testing;
namespace tool_parts = gp::expression_tool_dialog_parts;

namespace {

const QColor kErrorColour(255, 240, 240);

// The engine's own message for an expression that does not compile.
QString CompileError(const QString& expression) {
  RegExpr engine;
  engine.SetExpression(gp::ActiveCodePage().FromUtf8(expression.toStdString()));
  try {
    engine.Compile();
  } catch (const ERegExpr& error) {
    return QString::fromStdString(gp::ActiveCodePage().ToUtf8(error.what()));
  }
  return QStringLiteral("(compiles)");
}

// "FPNL" with "-" for each of First, Prev, Next, Last that is disabled.
QString Enabled(const ExpressionToolDialog& tool) {
  QString s;
  s += Part<QAction>(tool, tool_parts::kFirstAction)->isEnabled() ? 'F' : '-';
  s += Part<QAction>(tool, tool_parts::kPreviousAction)->isEnabled() ? 'P' : '-';
  s += Part<QAction>(tool, tool_parts::kNextAction)->isEnabled() ? 'N' : '-';
  s += Part<QAction>(tool, tool_parts::kLastAction)->isEnabled() ? 'L' : '-';
  return s;
}

QString SelectedText(const ExpressionToolDialog& tool) {
  return SampleBox(tool)->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                              QLatin1Char('\n'));
}

QColor ExpressionColour(const ExpressionToolDialog& tool) {
  return ExpressionField(tool)->palette().color(QPalette::Active, QPalette::Base);
}

// Steps of a script: "expr:TEXT" and "sample:TEXT" set a box's text as the program would,
// "first", "prev", "next" and "last" run the navigation commands through their buttons.
void RunStep(ExpressionToolDialog& tool, const QString& step) {
  if (step.startsWith(QLatin1String("expr:"))) {
    ExpressionField(tool)->setText(step.mid(5));
  } else if (step.startsWith(QLatin1String("sample:"))) {
    SampleBox(tool)->setPlainText(step.mid(7));
  } else {
    QToolButton* button =
        step == QLatin1String("first")  ? Part<QToolButton>(tool, tool_parts::kFirstButton)
        : step == QLatin1String("prev") ? Part<QToolButton>(tool, tool_parts::kPreviousButton)
        : step == QLatin1String("next") ? Part<QToolButton>(tool, tool_parts::kNextButton)
                                        : Part<QToolButton>(tool, tool_parts::kLastButton);
    QVERIFY2(button->isEnabled(), qPrintable(step));
    button->click();
  }
}

QString TempFile(const QString& name) {
  const QString path = QDir(QStringLiteral(GP_TEST_TMP)).filePath(name);
  QFile::remove(path);
  return path;
}

}  // namespace

class RegExprToolTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A page with letters above 127, extended as the program does at start-up.
    gp::SetActiveCodePage(1251);
    ExtendWordChars(gp::ActiveCodePage());
  }

  void script_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("selStart");  // counted like the engine: CR LF is two characters
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("enabled");

    const QStringList zab{"expr:a(b)(x)?", "sample:zab"};
    QTest::newRow("whole match first") << zab << "match 1 of 2" << 1 << 2 << "ab"
                                       << "--NL";
    QTest::newRow("next: the sub-expression")
        << (zab + QStringList{"next"}) << "match 2 of 2" << 2 << 1 << "b"
        << "FP--";
    QTest::newRow("next, first") << (zab + QStringList{"next", "first"}) << "match 1 of 2" << 1 << 2
                                 << "ab"
                                 << "--NL";
    QTest::newRow("next, prev") << (zab + QStringList{"next", "prev"}) << "match 1 of 2" << 1 << 2
                                << "ab"
                                << "--NL";
    QTest::newRow("last") << (zab + QStringList{"last"}) << "match 2 of 2" << 2 << 1 << "b"
                          << "FP--";
    QTest::newRow("stepped, then the expression stops matching")
        << (zab + QStringList{"next", "expr:a(b)(x)"}) << "no matches" << 2 << 1 << "b"
        << "----";
    QTest::newRow("empty match: caret at the start")
        << QStringList{"expr:z*", "sample:abc"} << "match 1 of 1" << 0 << 0 << ""
        << "----";
    QTest::newRow("only the first occurrence counts")
        << QStringList{"expr:b(c)", "sample:abcabc", "last"} << "match 2 of 2" << 2 << 1 << "c"
        << "FP--";
    QTest::newRow("no match") << QStringList{"expr:x", "sample:abc"} << "no matches" << 0 << 0 << ""
                              << "----";
    QTest::newRow("sample before expression")
        << QStringList{"sample:zab", "expr:a(b)"} << "match 1 of 2" << 1 << 2 << "ab"
        << "--NL";
    QTest::newRow("several lines: across the breaks")
        << QStringList{"expr:d\\s+e", "sample:ab\ncd\nef"} << "match 1 of 1" << 5 << 4 << "d\ne"
        << "----";
    QTest::newRow("several lines: a sub-expression on the second line")
        << QStringList{"expr:(?m)^c(\\w)$", "sample:ab\ncd\nef", "next"} << "match 2 of 2" << 5 << 1
        << "d"
        << "FP--";
    QTest::newRow("several lines: the line break alone")
        << QStringList{"expr:\\r\\n(e)", "sample:ab\ncd\nef"} << "match 1 of 2" << 6 << 3 << "\ne"
        << "--NL";
    QTest::newRow("several lines: only the LF of a break")
        << QStringList{"expr:\\ncd", "sample:ab\ncd\nef"} << "match 1 of 1" << 2 << 4 << "\ncd"
        << "----";
    QTest::newRow("an entry that took no part")
        << QStringList{"expr:(a)|(b)", "sample:b", "next"} << "match 2 of 3" << 0 << 0 << ""
        << "FPNL";
    QTest::newRow("after an entry that took no part")
        << QStringList{"expr:(a)|(b)", "sample:b", "next", "next"} << "match 3 of 3" << 0 << 1
        << "b"
        << "FP--";
    QTest::newRow("code-page letters in expression and sample")
        << QStringList{"expr:(?i)\u041f\u0420\u0418\u0412\u0415\u0422",
                       "sample:\u043d\u0443 \u043f\u0440\u0438\u0432\u0435\u0442!"}
        << "match 1 of 1" << 3 << 6 << "\u043f\u0440\u0438\u0432\u0435\u0442"
        << "----";
    QTest::newRow("code-page letters are word characters")
        << QStringList{"expr:\\b\\w+\\b", "sample:-\u0434\u0430!"} << "match 1 of 1" << 1 << 2
        << "\u0434\u0430"
        << "----";
    // A no-break space is a character of every ANSI page, not a space.
    QTest::newRow("no-break space") << QStringList{"expr:a\u00a0b", "sample:a b xa\u00a0b"}
                                    << "match 1 of 1" << 5 << 3 << "a\u00a0b"
                                    << "----";
    QTest::newRow("broken expression, then a new sample")
        << QStringList{"expr:a(", "sample:zab"} << "error:a(" << 0 << 0 << ""
        << "----";
    QTest::newRow("broken expression over a selection")
        << QStringList{"expr:a(b)(x)?", "sample:zab", "expr:a(b)(x"} << "error:a(b)(x" << 1 << 0
        << ""
        << "----";
  }
  void script() {
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, selected);
    QFETCH(QString, enabled);
    ExpressionToolDialog tool;
    for (const QString& step : steps) {
      RunStep(tool, step);
      if (QTest::currentTestFailed()) return;
    }
    if (status.startsWith(QLatin1String("error:"))) status = CompileError(status.mid(6));
    QCOMPARE(StatusLine(tool)->text(), status);
    QCOMPARE(tool.SelStart(), selStart);
    QCOMPARE(tool.SelLength(), selLength);
    QCOMPARE(SelectedText(tool), selected);
    QCOMPARE(Enabled(tool), enabled);
  }

  // Before any search the engine has no count: nothing to step through.
  void freshDialog() {
    ExpressionToolDialog tool;
    QCOMPARE(tool.windowTitle(), QStringLiteral("RegExp Tool"));
    QCOMPARE(tool.MatchIndex(), 0);
    QCOMPARE(StatusLine(tool)->text(), QString());
    QCOMPARE(Enabled(tool), QStringLiteral("----"));
    QVERIFY(OkButton(tool)->isEnabled());
    const QStringList hints{"First Match", "Prev Match", "Next Match", "Last Match"};
    const QList<QAction*> actions{Part<QAction>(tool, tool_parts::kFirstAction),
                                  Part<QAction>(tool, tool_parts::kPreviousAction),
                                  Part<QAction>(tool, tool_parts::kNextAction),
                                  Part<QAction>(tool, tool_parts::kLastAction)};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(actions[i]->toolTip(), hints[i]);
      QVERIFY(actions[i]->text().isEmpty());
      // A disabled button shows the grey twin of its glyph, by the program's one grey rule.
      const QIcon icon = actions[i]->icon();
      const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
      const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
      QImage expected;
      gp::GrayBitmap(normal, expected);
      QVERIFY(!normal.isNull());
      QCOMPARE(disabled.size(), normal.size());
      int opaque = 0;
      for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
          QCOMPARE(qAlpha(disabled.pixel(x, y)), qAlpha(normal.pixel(x, y)));
          // Pixmaps keep colours premultiplied: only opaque pixels survive exactly.
          if (qAlpha(normal.pixel(x, y)) == 255) {
            ++opaque;
            QCOMPARE(disabled.pixel(x, y), expected.pixel(x, y));
          }
        }
      }
      QVERIFY(opaque > 0);
    }
  }

  // Typed key by key: a broken expression turns the box pale red, disables OK and shows the
  // engine's message with the position; completing it brings everything back.
  void typingABrokenExpressionAndItsRepair() {
    ExpressionToolDialog tool;
    SampleBox(tool)->setPlainText(QStringLiteral("zab"));
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    const QColor normal = ExpressionColour(tool);
    QVERIFY(normal != kErrorColour);
    // Each row types one more key into the same box: run the whole table on one dialog.
    QTest::keyClicks(ExpressionField(tool), QStringLiteral("a"));
    QCOMPARE(StatusLine(tool)->text(), QStringLiteral("match 1 of 1"));
    struct Step {
      const char* key;
      bool broken;
      const char* status;
    };
    const Step steps[] = {{"(", true, nullptr}, {"b", true, nullptr}, {")", false, "match 1 of 2"}};
    for (const Step& step : steps) {
      QTest::keyClicks(ExpressionField(tool), QString::fromLatin1(step.key));
      const QString text = ExpressionField(tool)->text();
      QCOMPARE(ExpressionColour(tool), step.broken ? kErrorColour : normal);
      QCOMPARE(OkButton(tool)->isEnabled(), !step.broken);
      if (step.broken) {
        QCOMPARE(StatusLine(tool)->text(), CompileError(text));
        QVERIFY2(QRegularExpression(QStringLiteral(" \\(pos \\d+\\)$"))
                     .match(StatusLine(tool)->text())
                     .hasMatch(),
                 qPrintable(StatusLine(tool)->text()));
        QCOMPARE(tool.MatchIndex(), -1);
        QCOMPARE(Enabled(tool), QStringLiteral("----"));
        // Enter does nothing while OK is disabled.
        QTest::keyClick(ExpressionField(tool), Qt::Key_Return);
        QVERIFY(tool.isVisible());
      } else {
        QCOMPARE(StatusLine(tool)->text(), QString::fromLatin1(step.status));
      }
    }
    QCOMPARE(tool.SelStart(), 1);
    QCOMPARE(tool.SelLength(), 2);
  }

  // While the user types in the sample box, the status follows every key, but the caret stays
  // where the user put it.
  void typingInTheSampleBox() {
    ExpressionToolDialog tool;
    ExpressionField(tool)->setText(QStringLiteral("a(b)"));
    tool.show();
    QVERIFY(QTest::qWaitForWindowActive(&tool));
    SampleBox(tool)->setFocus();
    QVERIFY(SampleBox(tool)->hasFocus());
    const struct {
      char key;
      const char* status;
    } keys[] = {
        {'z', "no matches"}, {'a', "no matches"}, {'b', "match 1 of 2"}, {'c', "match 1 of 2"}};
    int typed = 0;
    for (const auto& k : keys) {
      QTest::keyClick(SampleBox(tool), k.key);
      ++typed;
      QCOMPARE(StatusLine(tool)->text(), QString::fromLatin1(k.status));
      QCOMPARE(tool.SelStart(), typed);
      QCOMPARE(tool.SelLength(), 0);
    }
    QCOMPARE(Enabled(tool), QStringLiteral("--NL"));
    // A new line is typed, not OK pressed.
    QTest::keyClick(SampleBox(tool), Qt::Key_Return);
    QVERIFY(tool.isVisible());
    QCOMPARE(tool.SampleBytes(), std::string("zabc\r\n"));
  }

  // How the dialog ends, what the caller gets back, and the sample stored every time.
  void closing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("handsBack");
    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Enter in the expression box") << "enter" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Esc in the sample box") << "esc" << false;
    QTest::newRow("close box") << "close" << false;
  }
  void closing() {
    QFETCH(QString, how);
    QFETCH(bool, handsBack);
    XmlDataFile settings(TempFile(QStringLiteral("closing.xdb")).toStdString());
    bool seen = false;
    WhenShown(
        [how](ExpressionToolDialog& tool) {
          ExpressionField(tool)->setText(QStringLiteral("t(w)o"));
          SampleBox(tool)->setPlainText(QStringLiteral("line one\nline two"));
          if (how == "ok") OkButton(tool)->click();
          if (how == "enter") QTest::keyClick(ExpressionField(tool), Qt::Key_Return);
          if (how == "cancel") CancelButton(tool)->click();
          if (how == "esc") QTest::keyClick(SampleBox(tool), Qt::Key_Escape);
          if (how == "close") tool.close();
        },
        &seen);
    const std::optional<QString> result =
        gp::RunRegExprTool(nullptr, QStringLiteral("one"), &settings);
    QVERIFY(seen);
    QCOMPARE(result.has_value(), handsBack);
    if (handsBack) QCOMPARE(*result, QStringLiteral("t(w)o"));
    QCOMPARE(settings.ReadSetting(gp::kRegExpTestKey, SettingValue()).Text(),
             std::string("line one\r\nline two"));
  }

  // Cancel keeps the caller's expression; the sample typed in the tool is back on the next
  // opening, also after the settings file was written and read again (a restart).
  void sampleSurvivesARestart() {
    const QString path = TempFile(QStringLiteral("restart.xdb"));
    {
      XmlDataFile settings(path.toStdString());
      bool seen = false;
      WhenShown(
          [](ExpressionToolDialog& tool) {
            SampleBox(tool)->selectAll();
            QTest::keyClicks(SampleBox(tool), QStringLiteral("line one"));
            QTest::keyClick(SampleBox(tool), Qt::Key_Return);
            QTest::keyClicks(SampleBox(tool), QStringLiteral("line two"));
            ExpressionField(tool)->setText(QStringLiteral("changed"));
            CancelButton(tool)->click();
          },
          &seen);
      QVERIFY(!gp::RunRegExprTool(nullptr, QStringLiteral("t(w)o"), &settings).has_value());
      QVERIFY(seen);
      settings.Save();
    }
    XmlDataFile settings(path.toStdString());
    bool seen = false;
    QString sample, expression, status;
    int selStart = -1, selLength = -1;
    WhenShown(
        [&](ExpressionToolDialog& tool) {
          sample = SampleBox(tool)->toPlainText();
          expression = ExpressionField(tool)->text();
          status = StatusLine(tool)->text();
          selStart = tool.SelStart();
          selLength = tool.SelLength();
          CancelButton(tool)->click();
        },
        &seen);
    gp::RunRegExprTool(nullptr, QStringLiteral("t(w)o"), &settings);
    QVERIFY(seen);
    QCOMPARE(sample, QStringLiteral("line one\nline two"));
    QCOMPARE(expression, QStringLiteral("t(w)o"));
    // Opened, the tool already shows the search of the given expression over the stored sample.
    QCOMPARE(status, QStringLiteral("match 1 of 2"));
    QCOMPARE(selStart, 15);
    QCOMPARE(selLength, 3);
  }

  // Opened on an expression that does not compile and a stored sample: the dialog shows, with
  // the engine's message, and the sample is stored again afterwards.
  void openingOnABrokenExpression() {
    XmlDataFile settings(TempFile(QStringLiteral("broken.xdb")).toStdString());
    settings.WriteSetting(gp::kRegExpTestKey, "zab\r\nzab");
    bool seen = false;
    QString status;
    bool okEnabled = true;
    QColor colour;
    WhenShown(
        [&](ExpressionToolDialog& tool) {
          status = StatusLine(tool)->text();
          okEnabled = OkButton(tool)->isEnabled();
          colour = ExpressionColour(tool);
          SampleBox(tool)->appendPlainText(QStringLiteral("more"));
          QTest::keyClick(ExpressionField(tool), Qt::Key_Escape);
        },
        &seen);
    QVERIFY(!gp::RunRegExprTool(nullptr, QStringLiteral("a(b"), &settings).has_value());
    QVERIFY(seen);
    QCOMPARE(status, CompileError(QStringLiteral("a(b")));
    QVERIFY(!okEnabled);
    QCOMPARE(colour, kErrorColour);
    QCOMPARE(settings.ReadSetting(gp::kRegExpTestKey, SettingValue()).Text(),
             std::string("zab\r\nzab\r\nmore"));
  }

  // The expression is package text: the tool takes it whole, however long, and both boxes refuse
  // characters the code page cannot store (é is not in 1251).
  void packageTextOfAnyLengthAndOnlyOfThePage() {
    const QString longExpression = QString(40000, QLatin1Char('a'));
    bool seen = false;
    QString expressionAfter, sampleAfter;
    bool refusedTipShown = true;
    WhenShown(
        [&](ExpressionToolDialog& tool) {
          for (QWidget* box :
               std::initializer_list<QWidget*>{ExpressionField(tool), SampleBox(tool)}) {
            box->setFocus();
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUtf8("é"), {});
            refusedTipShown = refusedTipShown && QToolTip::isVisible() &&
                              QToolTip::text().endsWith(QString::fromUtf8(": é"));
            QToolTip::hideText();
          }
          expressionAfter = ExpressionField(tool)->text();
          sampleAfter = SampleBox(tool)->toPlainText();
          OkButton(tool)->click();
        },
        &seen);
    const std::optional<QString> result = gp::RunRegExprTool(nullptr, longExpression, nullptr);
    QVERIFY(seen);
    QVERIFY(refusedTipShown);
    QCOMPARE(expressionAfter, longExpression);
    QCOMPARE(sampleAfter, QString());
    QCOMPARE(result, std::optional<QString>(longExpression));
  }

  // Without a settings file the tool still works; nothing is read or stored.
  void noSettingsFile() {
    bool seen = false;
    WhenShown([](ExpressionToolDialog& tool) { OkButton(tool)->click(); }, &seen);
    const std::optional<QString> result = gp::RunRegExprTool(nullptr, QStringLiteral("x"), nullptr);
    QVERIFY(seen);
    QCOMPARE(result, std::optional<QString>(QStringLiteral("x")));
  }
};

QTEST_MAIN(RegExprToolTest)
#include "expression_tool_dialog_test.moc"
