#include "ui/record_list_view.h"

#include <QDropEvent>
#include <QMimeData>

#include "ui/record_list_model.h"

namespace gp {

RecordListView::RecordListView(QWidget* parent) : QListView(parent) {
  // Not InternalMove: that mode lets the list view move the rows one by one itself. The model
  // accepts only its own rows; as it removes none, the end of a drag that the drop answered with
  // "moved" takes nothing away at the source either.
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
}

int RecordListView::DropRow(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return model() ? model()->rowCount() : 0;
  return pos.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
}

void RecordListView::dropEvent(QDropEvent* event) {
  if (!model() || !event->mimeData()->hasFormat(kRecordRowsMimeType)) {
    QListView::dropEvent(event);
    return;
  }
  const int row = DropRow(event->position().toPoint());
  if (model()->dropMimeData(event->mimeData(), Qt::MoveAction, row, 0, QModelIndex())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

}  // namespace gp
