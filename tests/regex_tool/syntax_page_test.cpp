// The syntax page shipped with the program must tell the truth about the engine: every example
// it shows finds what the page says, every expression it lists as broken fails to compile, and
// the modifier defaults it states are the engine's.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "regex_tool/syntax_help.h"

namespace {

// The copy in the source tree, located through a macro set at build time. The syntax tests read
// this copy, and the lookup test expects it as the last resort.
QString PagePath() { return QStringLiteral(GP_SOURCE_DIR "/docs/") + gp::kExpressionSyntaxPage; }

// A page that cannot be opened gives an empty string, which initTestCase turns into a failure
// naming the path.
QString PageText() {
  QFile file(PagePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Turns the HTML escapes of a code cell back into plain text, so "&#x41;&lt;" becomes "A<".
// Decimal references and other named entities stay as they are.
QString Unescape(QString html) {
  static const QRegularExpression numeric(QStringLiteral("&#x([0-9A-Fa-f]+);"));
  QRegularExpressionMatch m;
  // Each replacement shifts the offsets after it, so the search starts again on the changed string
  // until no hex reference is left.
  while ((m = numeric.match(html)).hasMatch()) {
    html.replace(
        m.capturedStart(), m.capturedLength(),
        QString::fromUcs4(std::u32string(1, char32_t(m.captured(1).toUInt(nullptr, 16))).c_str()));
  }
  html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  // The ampersand goes last: "&amp;lt;" must end as the text "&lt;", and decoding it earlier would
  // turn it into "<".
  html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return html;
}

// The engine searches bytes of the active code page, not Unicode, so expression and text are both
// converted the same way.
std::string Bytes(const QString& text) {
  return gp::ActiveCodePage().FromUtf8(text.toUtf8().toStdString());
}

// The cells of every row of the given class.
QList<QStringList> Rows(const QString& page, const QString& rowClass) {
  QList<QStringList> rows;
  // The lazy capture stops at the first closing tag, and the dot option lets a row span several
  // lines. A row is found only if the class is its sole attribute.
  const QRegularExpression row(QStringLiteral("<tr class=\"%1\">(.*?)</tr>").arg(rowClass),
                               QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                QRegularExpression::DotMatchesEverythingOption);
  for (auto it = row.globalMatch(page); it.hasNext();) {
    QStringList cells;
    for (auto c = cell.globalMatch(it.next().captured(1)); c.hasNext();) {
      cells << c.next().captured(1);
    }
    rows << cells;
  }
  return rows;
}

// Takes the first code element of a cell. A cell without one gives an empty string, which in the
// third column of an example means "no match".
QString CodeOf(const QString& cellHtml) {
  static const QRegularExpression code(QStringLiteral("<code[^>]*>(.*?)</code>"));
  const auto m = code.match(cellHtml);
  return m.hasMatch() ? Unescape(m.captured(1)) : QString();
}

}  // namespace

class SyntaxPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    gp::SetActiveCodePage(1252);
    QVERIFY2(!PageText().isEmpty(), qPrintable(PagePath()));
  }

