#pragma once

// The static image strip as a Qt item model over the package document's strip: one row per
// image, its number as the display text and its picture as the decoration. The strip view and the
// static-image selector of the editing panel both show it (the selector through
// StripSelectorModel, for its own disabled look).
//
// The strip tells only that it changed, not where, so Follow compares what the model shows with
// the strip and passes the difference on as Qt asks: an image added is a row inserted, one
// removed a row removed, a picture replaced a row changed; only a strip of another image size is
// a reset. The views keep their scroll position and build no item again that did not change.

#include <QAbstractListModel>
#include <QColor>
#include <QIcon>
#include <QIdentityProxyModel>
#include <cstdint>
#include <optional>
#include <vector>

class ImageList;

namespace gp {

class StripModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The decoration whose disabled look has the selector's background (StripSelectorModel).
  static constexpr int kSelectorIconRole = Qt::UserRole + 1;

  // viewBackground, selectorBackground: what a disabled picture is drawn over in the strip view
  // and in the selector.
  StripModel(const ImageList& strip, QColor viewBackground, QColor selectorBackground,
             QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Brings the rows in line with the strip as it is now.
  void Follow();

 private:
  struct Row {
    std::uint64_t fingerprint = 0;  // of the picture with its transparency
    int number = 0;                 // shown; changes after the rows before it changed (Follow)
    // Made when a view first asks for them.
    mutable std::optional<QIcon> viewIcon;
    mutable std::optional<QIcon> selectorIcon;
  };
  std::vector<Row> StripRows() const;

  const ImageList& strip_;
  QColor viewBackground_;
  QColor selectorBackground_;
  std::vector<Row> rows_;
  // The strip's change stamp when the rows last followed it: a picture is drawn from the strip
  // only while the rows still stand for its images.
  std::uint64_t followedStamp_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// The strip model for the image selector: its decoration is the selector's icon.
class StripSelectorModel : public QIdentityProxyModel {
  Q_OBJECT

 public:
  explicit StripSelectorModel(StripModel& strip, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace gp
