#include "record_list_delegate.h"

#include <QPainter>

#include "main_window.h"
#include "record_list_drawing.h"

namespace gp {

RecordListDelegate::RecordListDelegate(const TfrmMain& window, QObject* parent)
    : QStyledItemDelegate(parent), window_(window) {}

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
  RecordRowContent content;
  content.Row = index.row();
  content.Caption = index.data(Qt::DisplayRole).toString();
  content.Selected = option.state & QStyle::State_Selected;
  if (index.row() < static_cast<int>(doc.Thumbnails.size()))
    content.Thumbnail = &doc.Thumbnails[static_cast<size_t>(index.row())];
  content.Strip = &doc.ilEmotions;
  content.ImageIndex = PackageDocument::RecordImageIndex(*doc.Rows()[index.row()].Record);
  content.AnimWidth = doc.AnimWidth;
  content.AnimHeight = doc.AnimHeight;
  RecordRowStyle style;
  style.Font = option.font;
  style.Text = option.palette.color(QPalette::Text);
  style.Background = option.palette.color(QPalette::Base);
  style.HighlightText = option.palette.color(QPalette::Active, QPalette::HighlightedText);
  style.Highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
  DrawRecordRow(*painter, option.rect, content, style);
}

}  // namespace gp
