#include "storage/fixed_pool.h"

#include <mutex>
#include <vector>

namespace gp::detail {

void* AllocatePoolChunk(std::size_t bytes) {
  // Reachable until exit, so leak checkers see the chunks as held, not lost.
  static std::mutex mutex;
  static auto* chunks = new std::vector<void*>();
  void* chunk = ::operator new(bytes);
  std::lock_guard<std::mutex> lock(mutex);
  chunks->push_back(chunk);
  return chunk;
}

}  // namespace gp::detail