  void examplesFindWhatThePageSays_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");  // empty: no match
    const QList<QStringList> rows = Rows(PageText(), QStringLiteral("example"));
    // Guards against a change of markup that the row pattern no longer recognises, which would
    // leave few or no examples to check.
    QVERIFY(rows.size() >= 10);
    for (const QStringList& cells : rows) {
      QCOMPARE(cells.size(), 3);
      const QString expression = CodeOf(cells[0]);
      QTest::newRow(qPrintable(expression + QStringLiteral(" / ") + CodeOf(cells[1])))
          << expression << CodeOf(cells[1]) << CodeOf(cells[2]);
    }
  }
  void examplesFindWhatThePageSays() {
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QFETCH(QString, found);
    RegExpr engine;
    engine.SetExpression(Bytes(expression));
    const bool matched = engine.Exec(Bytes(text));
    // Because an empty cell stands for no match, an example that matches empty text cannot be
    // expressed on the page and would fail here.
    QCOMPARE(matched, !found.isEmpty());
    if (matched) QCOMPARE(QString::fromStdString(engine.Match(0)), found);
  }

  void listedErrorsDoNotCompile_data() {
    QTest::addColumn<QString>("expression");
    const QList<QStringList> rows = Rows(PageText(), QStringLiteral("error"));
    QVERIFY(rows.size() >= 5);
    for (const QStringList& cells : rows) {
      const QString expression = CodeOf(cells[0]);
      QTest::newRow(qPrintable(expression)) << expression;
    }
  }
  void listedErrorsDoNotCompile() {
    QFETCH(QString, expression);
    RegExpr engine;
    engine.SetExpression(Bytes(expression));
    bool failed = false;
    try {
      engine.Compile();
    } catch (const ERegExpr& error) {
      // Only an error that points at a place in the expression counts; one with position -1 leaves
      // the test failing.
      failed = error.ErrorPos() >= 0;
    }
    QVERIFY(failed);
  }

  void modifierDefaultsAreTheEngines() {
    const QRegularExpression row(
        QStringLiteral("<tr><td><code>([a-z])</code></td><td>.*?</td><td>(on|off)</td></tr>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString on, off;
    for (auto it = row.globalMatch(PageText()); it.hasNext();) {
      const auto m = it.next();
      (m.captured(2) == QLatin1String("on") ? on : off) += m.captured(1);
    }
    // Together with the loop below this rules out duplicates: six letters in all, and each of the
    // six expected ones in exactly one list.
    QCOMPARE(on.size() + off.size(), 6);
    const RegExpr engine;
    // The order must follow the string of letters below, as both are read with the same index.
    const bool state[] = {engine.ModifierI(), engine.ModifierR(), engine.ModifierS(),
                          engine.ModifierG(), engine.ModifierM(), engine.ModifierX()};
    const QString letters = QStringLiteral("irsgmx");
    for (int i = 0; i < 6; ++i) {
      QVERIFY2(on.contains(letters[i]) == state[i], qPrintable(letters.mid(i, 1)));
      QVERIFY2(off.contains(letters[i]) == !state[i], qPrintable(letters.mid(i, 1)));
    }
  }

  // The program finds the page beside itself, then where it is installed, then in the source
  // tree of the build that made it.
  void pageIsFoundWhereItIsInstalled_data() {
    QTest::addColumn<QStringList>("present");  // relative to a scratch prefix
    QTest::addColumn<QString>("found");        // relative to it; empty: the source tree's page
    const QString page = gp::kExpressionSyntaxPage;
    // Both places hold a page here, so this row checks the precedence, not just that the page is
    // found.
    QTest::newRow("beside the executable")
        << QStringList{"bin/" + page, "share/grinpack-tool/" + page} << "bin/" + page;
    QTest::newRow("installed data folder")
        << QStringList{"share/grinpack-tool/" + page} << "share/grinpack-tool/" + page;
    QTest::newRow("a build tree") << QStringList{} << QString();
  }
  void pageIsFoundWhereItIsInstalled() {
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QDir prefix(QStringLiteral(GP_TEST_TMP "/prefix-") + QTest::currentDataTag());
    // Files left by an earlier run could satisfy a place this row means to be empty.
    prefix.removeRecursively();
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    for (const QString& file : present) {
      QVERIFY(QDir().mkpath(QFileInfo(prefix.filePath(file)).path()));
      QFile f(prefix.filePath(file));
      // Opening for writing creates the file, and it stays empty: the lookup is tested on
      // presence, not content.
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString expected = found.isEmpty() ? QFileInfo(PagePath()).absoluteFilePath()
                                             : QFileInfo(prefix.filePath(found)).absoluteFilePath();
    QCOMPARE(gp::FindExpressionSyntaxPage(prefix.filePath(QStringLiteral("bin"))), expected);
  }
};

QTEST_GUILESS_MAIN(SyntaxPageTest)
#include "syntax_page_test.moc"
