#pragma once
// The record list's selection as a list control keeps it, for the tests and fuzz targets that run
// the document without a window: selected rows and a current row that follow the rows as the
// document inserts, removes, moves and replaces them.

#include <algorithm>
#include <vector>

#include "editing/document_listener.h"

namespace gp::testing {

class ListSelection : public DocumentListener {
 public:
  std::vector<int> Selected() const { return selected_; }
  int Current() const { return current_; }
  bool IsSelected(int row) const { return std::ranges::binary_search(selected_, row); }

  void Select(int row, bool selected) {
    std::erase(selected_, row);
    if (selected) selected_.push_back(row);
    std::ranges::sort(selected_);
  }
  void SetCurrent(int row) { current_ = row; }
  void SelectOnly(int row) {
    selected_.clear();
    if (row >= 0) selected_.push_back(row);
    current_ = row;
  }
  void SelectRows(const std::vector<int>& rows) {
    selected_ = rows;
    current_ = rows.empty() ? -1 : rows.front();
  }

  void RecordsInserted(int first, int count) override {
    Map([&](int row) { return row >= first ? row + count : row; });
  }
  void RecordsAboutToBeRemoved(int first, int count) override {
    Map([&](int row) {
      if (row >= first + count) return row - count;
      return row >= first ? -1 : row;
    });
  }
  void RecordsMoved(int first, int count, int destination) override {
    const int to = destination > first ? destination - count : destination;
    Map([&](int row) {
      if (row >= first && row < first + count) return to + (row - first);
      if (destination > first && row >= first + count && row < destination) return row - count;
      if (destination < first && row >= destination && row < first) return row + count;
      return row;
    });
  }
  void RecordsReset() override { SelectOnly(-1); }

 private:
  template <class F>
  void Map(F f) {
    for (int& row : selected_) row = f(row);
    std::erase(selected_, -1);
    std::ranges::sort(selected_);
    if (current_ >= 0) current_ = f(current_);
  }

  std::vector<int> selected_;
  int current_ = -1;
};

}  // namespace gp::testing
