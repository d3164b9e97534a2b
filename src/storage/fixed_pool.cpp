#include "storage/fixed_pool.h"

#include <mutex>
#include <vector>

namespace gp::detail {

namespace {
std::mutex& ChunksMutex() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}
// Reachable until exit, so leak checkers see the chunks as held, not lost.
std::vector<void*>& Chunks() {
  static auto* chunks = new std::vector<void*>();
  return *chunks;
}
}  // namespace

void* AllocatePoolChunk(std::size_t bytes) {
  void* chunk = ::operator new(bytes);
  std::lock_guard<std::mutex> lock(ChunksMutex());
  Chunks().push_back(chunk);
  return chunk;
}

std::size_t PoolChunkCount() {
  std::lock_guard<std::mutex> lock(ChunksMutex());
  return Chunks().size();
}

}  // namespace gp::detail
