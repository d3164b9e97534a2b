// What starting the editor loads, checked in the process's own map of loaded files: costs that
// belong to the first use of a part, not to every start.
// - No picture is read through Qt's image plug-ins: the first such read loads every plug-in (and
//   the libraries behind them).
// - One font file: the window's first painting uses the default font only; the record header's
//   bold and the fields' fixed-pitch font wait for the first record shown.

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

QStringList MappedFonts() {
  QStringList fonts;
  for (const char* suffix : {".ttf", ".otf", ".ttc", ".pfb", ".pcf"}) fonts << MappedFiles(suffix);
  return fonts;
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
  QCOMPARE(MappedFonts().size(), 1);
}

QTEST_MAIN(StartUpLoadsTest)
#include "start_up_loads_test.moc"
