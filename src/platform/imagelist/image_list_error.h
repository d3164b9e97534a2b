#pragma once

#include <stdexcept>
#include <string>

namespace gp {

// what() is the text the user sees.
class EImageListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reading or writing an image-list stream failed.
class EImageListStreamError : public EImageListError {
 public:
  using EImageListError::EImageListError;
};

inline constexpr const char* kInvalidImageSize = "Invalid image size";
inline constexpr const char* kInvalidImageListIndex = "Invalid ImageList Index";
inline constexpr const char* kImageListReadFailed = "Failed to read ImageList data from stream";
inline constexpr const char* kImageListWriteFailed = "Failed to write ImageList data to stream";

// Reading a stream ran out of memory. Detail(): what was too large ("<n> images of <w> by <h>
// pixels"), for callers that name the file as well.
class EImageListMemoryError : public EImageListStreamError {
 public:
  explicit EImageListMemoryError(const std::string& detail)
      : EImageListStreamError(std::string(kImageListReadFailed) + ": not enough memory for " +
                              detail),
        detail_(detail) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

}  // namespace gp
