// Starting the editor reads no picture through Qt's image plug-ins: the first such read loads every
// plug-in (and the libraries behind them), a cost that belongs to the first picture the user
// opens, not to every start. Checked in the process's own map of loaded files.

#include <QFile>
#include <QTest>

#include "widgets/start_up_style.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// The image plug-ins this process has loaded, from /proc/self/maps.
QStringList LoadedImagePlugins() {
  QFile maps("/proc/self/maps");
  if (!maps.open(QIODevice::ReadOnly)) return {"(no /proc/self/maps)"};
  QStringList found;
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (line.contains("/imageformats/"))
      found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
  found.removeDuplicates();
  return found;
}

}  // namespace

class StartUpPluginsTest : public QObject {
  Q_OBJECT

 private slots:
  void startingTheWindowLoadsNoImagePlugin();
};

void StartUpPluginsTest::startingTheWindowLoadsNoImagePlugin() {
#ifndef __linux__
  QSKIP("reads /proc/self/maps");
#endif
  // As the program entry sets it up.
  QApplication::setStyle(new gp::StartUpStyle);
  const QString dir = Scratch("start-up");
  WriteSettings(dir + "/grinpack-tool.xdb", {{"LastOpened", CopyExample(dir)}});
  Window w(dir);
  QCoreApplication::processEvents();
  w->grab();  // every part painted once
  QCOMPARE(w.RowTexts().size(), 2);
  QCOMPARE(LoadedImagePlugins(), QStringList());
}

QTEST_MAIN(StartUpPluginsTest)
#include "start_up_plugins_test.moc"
