// Where a text goes while it is made: the bytes collect in a buffer of a fixed size that is handed
// on each time it fills, so that a text of any length needs only that buffer's memory. It takes
// the calls the tree's writer makes on a std::string (push_back and the append forms).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace gp {

class ChunkedSink {
 public:
  // Gets each chunk in order; what it throws leaves the sink through the append that filled it.
  using Drain = std::function<void(std::string_view chunk)>;

  // capacity is at least 1. The buffer is only allocated by the first append that needs it: a
  // text handed over in pieces at least that large goes straight through.
  ChunkedSink(std::size_t capacity, Drain drain);
  ChunkedSink(const ChunkedSink&) = delete;
  ChunkedSink& operator=(const ChunkedSink&) = delete;

  void push_back(char c) {
    if (next_ == end_) MakeRoom();
    *next_++ = c;
  }
  void append(const char* bytes, std::size_t n) {
    if (n <= static_cast<std::size_t>(end_ - next_)) {
      // std::copy_n, not memcpy: an empty value is a null view, which memcpy may not be given.
      next_ = std::copy_n(bytes, n, next_);
    } else {
      AppendSlowly(bytes, n);
    }
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  void append(const char* text) { append(text, std::strlen(text)); }
  void append(std::size_t n, char c);

  // Hands on what the buffer still holds. Call it once the text is complete.
  void Finish();
  // Every byte appended so far, handed on or not.
  std::uint64_t Size() const {
    return drained_ + static_cast<std::uint64_t>(next_ - buffer_.get());
  }

 private:
  // Empties a full buffer, or allocates the buffer on first use.
  void MakeRoom();
  void AppendSlowly(const char* bytes, std::size_t n);
  void Hand(std::string_view chunk);

  std::size_t capacity_;
  Drain drain_;
  std::unique_ptr<char[]> buffer_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::uint64_t drained_ = 0;
};

}  // namespace gp
