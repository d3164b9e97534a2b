#pragma once
// Files dragged from another program and dropped on the main window, delivered through the
// window as the window system delivers them (enter, move, drop).

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace gp::testing {

// Sends a drag of these files, dropped at the middle of target, to the window as a whole. True
// when the window took the drop; the command it starts has run when this returns.
inline bool DropFiles(QWidget* window, QWidget* target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  QWindow* handle = window->windowHandle();
  const QPointF at = target->mapTo(window, target->rect().center());
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &enter);
  QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  if (enter.isAccepted()) QCoreApplication::sendEvent(handle, &move);
  if (!enter.isAccepted() || !move.isAccepted() || move.dropAction() != Qt::CopyAction) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(handle, &leave);
    return false;
  }
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &drop);
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

}  // namespace gp::testing
