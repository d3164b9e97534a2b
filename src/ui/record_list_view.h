#pragma once

// The record list: a list view whose rows can be dragged to a new place. A drop of rows dragged
// from this list goes to the model in one piece, with the row it lands before; the list view's
// own handling would try one move per row.

#include <QListView>

namespace gp {

class RecordListView : public QListView {
 public:
  explicit RecordListView(QWidget* parent = nullptr);

  // The row a drop at `pos` (viewport coordinates) lands before: the row under it when in its
  // upper half, the next one in its lower half; below the last row, the row count.
  int DropRow(const QPoint& pos) const;

 protected:
  void dropEvent(QDropEvent* event) override;
};

}  // namespace gp
