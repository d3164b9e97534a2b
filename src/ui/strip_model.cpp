/*
 * Shows the image strip as list rows and keeps them in step with it. StripRows takes a snapshot
 * with a hash per image; data serves numbers and icons from the rows, making each icon on first
 * request; Follow takes a new snapshot and signals the difference to the views. Between a change
 * of the strip and the next Follow the change stamps differ, and data then returns only icons it
 * already has. StripSelectorModel presents the same rows with the other icon.
 */
#include "ui/strip_model.h"

#include <QHash>
#include <QImage>
#include <algorithm>

#include "platform/imagelist/image_list.h"
#include "ui/image_list_drawing.h"

namespace gp {

StripModel::StripModel(const ImageList& strip, QColor viewBackground, QColor selectorBackground,
                       QObject* parent)
    : QAbstractListModel(parent),
      strip_(strip),
      viewBackground_(viewBackground),
      selectorBackground_(selectorBackground),
      rows_(StripRows()),
      followedStamp_(strip.ChangeStamp()),
      width_(strip.Width()),
      height_(strip.Height()) {}

int StripModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StripModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  // The strip has changed and the rows wait for Follow: no picture is drawn from it until then.
  const bool current = strip_.ChangeStamp() == followedStamp_;
  const auto icon = [&](std::optional<QIcon>& cached, QColor background) -> QVariant {
    // Drawn by position in the strip, which matches the row only while the stamps agree. Otherwise
    // an empty icon is returned but not cached, so a later request can still draw it.
    if (!cached && current) cached = ImageListIcon(strip_, index.row(), background);
    return cached ? *cached : QIcon();
  };
  switch (role) {
    case Qt::DisplayRole:
      return QString::number(row.number);
    case Qt::DecorationRole:
      return icon(row.viewIcon, viewBackground_);
    case kSelectorIconRole:
      return icon(row.selectorIcon, selectorBackground_);
    default:
      return {};
  }
}

Qt::ItemFlags StripModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::vector<StripModel::Row> StripModel::StripRows() const {
  std::vector<Row> rows(static_cast<size_t>(strip_.Count()));
  for (int i = 0; i < strip_.Count(); ++i) {
    const QImage image = ImageListImage(strip_, i);
    Row& row = rows[static_cast<size_t>(i)];
    // The hash covers only the pixel bytes, not the dimensions; Follow handles a change of image
    // size separately.
    row.fingerprint = qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()));
    row.number = i;
  }
  return rows;
}

void StripModel::Follow() {
  std::vector<Row> now = StripRows();
  // Set before the signals below, so a view that answers one by asking for a picture gets it drawn
  // rather than an empty icon.
  followedStamp_ = strip_.ChangeStamp();
  if (strip_.Width() != width_ || strip_.Height() != height_) {
    beginResetModel();
    rows_ = std::move(now);
    width_ = strip_.Width();
    height_ = strip_.Height();
    endResetModel();
    return;
  }
  // The rows alike at both ends stay; those between them changed, came or went.
  const auto same = [](const Row& a, const Row& b) { return a.fingerprint == b.fingerprint; };
  const size_t shorter = std::min(rows_.size(), now.size());
  size_t head = 0;
  while (head < shorter && same(rows_[head], now[head])) ++head;
  size_t tail = 0;
  // Stopping at shorter - head keeps a row from counting at both ends. Going from A A to A gives
  // head 1 and tail 0, so one row is removed.
  while (tail < shorter - head && same(rows_[rows_.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  // Example: A B C D becomes A X D. Head and tail are 1, before is 2, after is 1 and changed is 1:
  // row 1 is replaced, row 2 is removed, and D's number goes from 3 to 2.
  const int first = static_cast<int>(head);
  const int before = static_cast<int>(rows_.size() - head - tail);
  const int after = static_cast<int>(now.size() - head - tail);
  const int changed = std::min(before, after);
  // The new row brings no icons, so those of the old picture go with it.
  for (int i = 0; i < changed; ++i) rows_[head + i] = std::move(now[head + i]);
  if (changed > 0) emit dataChanged(index(first), index(first + changed - 1));
  if (before > after) {
    // Qt takes the last row inclusively, while erase takes an end past it.
    beginRemoveRows(QModelIndex(), first + changed, first + before - 1);
    rows_.erase(rows_.begin() + first + changed, rows_.begin() + first + before);
    endRemoveRows();
  } else if (after > before) {
    beginInsertRows(QModelIndex(), first + changed, first + after - 1);
    rows_.insert(rows_.begin() + first + changed,
                 std::make_move_iterator(now.begin() + first + changed),
                 std::make_move_iterator(now.begin() + first + after));
    endInsertRows();
  }
  // The images after those that came or went have other numbers now.
  const int count = static_cast<int>(rows_.size());
  if (before != after && first + after < count) {
    for (int i = first + after; i < count; ++i) rows_[static_cast<size_t>(i)].number = i;
    // Only the text role is named, as these pictures are the same and their cached icons stay
    // good.
    emit dataChanged(index(first + after), index(count - 1), {Qt::DisplayRole});
  }
}

StripSelectorModel::StripSelectorModel(StripModel& strip, QObject* parent)
    : QIdentityProxyModel(parent) {
  setSourceModel(&strip);
}

// Only the decoration role is exchanged; the other roles reach the strip model as they are.
QVariant StripSelectorModel::data(const QModelIndex& index, int role) const {
  return QIdentityProxyModel::data(
      index, role == Qt::DecorationRole ? StripModel::kSelectorIconRole : role);
}

}  // namespace gp
