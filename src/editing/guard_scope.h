#pragma once
// The document's guards (SuppressChanges, SuppressListDraw) are set around the program's own
// changes and must come back to what they were on every way out, exceptions included.

#include <utility>

namespace gp {

// Sets a guard for one scope and puts back what it was on every way out.
class GuardScope {
 public:
  explicit GuardScope(bool& flag) : flag_(flag), saved_(std::exchange(flag, true)) {}
  ~GuardScope() { flag_ = saved_; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace gp
