// The record list's row drawing and the image list's disabled drawing, painted into pictures.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "platform/imagelist/image_list.h"
#include "ui/image_list_drawing.h"
#include "ui/record_list_drawing.h"
#include "widgets/gray_image.h"

using namespace gp;

namespace {

const QColor kMoney(192, 220, 192);
const QColor kHighlight(0, 0, 128);
const QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

RecordRowStyle Style() {
  RecordRowStyle s;
  s.Font = QFont("DejaVu Sans");
  s.Font.setPixelSize(12);
  s.Text = Qt::black;
  s.Background = kMoney;
  s.HighlightText = Qt::white;
  s.Highlight = kHighlight;
  return s;
}

// A 25 x 25 strip holding one red image whose bottom-left pixel (blue) is transparent.
ImageList RedStrip() {
  ImageList strip(25, 25, ImageList::ilcColor32 | ImageList::ilcMask);
  PixelImage picture(25, 25, kRed);
  picture.SetPixel(0, 24, kBlue);
  strip.AddMasked(picture, 0x0000FF);
  return strip;
}

QImage Paint(const RecordRowContent& content, const RecordRowStyle& style, int rowTop = 10) {
  QImage canvas(300, 100, QImage::Format_RGB32);
  canvas.fill(kMoney);
  QPainter painter(&canvas);
  DrawRecordRow(painter, QRect(0, rowTop, 300, 70), content, style);
  painter.end();
  return canvas;
}

// The first x in row y, from `from`, whose pixel is `rgb`; -1 when none.
int FirstX(const QImage& image, int y, QRgb rgb, int from = 0) {
  for (int x = from; x < image.width(); ++x)
    if ((image.pixel(x, y) | 0xFF000000u) == rgb) return x;
  return -1;
}

}  // namespace

class RecordRowDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void numberIsRightAlignedInThreePlaces();
  void layout_data();
  void layout();
  void withoutAnimatedColumnImageAndNameFollowTheNumber();
  void columnsStayPutFromOneToThreeDigits();
  void aLongNameIsCutShortInItsRow();
  void selectedRowShowsTheHighlightOnlyBehindItsTexts();
  void disabledDrawing_data();
  void disabledDrawing();
};

void RecordRowDrawingTest::numberIsRightAlignedInThreePlaces() {
  QCOMPARE(RecordRowNumber(7), QString("  7"));
  QCOMPARE(RecordRowNumber(12), QString(" 12"));
  QCOMPARE(RecordRowNumber(1234), QString("1234"));
}

void RecordRowDrawingTest::layout_data() {
  QTest::addColumn<int>("animWidth");
  QTest::addColumn<int>("animHeight");
  QTest::addColumn<int>("thumbHeight");
  QTest::newRow("no animated column") << 0 << 0 << 0;
  QTest::newRow("32 by 32 column") << 32 << 32 << 32;
  QTest::newRow("64 by 48 column, 20 high thumbnail") << 64 << 48 << 20;
  QTest::newRow("column lower than the strip") << 16 << 9 << 9;
}

void RecordRowDrawingTest::layout() {
  QFETCH(int, animWidth);
  QFETCH(int, animHeight);
  QFETCH(int, thumbHeight);
  const ImageList strip = RedStrip();
  const PixelImage thumbnail(animWidth, thumbHeight, kGreen);
  RecordRowContent content{5, "Smile", false, &thumbnail, &strip, 0, animWidth, animHeight};
  const RecordRowStyle style = Style();
  const QFontMetrics metrics(style.Font);
  const int y0 = 10;
  const RecordRowLayout l = LayoutRecordRow(QRect(0, y0, 300, 70), content, style.Font);
  const int H = std::max(animHeight, 25);
  QCOMPARE(l.H, H);
  int digit = 0;
  for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
    digit = std::max(digit, metrics.horizontalAdvance(d));
  const int numberWidth = 3 * digit;
  QCOMPARE(l.Number.topLeft(), QPoint(1, y0 + (H - metrics.height()) / 2));
  const int x1 = numberWidth + 3;
  QCOMPARE(l.Thumbnail, QPoint(x1, y0 + (H - thumbHeight) / 2));
  QCOMPARE(l.StaticImage, QPoint(x1 + animWidth, y0 + (H - 25) / 2));
  QCOMPARE(l.Name.topLeft(), QPoint(x1 + animWidth + 25 + 2, l.Number.top()));

  // What is painted is where the layout says.
  const QImage canvas = Paint(content, style, y0);
  const int midStatic = l.StaticImage.y() + 12;
  QCOMPARE(FirstX(canvas, midStatic, kRed), l.StaticImage.x());
  QCOMPARE(canvas.pixel(l.StaticImage.x() + 24, midStatic), kRed);
  if (animWidth > 0) {
    QCOMPARE(canvas.pixel(x1, l.Thumbnail.y() + thumbHeight / 2) | 0xFF000000u, kGreen);
    QCOMPARE(FirstX(canvas, l.Thumbnail.y(), kGreen), x1);
  }
  // The strip image's transparent pixel shows the row's background.
  QCOMPARE(canvas.pixel(l.StaticImage.x(), l.StaticImage.y() + 24), kMoney.rgb());
}

