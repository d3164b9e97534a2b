// Positions in the sample box against positions in the bytes the engine searches.

#include "regex_tool/sample_text.h"

#include <QTest>

#include "platform/codepage/code_page.h"

using gp::CodePage;
using gp::SampleText;

namespace {

// Checks the mapping between positions in the sample box, counted in UTF-16 units with one unit
// for a line break, and offsets into the code-page bytes, where a break takes two bytes. The
// table-driven slots build a sample from text and a page, then compare its bytes, box positions or
// byte offsets with the rows of the matching _data slot. A loop then plays both directions against
// each other, and the last pair covers the way from stored bytes to box text. The page number must
// be one that Find knows, since its result is dereferenced at once.
const CodePage& Page(int number) { return *CodePage::Find(number); }

}  // namespace

class SampleTextTest : public QObject {
  Q_OBJECT

 private slots:
  void bytesOfTheBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QStringLiteral("zab") << 1252 << QByteArray("zab");
    QTest::newRow("empty") << QString() << 1252 << QByteArray();
    QTest::newRow("line breaks are CR LF")
        << QStringLiteral("ab\ncd\n") << 1252 << QByteArray("ab\r\ncd\r\n");
    // Qt text documents part paragraphs with U+2029 and soft breaks with U+2028, so both must give
    // the same bytes as a plain newline.
    QTest::newRow("paragraph and line separators")
        << QStringLiteral("a\u2029b\u2028c") << 1252 << QByteArray("a\r\nb\r\nc");
    QTest::newRow("Cyrillic in 1251") << QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442")
                                      << 1251 << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2");
    QTest::newRow("letters the page lacks become ?")
        << QStringLiteral("a\u043fb") << 1252 << QByteArray("a?b");
    // U+1F600 is two UTF-16 units but one character, so four units give three bytes, not four.
    QTest::newRow("a character beyond the BMP is one ?")
        << (QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")) << 1252
        << QByteArray("a?b");
  }
  void bytesOfTheBoxText() {
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(QByteArray, bytes);
    const SampleText sample(text, Page(page));
    QCOMPARE(QByteArray::fromStdString(sample.Bytes()), bytes);
  }

  // A selection [WidgetStart(from), WidgetEnd(to)) must cover exactly the bytes from..to, or the
  // whole line break when the span cuts one in half.
  void bytesToBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("boxFrom");
    QTest::addColumn<int>("boxTo");
    // Eight units against ten bytes: each break passed adds one to the difference, so byte 4 is
    // box position 3 and byte 8 is box position 6.
    const QString lines = QStringLiteral("ab\ncd\nef");  // bytes: a b CR LF c d CR LF e f
    QTest::newRow("first line") << lines << 0 << 2 << 0 << 2;
    QTest::newRow("second line") << lines << 4 << 6 << 3 << 5;
    QTest::newRow("third line") << lines << 8 << 10 << 6 << 8;
    QTest::newRow("across a break") << lines << 1 << 5 << 1 << 4;
    QTest::newRow("the break alone") << lines << 2 << 4 << 2 << 3;
    // Byte 3 lies between CR and LF, a place the box does not have. As a start it goes back to 2,
    // as an end (next row) forward to 3, which is why the two directions need separate functions.
    QTest::newRow("only its LF") << lines << 3 << 4 << 2 << 3;
    QTest::newRow("only its CR") << lines << 2 << 3 << 2 << 3;
    QTest::newRow("empty at the start") << lines << 0 << 0 << 0 << 0;
    QTest::newRow("empty at the end") << lines << 10 << 10 << 8 << 8;
    QTest::newRow("beyond the end is clamped") << lines << 12 << 40 << 8 << 8;
    QTest::newRow("before the start is clamped") << lines << -3 << -1 << 0 << 0;
    const QString wide =
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    // The single ? is bytes 1 to 2, but the selection has to take both surrogates, units 1 to 3.
    QTest::newRow("the wide character") << wide << 1 << 2 << 1 << 3;
    QTest::newRow("after the wide character") << wide << 2 << 3 << 3 << 4;
  }
  void bytesToBox() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, boxFrom);
    QFETCH(int, boxTo);
    const SampleText sample(text, Page(1252));
    QCOMPARE(sample.WidgetStart(from), boxFrom);
    QCOMPARE(sample.WidgetEnd(to), boxTo);
  }

  void boxToBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxPos");
    QTest::addColumn<int>("byteOffset");
    const QString lines = QStringLiteral("ab\ncd\nef");
    QTest::newRow("start") << lines << 0 << 0;
    QTest::newRow("at the first break") << lines << 2 << 2;
    QTest::newRow("after the first break") << lines << 3 << 4;
    QTest::newRow("after the second break") << lines << 6 << 8;
    QTest::newRow("end") << lines << 8 << 10;
    QTest::newRow("beyond the end") << lines << 99 << 10;
    const QString wide =
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    // Unit 2 splits the pair, so it counts as the start of that character, byte 1.
    QTest::newRow("inside a surrogate pair") << wide << 2 << 1;
    QTest::newRow("after a surrogate pair") << wide << 3 << 2;
  }
  void boxToBytes() {
    QFETCH(QString, text);
    QFETCH(int, boxPos);
    QFETCH(int, byteOffset);
    QCOMPARE(SampleText(text, Page(1252)).ByteOffset(boxPos), byteOffset);
  }

  // Every boundary maps back to itself both ways, on a text that mixes everything.
  void roundTripOfEveryBoundary() {
    // Breaks at both ends, an empty line, a letter of the page and a surrogate pair: 11 units
    // become 14 bytes.
    const QString text = QStringLiteral("\n:-)\n\n\u00e9") + QString::fromUcs4(U"\U0001F600") +
                         QStringLiteral("x\n");
    const SampleText sample(text, Page(1252));
    for (int i = 0; i <= text.size(); ++i) {
      // The middle of a pair has no byte offset of its own: it maps to the pair's start, so the
      // way back would give i - 1. The loop runs up to text.size() to include the end boundary.
      if (i > 0 && text.at(i - 1).isHighSurrogate()) continue;
      const int b = sample.ByteOffset(i);
      QCOMPARE(sample.WidgetStart(b), i);
      QCOMPARE(sample.WidgetEnd(b), i);
    }
  }

  void storedSampleToBox_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << QStringLiteral("a\nb\nc");
    // Each CR LF pair is one break; counting its two bytes separately, as the row above does for
    // lone ones, would give four.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QStringLiteral("\n\n");
    QTest::newRow("code-page letters")
        << QByteArray("\xE9t\xE9") << QStringLiteral("\u00e9t\u00e9");
  }
  void storedSampleToBox() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QCOMPARE(gp::SampleFromStored(stored.toStdString(), Page(1252)), text);
  }
};

QTEST_GUILESS_MAIN(SampleTextTest)
#include "sample_text_test.moc"
