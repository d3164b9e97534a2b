// An icon made on first use: nothing is made before a picture or the sizes are asked for, then it
// answers exactly as the made icon does, at either device pixel ratio, and copies share it.

#include "widgets/deferred_icon.h"

#include <QPixmap>
#include <QtTest>

namespace {

// Pictures of 16 and 32 pixels in two colours, so a wrong size shows as a wrong colour.
QIcon TwoSizes() {
  QIcon icon;
  for (auto [size, colour] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
    QPixmap picture(size, size);
    picture.fill(colour);
    icon.addPixmap(picture);
  }
  return icon;
}

QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class DeferredIconTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingIsMadeUntilAPictureIsNeeded() {
    int made = 0;
    const QIcon icon = gp::DeferredIcon([&] {
      ++made;
      return TwoSizes();
    });
    QIcon copy = icon;
    QVERIFY(!icon.isNull());
    QCOMPARE(made, 0);
    QCOMPARE(copy.availableSizes(), TwoSizes().availableSizes());
    QCOMPARE(made, 1);
    (void)icon.pixmap(16);
    QCOMPARE(made, 1);
  }

  void picturesAreTheMadeIconsOnes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("16 at 1") << 16 << 1.0;
    QTest::newRow("32 at 1") << 32 << 1.0;
    QTest::newRow("16 at 2") << 16 << 2.0;
    QTest::newRow("24 at 1, from the larger picture") << 24 << 1.0;
    QTest::newRow("8 at 1, scaled down") << 8 << 1.0;
  }
  void picturesAreTheMadeIconsOnes() {
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const QIcon made = TwoSizes();
    const QIcon deferred = gp::DeferredIcon(TwoSizes);
    const QPixmap expected = made.pixmap(QSize(size, size), ratio);
    const QPixmap shown = deferred.pixmap(QSize(size, size), ratio);
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown.devicePixelRatio(), expected.devicePixelRatio());
    QCOMPARE(Pixels(shown), Pixels(expected));
    QCOMPARE(deferred.actualSize(QSize(size, size)), made.actualSize(QSize(size, size)));
  }

  void aMadeIconWithoutPicturesIsNull() {
    const QIcon icon = gp::DeferredIcon([] { return QIcon(); });
    QVERIFY(icon.pixmap(16).isNull());
    QVERIFY(icon.isNull());
  }
};

QTEST_MAIN(DeferredIconTest)
#include "deferred_icon_test.moc"
