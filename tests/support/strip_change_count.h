#pragma once
// Counts the changes of a document's static strip while it lives: each is one rebuild of the
// window's strip view and image selector.

#include "editing/document_listener.h"
#include "editing/package_document.h"

namespace gp::testing {

class StripChangeCount : public DocumentListener {
 public:
  explicit StripChangeCount(PackageDocument& document) : document_(document) {
    document_.AddListener(*this);
  }
  ~StripChangeCount() override { document_.RemoveListener(*this); }
  StripChangeCount(const StripChangeCount&) = delete;
  StripChangeCount& operator=(const StripChangeCount&) = delete;

  int count = 0;
  void StripChanged() override { ++count; }

 private:
  PackageDocument& document_;
};

}  // namespace gp::testing
