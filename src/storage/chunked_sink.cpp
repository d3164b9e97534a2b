#include "storage/chunked_sink.h"

#include <algorithm>
#include <utility>

namespace gp {

ChunkedSink::ChunkedSink(std::size_t capacity, Drain drain)
    : capacity_(std::max<std::size_t>(capacity, 1)), drain_(std::move(drain)) {}

void ChunkedSink::Hand(std::string_view chunk) {
  if (chunk.empty()) return;
  drain_(chunk);
  drained_ += chunk.size();
}

void ChunkedSink::MakeRoom() {
  if (!buffer_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    next_ = buffer_.get();
    end_ = next_ + capacity_;
    return;
  }
  const std::string_view full(buffer_.get(), static_cast<std::size_t>(next_ - buffer_.get()));
  // Emptied before it is handed on: a drain that throws must not see the same bytes again.
  next_ = buffer_.get();
  Hand(full);
}

void ChunkedSink::AppendSlowly(const char* bytes, std::size_t n) {
  if (buffer_) {
    // What fits tops the buffer up, so that every chunk but the last is a whole buffer.
    const std::size_t room = static_cast<std::size_t>(end_ - next_);
    std::memcpy(next_, bytes, room);
    next_ += room;
    bytes += room;
    n -= room;
    MakeRoom();
  }
  // A piece of a whole buffer or more needs no copy.
  if (n >= capacity_) {
    Hand({bytes, n});
    return;
  }
  if (!buffer_) MakeRoom();
  std::memcpy(next_, bytes, n);
  next_ += n;
}

void ChunkedSink::append(std::size_t n, char c) {
  while (n > 0) {
    if (next_ == end_) MakeRoom();
    const std::size_t part = std::min(n, static_cast<std::size_t>(end_ - next_));
    std::memset(next_, c, part);
    next_ += part;
    n -= part;
  }
}

void ChunkedSink::Finish() {
  if (!buffer_) return;
  const std::string_view rest(buffer_.get(), static_cast<std::size_t>(next_ - buffer_.get()));
  next_ = buffer_.get();
  Hand(rest);
}

}  // namespace gp
