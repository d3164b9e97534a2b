// PNG files read through libpng give the pixels Qt's own reader gives, in every kind of PNG the
// themes hold (true colour with and without alpha, grey, a palette); anything else, a cut-off
// file included, reads as null.

#include "widgets/png_file.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 5 x 3 picture with soft and hard alpha, every pixel different.
QImage Sample() {
  QImage image(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(40 * x, 80 * y, 255 - 30 * x, x == 0 ? 0 : 255 - 20 * y));
  return image;
}

QImage ReadByQt(const QString& path) {
  QImageReader reader(path, "png");
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class PngFileTest : public QObject {
  Q_OBJECT

 private slots:
  void pixelsAreQtsOwn_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("true colour with alpha") << Sample();
    QTest::newRow("true colour") << Sample().convertToFormat(QImage::Format_RGB32);
    QTest::newRow("grey") << Sample().convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("palette") << Sample().convertToFormat(QImage::Format_Indexed8);
  }
  void pixelsAreQtsOwn() {
    QFETCH(QImage, picture);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    QVERIFY(picture.save(path, "PNG"));
    const QImage read = gp::ReadPngFile(path);
    QCOMPARE(read.format(), QImage::Format_ARGB32);
    QCOMPARE(read, ReadByQt(path));
  }

  void whatIsNoPngReadsAsNull() {
    QTemporaryDir dir;
    const QString text = dir.filePath("text.png");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QVERIFY(gp::ReadPngFile(text).isNull());
    // A sound start, cut off in the pixels.
    const QString cut = dir.filePath("cut.png");
    QVERIFY(Sample().scaled(64, 64).save(cut, "PNG"));
    QFile whole(cut);
    QVERIFY(whole.open(QIODevice::ReadWrite));
    whole.resize(whole.size() / 2);
    whole.close();
    QVERIFY(gp::ReadPngFile(cut).isNull());
    QVERIFY(gp::ReadPngFile(dir.filePath("missing.png")).isNull());
    QVERIFY(gp::ReadPngFile(dir.path()).isNull());
  }
};

QTEST_MAIN(PngFileTest)
#include "png_file_test.moc"
