// What starting the editor leaves for the first use of a part, not every start:
// - No picture is read through Qt's image plug-ins (checked in the process's own map of loaded
//   files): the first such read loads every plug-in and the libraries behind them.
// - The record header's bold and the fields' fixed-pitch font wait for the first record shown, so
//   that the first painting needs the default font only. How many font files that maps depends on
//   the machine's fonts; bench_startup reports it.

#include <QFile>
#include <QTest>

#include "widgets/start_up_style.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// The files this process has mapped whose path contains `part`, from /proc/self/maps.
QStringList MappedFiles(const QByteArray& part) {
  QFile maps("/proc/self/maps");
  if (!maps.open(QIODevice::ReadOnly)) return {"(no /proc/self/maps)"};
  QStringList found;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QByteArray file = line.mid(line.lastIndexOf(' ') + 1);
    if (file.contains(part)) found << QString::fromLocal8Bit(file);
  }
  found.removeDuplicates();
  return found;
}

}  // namespace

class StartUpLoadsTest : public QObject {
  Q_OBJECT

 private slots:
  void startingTheWindow();
};

void StartUpLoadsTest::startingTheWindow() {
#ifndef __linux__
  QSKIP("reads /proc/self/maps");
#endif
  // As the program entry sets it up.
  QApplication::setStyle(new gp::StartUpStyle);
  const QString dir = Scratch("start-up");
  OpenOnStart(dir, CopyExample(dir));
  Window w(dir);
  QCoreApplication::processEvents();
  w->grab();  // every part painted once
  QCOMPARE(w.RowTexts().size(), 2);
  QCOMPARE(MappedFiles("/imageformats/"), QStringList());
  // Parts that take the record fonts when a record is first shown.
  const char* const recordFontParts[] = {parts::kRecordTitle, parts::kNameField,
                                         parts::kExpressionField, parts::kPasteTextField,
                                         parts::kProtocolField};
  for (const char* name : recordFontParts)
    QVERIFY2(!Part<QWidget>(*w, name)->testAttribute(Qt::WA_SetFont), name);
  w.ClickRow(0);
  QTRY_VERIFY(Part<QWidget>(*w, parts::kRecordTitle)->testAttribute(Qt::WA_SetFont));
}

QTEST_MAIN(StartUpLoadsTest)
#include "start_up_loads_test.moc"
