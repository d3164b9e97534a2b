#pragma once

// Draws the record list's rows: the row number right-aligned in three places, then the animated
// image's column, the static image's column and the display name. Rows are as high as the taller
// of the two image columns, and at least one line of text.

#include <QStyledItemDelegate>

class TfrmMain;

namespace gp {

class RecordListDelegate : public QStyledItemDelegate {
 public:
  RecordListDelegate(const TfrmMain& window, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const TfrmMain& window_;
};

}  // namespace gp
