#pragma once
// One row of the record list, drawn by hand: the row number ("%3d"), the thumbnail of the row's
// animated image, its static image and its display name, each centred in a row of height H, the
// taller of the animated-image column and the strip. Only the two texts get a background (the
// brush colour); everything else of the row stays as the list painted it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;
class ImageList;

namespace gp {

struct PixelImage;

struct RecordRowStyle {
  QFont Font;
  QColor Text;           // the list's font colour
  QColor Background;     // the list's background (money green)
  QColor HighlightText;  // the system's highlight-text colour
  QColor Highlight;      // the system's highlight colour
};

struct RecordRowContent {
  int Row = 0;
  QString Caption;
  bool Selected = false;
  const PixelImage* Thumbnail = nullptr;  // null or empty: none
  const ImageList* Strip = nullptr;
  int ImageIndex = -1;  // -1: none
  int AnimWidth = 0;    // the animated-image column
  int AnimHeight = 0;
};

// Where each part of a row goes; every vertical offset is a difference halved toward zero.
struct RecordRowLayout {
  int H = 0;
  QRect Number;  // the row number's column; the number is drawn right-aligned in it
  QPoint Thumbnail;
  QPoint StaticImage;
  QRect Name;        // text rectangle of the caption as drawn
  QString NameText;  // the caption, or its start and "…" when the row is too narrow for it
  bool NameElided = false;
};

// The row number as drawn: right-aligned in three characters.
QString RecordRowNumber(int row);

// The width of the number column: three of the font's widest digits (a proportional font's
// blank is narrower than a digit, so "%3d" alone would move the columns between 1-, 2- and
// 3-digit rows), or the number itself when it has more digits.
int RecordNumberColumnWidth(const QFontMetrics& metrics, int row);

RecordRowLayout LayoutRecordRow(const QRect& rowRect, const RecordRowContent& content,
                                const QFont& font);

// Paints the row into `rowRect` (its top is y0).
void DrawRecordRow(QPainter& painter, const QRect& rowRect, const RecordRowContent& content,
                   const RecordRowStyle& style);

}  // namespace gp
