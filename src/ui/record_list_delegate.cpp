/*
 * Turns a model index into a painted row. Describe gathers what the row shows from the window's
 * document, paint adds font and palette colours and passes both to DrawRecordRow, and helpEvent
 * lays out the same content to learn whether the name was cut. As both go through Describe, the
 * tooltip follows the content that was painted. The content points into the document, so it is
 * built afresh for each call and not kept.
 */
#include "ui/record_list_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/main_window.h"
#include "ui/record_list_drawing.h"

namespace gp {

RecordListDelegate::RecordListDelegate(const MainWindow& window, QObject* parent)
    : QStyledItemDelegate(parent), window_(window) {}

QSize RecordListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(std::max(size.height(), window_.RowHeight()));
  // Rows are as wide as the list, never wider: a long name is cut short in its row, not given a
  // wider row to scroll to.
  size.setWidth(1);
  return size;
}

void RecordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const PackageDocument& doc = window_.Document();
  // Describe indexes the document's rows without a check of its own, so a row beyond them goes to
  // the base class, which needs only the model.
  if (doc.ListDrawSuppressed() || index.row() >= doc.RowCount()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  RecordRowContent content;
  Describe(index, content);
  content.Selected = option.state & QStyle::State_Selected;
  RecordRowStyle style;
  style.Font = option.font;
  style.Text = option.palette.color(QPalette::Text);
  style.Background = option.palette.color(QPalette::Base);
  // The Active group is named outright, so a selected row keeps its full highlight colours when
  // the list loses focus.
  style.HighlightText = option.palette.color(QPalette::Active, QPalette::HighlightedText);
  style.Highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
  DrawRecordRow(*painter, option.rect, content, style);
}

void RecordListDelegate::Describe(const QModelIndex& index, RecordRowContent& content) const {
  const PackageDocument& doc = window_.Document();
  content.Row = index.row();
  content.Caption = index.data(Qt::DisplayRole).toString();
  // With fewer thumbnails than rows the pointer stays null, and the row is drawn without one.
  if (index.row() < static_cast<int>(doc.Thumbnails().size()))
    content.Thumbnail = &doc.Thumbnails()[static_cast<size_t>(index.row())];
  content.Strip = &doc.Strip();
  content.ImageIndex = PackageDocument::RecordImageIndex(*doc.Rows()[index.row()].Record);
  content.AnimWidth = doc.AnimWidth();
  content.AnimHeight = doc.AnimHeight();
}

bool RecordListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  const PackageDocument& doc = window_.Document();
  // The null test comes first because the next one reads the event's type.
  if (!event || event->type() != QEvent::ToolTip || !index.isValid() ||
      index.row() >= doc.RowCount())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  RecordRowContent content;
  Describe(index, content);
  const RecordRowLayout layout = LayoutRecordRow(option.rect, content, option.font);
  if (layout.NameElided)
    QToolTip::showText(event->globalPos(), content.Caption, view, option.rect);
  else
    QToolTip::hideText();
  return true;
}

}  // namespace gp