void RecordRowDrawingTest::withoutAnimatedColumnImageAndNameFollowTheNumber() {
  const ImageList strip = RedStrip();
  RecordRowContent content{7, "Heart", false, nullptr, &strip, 0, 0, 0};
  const RecordRowStyle style = Style();
  const QImage canvas = Paint(content, style, 0);
  const RecordRowLayout l = LayoutRecordRow(QRect(0, 0, 300, 70), content, style.Font);
  // Two pixels between the number's end and the image, two between the image and the name.
  QCOMPARE(l.StaticImage.x() - (l.Number.left() + l.Number.width()), 2);
  QCOMPARE(l.Name.left() - (l.StaticImage.x() + 25), 2);
  QCOMPARE(FirstX(canvas, 12, kRed), l.StaticImage.x());
  // The number's text starts at x 1 and is drawn right-aligned: "  7" has its ink well after it.
  bool inkBeforeImage = false;
  for (int x = 1; x < l.StaticImage.x(); ++x)
    for (int y = l.Number.top(); y < l.Number.bottom(); ++y)
      inkBeforeImage |= qGray(canvas.pixel(x, y)) < 100;
  QVERIFY(inkBeforeImage);
  // No image index: no image, the name stays where it is.
  content.ImageIndex = -1;
  const QImage none = Paint(content, style, 0);
  QCOMPARE(FirstX(none, 12, kRed), -1);
  QCOMPARE(LayoutRecordRow(QRect(0, 0, 300, 70), content, style.Font).Name.left(), l.Name.left());
}

// In a proportional font a blank is narrower than a digit: the number column is three digits
// wide whatever the row's number, and the number's ink never reaches the image.
void RecordRowDrawingTest::columnsStayPutFromOneToThreeDigits() {
  const ImageList strip = RedStrip();
  const RecordRowStyle style = Style();
  int imageX = -1;
  for (int row : {7, 42, 100, 888}) {
    RecordRowContent content{row, "Name", false, nullptr, &strip, 0, 0, 0};
    const RecordRowLayout l = LayoutRecordRow(QRect(0, 0, 300, 70), content, style.Font);
    if (imageX < 0) imageX = l.StaticImage.x();
    QCOMPARE(l.StaticImage.x(), imageX);
    const QImage canvas = Paint(content, style, 0);
    int lastInk = -1;
    for (int x = 0; x < imageX; ++x)
      for (int y = l.Number.top(); y <= l.Number.bottom(); ++y)
        if (qGray(canvas.pixel(x, y)) < 100) lastInk = x;
    QVERIFY2(lastInk > 0 && lastInk <= imageX - 3, qPrintable(QString::number(row)));
  }
}

void RecordRowDrawingTest::aLongNameIsCutShortInItsRow() {
  const ImageList strip = RedStrip();
  const RecordRowStyle style = Style();
  const QString longName = QString("A very long display name ").repeated(4);
  for (const QString& name : {QString("Short"), longName}) {
    RecordRowContent content{1, name, false, nullptr, &strip, 0, 0, 0};
    const RecordRowLayout l = LayoutRecordRow(QRect(0, 0, 300, 70), content, style.Font);
    const bool cut = name == longName;
    QCOMPARE(l.NameElided, cut);
    QVERIFY(l.Name.right() < 300);
    if (cut) {
      QVERIFY(l.NameText.endsWith(QChar(0x2026)));
      QVERIFY(name.startsWith(l.NameText.chopped(1)));
      QVERIFY(l.Name.right() > 250);  // the row's room is used
    } else {
      QCOMPARE(l.NameText, name);
    }
  }
}

