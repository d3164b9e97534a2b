#pragma once

// The record list's rows as a Qt item model over the package document: one row per record, its
// caption as the display text in the active code page. The document owns the rows and says what
// changed; the model passes each change on to the views as Qt asks, so that the view's selection
// model, the one place the list's selection lives, follows inserted, removed and moved rows.
//
// Dragging rows to a new place is one move of the document: a drag carries the numbers of the
// dragged rows (mimeData), and a drop between two rows moves them all there together
// (dropMimeData). The model offers no moveRows on purpose, so that no view breaks a drop of
// several rows into one move per row.

#include <QAbstractListModel>
#include <functional>
#include <vector>

#include "editing/document_listener.h"

namespace gp {

class PackageDocument;

inline constexpr char kRecordRowsMimeType[] = "application/x-grinpack-record-rows";

class RecordListModel : public QAbstractListModel, private DocumentListener {
  Q_OBJECT

 public:
  explicit RecordListModel(PackageDocument& document, QObject* parent = nullptr);
  ~RecordListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // Only rows dragged from this model, dropped between rows or below the last one.
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  // `row` -1 with no parent: below the last row.
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  // Runs a drop's move (the rows, in list order, to stand before `destination`); the window
  // runs it as one of its commands. Without one, the document moves the rows itself.
  std::function<void(const std::vector<int>& rows, int destination)> MoveRows;

  // Every row's text is shown in another code page now.
  void TextsChanged();

 private:
  // The rows a drag from this model carries; empty for any other data.
  std::vector<int> DraggedRows(const QMimeData* data) const;

  // DocumentListener
  void RecordsAboutToBeInserted(int first, int count) override;
  void RecordsInserted(int first, int count) override;
  void RecordsAboutToBeRemoved(int first, int count) override;
  void RecordsRemoved(int first, int count) override;
  void RecordsAboutToBeMoved(int first, int count, int destination) override;
  void RecordsMoved(int first, int count, int destination) override;
  void RecordsAboutToBeReset() override;
  void RecordsReset() override;
  void RecordsChanged(int first, int count) override;

  PackageDocument& document_;
};

}  // namespace gp
