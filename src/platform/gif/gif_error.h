#pragma once

#include <stdexcept>

namespace gp {

// what() is the text the user sees.
class EGifError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gp
