/*
 * Answers Qt's questions about rows straight from the document and keeps no copy of them. Changes
 * travel the other way: the document's notices arrive in pairs, one before and one after the
 * change, and become Qt's begin and end calls. A drag is written by mimeData and read back by
 * DraggedRows, which both canDropMimeData and dropMimeData use to decide whether the rows are this
 * model's own. The document must outlive the model, whose destructor still calls it.
 */
#include "ui/record_list_model.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

#include "editing/package_document.h"
#include "platform/codepage/code_page.h"

namespace gp {

namespace {

// A drag names the model it came from, so that rows dragged from another window (or another
// running copy of the program) are never taken for rows of this package.
QByteArray OwnerTag(const RecordListModel* model) {
  // Process id and model address together, as in "4120:94310", since an address alone could recur
  // in another process.
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(model));
}

}  // namespace

RecordListModel::RecordListModel(PackageDocument& document, QObject* parent)
    : QAbstractListModel(parent), document_(document) {
  document_.AddListener(*this);
}

RecordListModel::~RecordListModel() { document_.RemoveListener(*this); }

int RecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : document_.RowCount();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  // Turns away invalid indexes, indexes of other models and rows past the end, so the unchecked
  // access to Rows() below stays in range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  if (role != Qt::DisplayRole) return {};
  const std::string& caption = document_.Rows()[static_cast<size_t>(index.row())].Caption;
  return QString::fromStdString(ActiveCodePage().ToUtf8(caption));
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const {
  // Drops land between rows, never on one.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

QStringList RecordListModel::mimeTypes() const { return {QString(kRecordRowsMimeType)}; }

QMimeData* RecordListModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  for (const QModelIndex& index : indexes)
    if (index.isValid() && index.model() == this) rows.push_back(index.row());
  // A selection can list its rows in any order and name one twice; picking 5, 2, 5 is carried as
  // 2, 5, so the move keeps list order and takes each row once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Without data Qt's views start no drag.
  if (rows.empty()) return nullptr;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The layout is the owner tag, a count and then that many row numbers, all read back in this
  // order by DraggedRows. The caller takes ownership of the returned object.
  out << OwnerTag(this) << static_cast<qint32>(rows.size());
  for (int row : rows) out << static_cast<qint32>(row);
  auto* mime = new QMimeData;
  mime->setData(kRecordRowsMimeType, bytes);
  return mime;
}

std::vector<int> RecordListModel::DraggedRows(const QMimeData* data) const {
  if (!data || !data->hasFormat(kRecordRowsMimeType)) return {};
  QDataStream in(data->data(kRecordRowsMimeType));
  QByteArray owner;
  qint32 count = 0;
  in >> owner >> count;
  // The count is checked against the list before the loop, so a wrong one can't make it run long.
  if (owner != OwnerTag(this) || count <= 0 || count > rowCount()) return {};
  std::vector<int> rows;
  for (qint32 i = 0; i < count; ++i) {
    qint32 row = -1;
    in >> row;
    // One row out of range rejects the whole drag, for instance when the list has become shorter
    // since the drag began.
    if (row < 0 || row >= rowCount()) return {};
    rows.push_back(row);
  }
  // A read past the end of the data can leave a number that passes the range check, so the
  // stream's state decides at the end.
  return in.status() == QDataStream::Ok ? rows : std::vector<int>{};
}

bool RecordListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int /*column*/, const QModelIndex& parent) const {
  return action == Qt::MoveAction && !parent.isValid() && row <= rowCount() &&
         !DraggedRows(data).empty();
}

bool RecordListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                   int column, const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  const std::vector<int> rows = DraggedRows(data);
  // The destination is numbered as the list stands before the move; equal to the row count, it
  // means below the last row.
  const int destination = row < 0 ? rowCount() : row;
  if (MoveRows)
    MoveRows(rows, destination);
  else
    document_.MoveRecords(rows, destination);
  return true;
}

void RecordListModel::TextsChanged() {
  // An empty list has no first or last index to report.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

// --- the document's notices ---------------------------------------------------------------------

void RecordListModel::RecordsAboutToBeInserted(int first, int count) {
  // Qt wants the last row, not a count: three records inserted at 4 are rows 4 to 6. The call must
  // come before the document changes and be matched by endInsertRows after it.
  beginInsertRows(QModelIndex(), first, first + count - 1);
}

void RecordListModel::RecordsInserted(int, int) { endInsertRows(); }

void RecordListModel::RecordsAboutToBeRemoved(int first, int count) {
  beginRemoveRows(QModelIndex(), first, first + count - 1);
}

void RecordListModel::RecordsRemoved(int, int) { endRemoveRows(); }

void RecordListModel::RecordsAboutToBeMoved(int first, int count, int destination) {
  // The destination counts rows as they stand before the move. Qt refuses one from first to first
  // + count, which would leave the rows where they are, so the notice has to describe a real move.
  beginMoveRows(QModelIndex(), first, first + count - 1, QModelIndex(), destination);
}

void RecordListModel::RecordsMoved(int, int, int) { endMoveRows(); }

void RecordListModel::RecordsAboutToBeReset() { beginResetModel(); }

void RecordListModel::RecordsReset() { endResetModel(); }

void RecordListModel::RecordsChanged(int first, int count) {
  // With no roles named, views take everything about these rows as changed; count must be at least
  // 1.
  emit dataChanged(index(first), index(first + count - 1));
}

}  // namespace gp
