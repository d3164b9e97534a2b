#include "record_list_delegate.h"

#include <QApplication>
#include <QPainter>

#include "main_window.h"

namespace gp {

RecordListDelegate::RecordListDelegate(const TfrmMain& window, QObject* parent)
    : QStyledItemDelegate(parent), window_(window) {}

QString RecordListDelegate::RowNumber(int row) {
  return QString::asprintf("%3d", row);
}

QSize RecordListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(std::max(size.height(), window_.RowHeight()));
  return size;
}

void RecordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const PackageDocument& doc = window_.Document();
  if (doc.SuppressListDraw || index.row() >= doc.RowCount()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& palette = option.palette;
  const QColor text = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                               : palette.color(QPalette::Text);
  const QColor back = selected ? palette.color(QPalette::Active, QPalette::Highlight)
                               : palette.color(QPalette::Base);
  painter->setFont(option.font);
  const QFontMetrics metrics(option.font);
  const int rowHeight = window_.RowHeight();
  const int y0 = option.rect.top();
  const int textTop = y0 + (rowHeight - metrics.height()) / 2;

  // Texts are drawn over the brush colour; nothing else of the row is painted.
  auto drawText = [&](int x, const QString& s) {
    const QRect r(x, textTop, metrics.horizontalAdvance(s), metrics.height());
    painter->fillRect(r, back);
    painter->setPen(text);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, s);
  };
  const QString number = RowNumber(index.row());
  drawText(option.rect.left() + 1, number);
  const int x1 = option.rect.left() + metrics.horizontalAdvance(number) + 3;
  const int nameX = x1 + doc.AnimWidth + doc.ilEmotions.Width() + 2;
  drawText(nameX, index.data(Qt::DisplayRole).toString());
  painter->restore();
}

}  // namespace gp
