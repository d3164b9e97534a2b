/*
 * Measures and paints one row of the record list. LayoutRecordRow computes the positions from the
 * row rectangle, the content and the font, without a painter; DrawRecordRow calls it and then
 * draws the number, thumbnail, static image and name at those places. A caller that needs only the
 * geometry, such as a tooltip, can therefore ask for the layout and get the same result as the
 * painting.
 */
#include "ui/record_list_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "ui/image_list_drawing.h"

namespace gp {

QString RecordRowNumber(int row) { return QString::asprintf("%3d", row); }

int RecordNumberColumnWidth(const QFontMetrics& metrics, int row) {
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
  // With digits 8 pixels wide, row 7 gets 24 pixels, and row 1234 gets the 32 its own text needs.
  return std::max(3 * digit, metrics.horizontalAdvance(RecordRowNumber(row).trimmed()));
}

RecordRowLayout LayoutRecordRow(const QRect& rowRect, const RecordRowContent& content,
                                const QFont& font) {
  const QFontMetrics metrics(font);
  const int stripWidth = content.Strip ? content.Strip->Width() : 0;
  const int stripHeight = content.Strip ? content.Strip->Height() : 0;
  RecordRowLayout layout;
  layout.H = std::max(content.AnimHeight, stripHeight);
  const int left = rowRect.left();
  const int y0 = rowRect.top();
  const int textHeight = metrics.height();
  const int textTop = y0 + (layout.H - textHeight) / 2;

  const int numberWidth = RecordNumberColumnWidth(metrics, content.Row);
  layout.Number = QRect(left + 1, textTop, numberWidth, textHeight);
  // The image columns start after the number and its margins: with left 0 and a number 21 pixels
  // wide, x1 is 24.
  const int x1 = left + numberWidth + 3;
  const int thumbHeight = content.Thumbnail ? content.Thumbnail->Height : 0;
  layout.Thumbnail = QPoint(x1, y0 + (layout.H - thumbHeight) / 2);
  layout.StaticImage = QPoint(x1 + content.AnimWidth, y0 + (layout.H - stripHeight) / 2);
  // The full column widths count even when this row has no picture, so names line up from row to
  // row.
  const int nameLeft = x1 + content.AnimWidth + stripWidth + 2;
  // QRect::right() is the last pixel inside the rectangle, hence the 1. A row that ends before the
  // name begins has room 0, not a negative width.
  const int room = std::max(0, rowRect.right() + 1 - nameLeft);
  layout.NameText = content.Caption;
  if (metrics.horizontalAdvance(content.Caption) > room) {
    layout.NameText = metrics.elidedText(content.Caption, Qt::ElideRight, room);
    layout.NameElided = true;
  }
  layout.Name = QRect(nameLeft, textTop, metrics.horizontalAdvance(layout.NameText), textHeight);
  return layout;
}

void DrawRecordRow(QPainter& painter, const QRect& rowRect, const RecordRowContent& content,
                   const RecordRowStyle& style) {
  const RecordRowLayout layout = LayoutRecordRow(rowRect, content, style.Font);
  const QColor text = content.Selected ? style.HighlightText : style.Text;
  const QColor brush = content.Selected ? style.Highlight : style.Background;
  painter.save();
  painter.setFont(style.Font);
  painter.setBrush(brush);
  auto drawText = [&](const QRect& r, const QString& s, Qt::Alignment align) {
    if (r.width() <= 0) return;
    painter.fillRect(r, brush);
    painter.setPen(text);
    painter.drawText(r, align | Qt::AlignTop | Qt::TextSingleLine, s);
  };
  // The blanks of "%3d" are trimmed because the column's width and right alignment already place
  // the number.
  drawText(layout.Number, RecordRowNumber(content.Row).trimmed(), Qt::AlignRight);
  if (content.Thumbnail && !content.Thumbnail->Empty()) {
    // Straight from the document's pixels: rows are painted on every repaint of the list, and a
    // copy would allocate a picture per visible row each time.
    const PixelImage& t = *content.Thumbnail;
    // This QImage only borrows the pixels, so it must not outlive the thumbnail; it ends with this
    // block. The stride is given as four bytes per pixel, as the rows follow each other without
    // padding.
    const QImage view(reinterpret_cast<const uchar*>(t.Pixels.data()), t.Width, t.Height,
                      static_cast<qsizetype>(t.Width) * 4, QImage::Format_ARGB32);
    painter.drawImage(layout.Thumbnail, view);
  }
  if (content.Strip && content.ImageIndex != -1)
    DrawImageListImage(painter, *content.Strip, layout.StaticImage.x(), layout.StaticImage.y(),
                       content.ImageIndex, true);
  drawText(layout.Name, layout.NameText, Qt::AlignLeft);
  painter.restore();
}

}  // namespace gp
