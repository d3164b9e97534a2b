#pragma once

// Draws the record list's rows: the row number right-aligned in three places, then the animated
// image's column, the static image's column and the display name. Rows are as high as the taller
// of the two image columns, and at least one line of text. A name too long for its row ends in
// "…" and shows whole as the row's tooltip.

#include <QStyledItemDelegate>

class MainWindow;

namespace gp {

struct RecordRowContent;

class RecordListDelegate : public QStyledItemDelegate {
 public:
  RecordListDelegate(const MainWindow& window, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A name cut short in its row shows whole as the row's tooltip.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  // What the row shows, as paint draws it.
  void Describe(const QModelIndex& index, RecordRowContent& content) const;

  const MainWindow& window_;
};

}  // namespace gp
