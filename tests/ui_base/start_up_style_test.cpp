// The pictures the start-up style draws itself: the tool bars' extension arrows and the search
// field's clear button, at both sizes, in the colour of the palette they are asked with.

#include "widgets/start_up_style.h"

#include <QPixmap>
#include <QStyleOption>
#include <QtTest>

namespace {

// The colours of the picture's visible pixels, opaque.
QSet<QRgb> Colours(const QImage& picture) {
  QSet<QRgb> colours;
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) == 255) colours << (argb.pixel(x, y) | 0xFF000000u);
  return colours;
}

}  // namespace

class StartUpStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void drawnPictures_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("role");  // the palette colour the picture is drawn in
    QTest::newRow("arrow right") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                 << int(QPalette::ButtonText);
    QTest::newRow("arrow down") << int(QStyle::SP_ToolBarVerticalExtensionButton)
                                << int(QPalette::ButtonText);
    QTest::newRow("clear button") << int(QStyle::SP_LineEditClearButton) << int(QPalette::Mid);
  }
  void drawnPictures() {
    QFETCH(int, which);
    QFETCH(int, role);
    gp::StartUpStyle style;
    QStyleOption option;
    option.palette = QPalette(Qt::white);
    const QColor colour(0x20, 0x80, 0x40);
    option.palette.setColor(QPalette::ColorRole(role), colour);
    const QIcon icon = style.standardIcon(QStyle::StandardPixmap(which), &option);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    for (int size : {16, 32}) {
      const QImage picture = icon.pixmap(QSize(size, size), 1.0).toImage();
      QCOMPARE(picture.size(), QSize(size, size));
      QVERIFY2(Colours(picture).contains(colour.rgba()), qPrintable(QString::number(size)));
    }
    // Asked again with another palette, in that palette's colour.
    option.palette.setColor(QPalette::ColorRole(role), Qt::blue);
    const QImage other =
        style.standardIcon(QStyle::StandardPixmap(which), &option).pixmap(16).toImage();
    QVERIFY(Colours(other).contains(QColor(Qt::blue).rgba()));
    QVERIFY(!Colours(other).contains(colour.rgba()));
  }
};

QTEST_MAIN(StartUpStyleTest)
#include "start_up_style_test.moc"
