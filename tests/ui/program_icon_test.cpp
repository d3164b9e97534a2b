// The main window shows the program's own icon, at the sizes a window shows, with the pictures
// that are installed for the menu entry.

#include "ui/program_icon.h"

#include <QTest>

#include "window_fixture.h"

using namespace gp::testing;

class ProgramIconTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowShowsTheInstalledPictures();
};

void ProgramIconTest::theWindowShowsTheInstalledPictures() {
  Window w(Scratch("icon"), false);
  const QIcon icon = w->windowIcon();
  QList<QSize> sizes;
  for (int size : gp::kProgramIconSizes) {
    sizes << QSize(size, size);
    const QString file = QString("%1/data/icons/grinpack-tool-%2.png").arg(GP_SOURCE_DIR).arg(size);
    const QImage installed = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!installed.isNull(), qPrintable(file));
    const QImage shown = icon.pixmap(QSize(size, size), 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(shown == installed, qPrintable(QString("size %1").arg(size)));
  }
  QCOMPARE(icon.availableSizes(), sizes);
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
