// The grey rule for disabled pictures, checked on pixel values.

#include "widgets/gray_image.h"

#include <QPushButton>
#include <QtTest>

#include "widgets/theme_icon.h"

namespace {

constexpr QRgb kClear = 0x00000000;

QRgb Gray(int y) { return qRgb(y, y, y); }

QImage Filled(QSize size, QRgb c) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(c);
  return image;
}

}  // namespace

class GrayImageTest : public QObject {
  Q_OBJECT

 private slots:
  void grayColor_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("grey");
    QTest::newRow("black") << qRgb(0, 0, 0) << 126;
    QTest::newRow("white") << qRgb(255, 255, 255) << 211;
    // 127 - 128 = -1 halves to 0 (toward zero), not -1: 169, not 168.
    QTest::newRow("128 grey") << qRgb(128, 128, 128) << 169;
    QTest::newRow("192 grey") << qRgb(192, 192, 192) << 190;
    QTest::newRow("red") << qRgb(255, 0, 0) << 154;
    QTest::newRow("green") << qRgb(0, 255, 0) << 154;
    QTest::newRow("blue") << qRgb(0, 0, 255) << 154;
    QTest::newRow("magenta") << qRgb(255, 0, 255) << 183;
    // s = 10: a = 3, d = 124, h = 62, v = 65, y = 43 + 84.
    QTest::newRow("sum 10") << qRgb(1, 2, 7) << 127;
    // a = 130: d = -3 halves to -1 (toward zero), v = 129, y = 86 + 84.
    QTest::newRow("odd negative") << qRgb(130, 130, 130) << 170;
  }
  void grayColor() {
    QFETCH(QRgb, colour);
    QFETCH(int, grey);
    QCOMPARE(gp::GrayColor(colour), Gray(grey));
    // The alpha of the colour is kept.
    QCOMPARE(qAlpha(gp::GrayColor(colour & 0x80ffffff)), 0x80);
  }

  void grayBitmapKeepsKeyColourEverywhere() {
    // The bottom-left colour is the key: its pixels keep their colour wherever they are.
    QImage source = Filled(QSize(4, 3), qRgb(0, 0, 255));
    source.setPixel(1, 1, qRgb(255, 0, 0));
    source.setPixel(3, 0, qRgb(255, 255, 255));
    QImage target;
    gp::GrayBitmap(source, target);
    QCOMPARE(target.size(), source.size());
    QCOMPARE(target.pixel(0, 2), qRgb(0, 0, 255));
    QCOMPARE(target.pixel(2, 0), qRgb(0, 0, 255));
    QCOMPARE(target.pixel(1, 1), Gray(154));
    QCOMPARE(target.pixel(3, 0), Gray(211));
  }

  void grayBitmapOfEmptySourceLeavesTarget() {
    QImage target = Filled(QSize(2, 2), qRgb(1, 2, 3));
    gp::GrayBitmap(QImage(), target);
    QCOMPARE(target.pixel(1, 1), qRgb(1, 2, 3));
  }

  void addGrayGlyphWidensOneGlyph() {
    QImage glyph = Filled(QSize(16, 16), kClear);
    glyph.setPixel(5, 5, qRgb(255, 0, 0));
    glyph.setPixel(15, 0, qRgb(0, 0, 0));
    gp::AddGrayGlyph(glyph);
    QCOMPARE(glyph.size(), QSize(32, 16));
    QCOMPARE(glyph.pixel(5, 5), qRgb(255, 0, 0));  // left half: the glyph
    QCOMPARE(glyph.pixel(16 + 5, 5), Gray(154));   // right half: its grey
    QCOMPARE(glyph.pixel(16 + 15, 0), Gray(126));
    QCOMPARE(glyph.pixel(16 + 0, 15), kClear);  // key colour stays key colour
    QImage empty;
    gp::AddGrayGlyph(empty);
    QVERIFY(empty.isNull());
  }

  void disabledToolImage_data() {
    QTest::addColumn<QRgb>("fill");  // the picture around its drawing
    QTest::addColumn<QRgb>("bottomLeft");
    QTest::addColumn<QRgb>("background");  // what a pixel outside the drawing becomes
    QTest::addColumn<QRgb>("bottomLeftAfter");
    QTest::addColumn<QRgb>("blueAfter");  // a blue pixel inside the drawing
    // The usual case: the transparent surround turns magenta and becomes transparent again.
    QTest::newRow("transparent corner") << kClear << kClear << kClear << kClear << Gray(154);
    // With transparent pixels in the picture they are the key, whatever the corner holds: the
    // corner's colour turns grey like every visible pixel.
    QTest::newRow("opaque corner of a picture with transparency")
        << kClear << qRgb(0, 0, 255) << kClear << Gray(154) << Gray(154);
    // A picture without transparency: its bottom-left colour is the key and stays everywhere.
    QTest::newRow("opaque picture") << qRgb(255, 255, 255) << qRgb(0, 0, 255) << Gray(211)
                                    << qRgb(0, 0, 255) << qRgb(0, 0, 255);
  }
  void disabledToolImage() {
    QFETCH(QRgb, fill);
    QFETCH(QRgb, bottomLeft);
    QFETCH(QRgb, background);
    QFETCH(QRgb, bottomLeftAfter);
    QFETCH(QRgb, blueAfter);
    QImage image = Filled(QSize(16, 16), fill);
    for (int x = 4; x < 12; ++x) image.setPixel(x, 4, qRgb(255, 0, 0));
    image.setPixel(0, 15, bottomLeft);
    image.setPixel(8, 8, qRgb(0, 0, 255));
    const QImage d = gp::DisabledToolImage(image, QSize(16, 16));
    QCOMPARE(d.size(), QSize(16, 16));
    QCOMPARE(d.pixel(6, 4), Gray(154));
    QCOMPARE(d.pixel(1, 1), background);
    QCOMPARE(d.pixel(0, 15), bottomLeftAfter);
    QCOMPARE(d.pixel(8, 8), blueAfter);
  }

  // A picture smaller than the list's size covers only its own corner: beyond it, in either
  // direction, nothing is drawn and all stays transparent.
  void smallerPictureLeavesTheRestTransparent() {
    QImage image = Filled(QSize(8, 6), kClear);
    image.setPixel(7, 5, qRgb(0, 0, 255));
    const QImage d = gp::DisabledToolImage(image, QSize(16, 16));
    QCOMPARE(d.pixel(7, 5), Gray(154));
    for (QPoint beyond : {QPoint(8, 5), QPoint(7, 6), QPoint(15, 15), QPoint(0, 0)})
      QCOMPARE(d.pixel(beyond), kClear);
  }

  // A glyph with a green outline that reaches its bottom-left corner (as the expression tool's
  // First Match picture has) must not keep that outline green when disabled.
  void glyphWithTransparencyGreysEveryVisiblePixel() {
    QImage glyph = Filled(QSize(8, 8), kClear);
    for (int i = 0; i < 8; ++i) {
      glyph.setPixel(i, 7, qRgb(0, 255, 0));
      glyph.setPixel(0, i, qRgb(0, 255, 0));
    }
    glyph.setPixel(4, 4, qRgba(255, 0, 0, 128));
    gp::AddGrayGlyph(glyph);
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(glyph.pixel(8 + i, 7), Gray(154));
      QCOMPARE(glyph.pixel(8 + 0, i), Gray(154));
    }
    QCOMPARE(glyph.pixel(8 + 4, 4), qRgba(154, 154, 154, 128));
    QCOMPARE(glyph.pixel(8 + 3, 3), kClear);
    QCOMPARE(glyph.pixel(0, 7), qRgb(0, 255, 0));  // the normal half as it was
  }

  void themePicturesGreyOverTransparentBackground_data() {
    QTest::addColumn<QString>("name");
    // document-save and system-log-out have a half-covered bottom-left pixel in Tango.
    for (const char* name : {"document-save", "system-log-out", "document-new", "go-next"})
      QTest::newRow(name) << name;
  }
  void themePicturesGreyOverTransparentBackground() {
    QFETCH(QString, name);
    const QImage picture = gp::ThemeIcon(name);
    QCOMPARE(picture.size(), QSize(16, 16));
    QCOMPARE(qAlpha(gp::KeyColor(picture)), 0);
    const QImage d = gp::DisabledToolImage(picture, QSize(16, 16));
    int background = 0, grey = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb src = picture.pixel(x, y), c = d.pixel(x, y);
        if (qAlpha(src) == 0) {
          QCOMPARE(c, kClear);  // never the grey 183 of a magenta background
          ++background;
        } else {
          QCOMPARE(qAlpha(c), 255);
          QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
          ++grey;
        }
      }
    QVERIFY(background > 0 && grey > 0);
  }

  // Our theme's files are read directly at start-up; they must be the pictures Qt's theme engine
  // gives for the name (apart from the bottom-left pixel, made transparent on purpose).
  void themeFilesAreTheThemeEnginesPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char* name : {"document-save", "go-up", "help-browser", "format-justify-fill"})
      for (int size : {16, 32}) QTest::addRow("%s %d", name, size) << QString(name) << size;
  }
  void themeFilesAreTheThemeEnginesPictures() {
    QFETCH(QString, name);
    QFETCH(int, size);
    constexpr QImage::Format kPremultiplied = QImage::Format_ARGB32_Premultiplied;
    QImage read = gp::ThemeIcon(name, size).convertToFormat(kPremultiplied);
    QImage engine = QIcon::fromTheme(name).pixmap(QSize(size, size), 1.0).toImage();
    engine = engine.convertToFormat(kPremultiplied);
    QCOMPARE(read.size(), QSize(size, size));
    QCOMPARE(engine.size(), QSize(size, size));
    read.setPixel(0, size - 1, 0);
    engine.setPixel(0, size - 1, 0);
    QCOMPARE(read, engine);
  }

  void disabledListFollowsImageListAndRebuildsCompletely() {
    gp::ToolImageList images;
    images.Add(Filled(QSize(16, 16), qRgb(255, 255, 255)));
    images.Add(Filled(QSize(32, 32), qRgb(0, 0, 0)));  // scaled to the list's size
    gp::ToolImageList disabled(QSize(5, 5));
    disabled.Add(Filled(QSize(5, 5), qRgb(1, 1, 1)));
    for (int round = 0; round < 2; ++round) {
      gp::BuildDisabledImageList(images, disabled);
      QCOMPARE(disabled.Count(), 2);
      QCOMPARE(disabled.Size(), QSize(16, 16));
      // A picture without transparent area: the key is its own colour, so it stays.
      QCOMPARE(disabled.Image(0).pixel(3, 3), qRgb(255, 255, 255));
      QCOMPARE(disabled.Image(1).pixel(3, 3), qRgb(0, 0, 0));
    }
    gp::ToolImageList none(QSize(16, 16));
    gp::BuildDisabledImageList(none, disabled);
    QCOMPARE(disabled.Count(), 0);
    QCOMPARE(disabled.Size(), QSize(16, 16));
  }

  // A screen of twice the density shows the large pictures, greyed by the same rule, rather than
  // the small ones enlarged; a list without large pictures keeps showing the small ones.
  void largePicturesForDenseScreens_data() {
    QTest::addColumn<bool>("withLarge");
    QTest::newRow("with large pictures") << true;
    QTest::newRow("small only") << false;
  }
  void largePicturesForDenseScreens() {
    QFETCH(bool, withLarge);
    constexpr QImage::Format kPremultiplied = QImage::Format_ARGB32_Premultiplied;
    const QImage small = gp::ThemeIcon("document-save");
    const QImage large = gp::ThemeIcon("document-save", 32);
    QCOMPARE(large.size(), QSize(32, 32));
    gp::ToolImageList images;
    images.Add(small, withLarge ? large : QImage());
    gp::ToolImageList disabled;
    gp::BuildDisabledImageList(images, disabled);
    QCOMPARE(disabled.Large(0).isNull(), !withLarge);
    if (withLarge) QCOMPARE(disabled.Large(0), gp::DisabledToolImage(large, QSize(32, 32)));
    const QIcon icon = gp::IconWithDisabled(images.Image(0), disabled.Image(0), images.Large(0),
                                            disabled.Large(0));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      QImage shown =
          icon.pixmap(QSize(16, 16), 2.0, mode).toImage().convertToFormat(kPremultiplied);
      shown.setDevicePixelRatio(1.0);  // compared pixel by pixel, as the screen gets them
      const QImage& expected = mode == QIcon::Normal
                                   ? (withLarge ? large : small)
                                   : (withLarge ? disabled.Large(0) : disabled.Image(0));
      if (withLarge) {
        QCOMPARE(shown.size(), QSize(32, 32));
        QCOMPARE(shown, expected.convertToFormat(kPremultiplied));
      } else {
        QCOMPARE(shown.size(), QSize(16, 16));
      }
    }
  }

  void buttonGlyphIsGreyedOnce() {
    QImage normal = Filled(QSize(16, 16), kClear);
    normal.setPixel(4, 4, qRgb(255, 0, 0));
    normal.setPixel(5, 4, qRgb(255, 255, 255));
    QPushButton button;
    button.setIconSize(QSize(16, 16));
    button.setIcon(QIcon(QPixmap::fromImage(normal)));
    for (int round = 0; round < 2; ++round) {
      gp::PrepareDisabledGlyph(&button);
      const QImage n = button.icon().pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
      const QImage d = button.icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
      QCOMPARE(n.convertToFormat(QImage::Format_ARGB32).pixel(4, 4), qRgb(255, 0, 0));
      const QImage d32 = d.convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(d32.pixel(4, 4), Gray(154));  // greyed once: grey of grey would be 178
      QCOMPARE(d32.pixel(5, 4), Gray(211));
      QCOMPARE(qAlpha(d32.pixel(0, 0)), 0);
    }
    QPushButton plain;  // no glyph: left alone
    gp::PrepareDisabledGlyph(&plain);
    QVERIFY(plain.icon().isNull());
  }
};

QTEST_MAIN(GrayImageTest)
#include "gray_image_test.moc"