void RecordRowDrawingTest::selectedRowShowsTheHighlightOnlyBehindItsTexts() {
  const ImageList strip = RedStrip();
  RecordRowContent content{3, "Wink", true, nullptr, &strip, 0, 0, 0};
  const RecordRowStyle style = Style();
  const QImage canvas = Paint(content, style, 0);
  const RecordRowLayout l = LayoutRecordRow(QRect(0, 0, 300, 70), content, style.Font);
  QCOMPARE(canvas.pixel(l.Name.left(), l.Name.top()), kHighlight.rgb());
  QCOMPARE(canvas.pixel(l.Number.left(), l.Number.top()), kHighlight.rgb());
  // Between the texts, after the name and below them: the list's own background.
  QCOMPARE(canvas.pixel(l.Name.right() + 3, l.Name.top()), kMoney.rgb());
  QCOMPARE(canvas.pixel(0, l.Number.top()), kMoney.rgb());
  QCOMPARE(canvas.pixel(l.Name.left(), 26), kMoney.rgb());
  // Its texts are in the highlight-text colour.
  bool white = false;
  for (int x = l.Name.left(); x <= l.Name.right(); ++x)
    for (int y = l.Name.top(); y <= l.Name.bottom(); ++y)
      white |= canvas.pixel(x, y) == 0xFFFFFFFFu;
  QVERIFY(white);
  // An unselected row has its texts over money green.
  content.Selected = false;
  QCOMPARE(Paint(content, style, 0).pixel(l.Name.left(), l.Name.top()), kMoney.rgb());
}

void RecordRowDrawingTest::disabledDrawing_data() {
  QTest::addColumn<bool>("opaqueCorner");
  QTest::addColumn<uint>("insideWhite");  // the drawn colour of a white pixel inside
  QTest::addColumn<uint>("corner");       // the drawn colour of the bottom-left pixel
  // Transparent corner: the key is white (the scratch bitmap's), so inner white takes the brush.
  QTest::newRow("transparent bottom-left") << false << uint(0xFF102030) << uint(0xFF102030);
  // Opaque corner: its colour is the key; inner white turns grey 211.
  QTest::newRow("opaque bottom-left") << true << uint(0xFFD3D3D3) << uint(0xFF102030);
}

void RecordRowDrawingTest::disabledDrawing() {
  QFETCH(bool, opaqueCorner);
  QFETCH(uint, insideWhite);
  QFETCH(uint, corner);
  ImageList list(16, 16, ImageList::ilcColor32 | ImageList::ilcMask);
  PixelImage picture(16, 16, 0xFF000000u);  // black: grey 126
  picture.SetPixel(5, 5, 0xFFFFFFFFu);
  picture.SetPixel(0, 15, opaqueCorner ? 0xFFFF00FFu : 0xFF0000FFu);
  list.AddMasked(picture, 0x0000FF);
  const QColor brush(0x10, 0x20, 0x30);
  const QImage cell = DisabledImageListImage(list, 0, brush);
  QCOMPARE(cell.size(), QSize(16, 16));
  QCOMPARE(uint(cell.pixel(5, 5)), insideWhite);
  QCOMPARE(uint(cell.pixel(0, 15)), corner);
  QCOMPARE(cell.pixel(8, 8), qRgb(126, 126, 126));

  // Drawn through a painter: the painter's brush is the fill, every pixel of the cell painted.
  QImage canvas(20, 20, QImage::Format_RGB32);
  canvas.fill(Qt::yellow);
  QPainter painter(&canvas);
  painter.setBrush(brush);
  DrawImageListImage(painter, list, 2, 2, 0, false);
  DrawImageListImage(painter, list, 2, 2, 5, false);  // outside the list: nothing
  painter.end();
  QCOMPARE(uint(canvas.pixel(2 + 5, 2 + 5)), insideWhite);
  QCOMPARE(canvas.pixel(2 + 8, 2 + 8), qRgb(126, 126, 126));
  QCOMPARE(canvas.pixel(1, 1), QColor(Qt::yellow).rgb());
  // Enabled drawing goes through the mask: the transparent corner keeps the canvas.
  if (!opaqueCorner) {
    QImage enabled(20, 20, QImage::Format_RGB32);
    enabled.fill(Qt::yellow);
    QPainter p(&enabled);
    DrawImageListImage(p, list, 2, 2, 0, true);
    p.end();
    QCOMPARE(enabled.pixel(2, 2 + 15), QColor(Qt::yellow).rgb());
    QCOMPARE(enabled.pixel(2 + 5, 2 + 5), 0xFFFFFFFFu);
  }
}

QTEST_MAIN(RecordRowDrawingTest)
#include "record_row_drawing_test.moc"
