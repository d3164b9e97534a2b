// Blocks of one size for the trees' arenas (see tree_arena.h). A free list hands them out and
// takes them back faster than the general heap, and a tree read after another one released finds
// its memory already in place. There is one list per block size for the whole process, behind a
// lock, so a block released on any thread, or by a thread that has ended since, is the next one
// handed out; the chunks behind the blocks are kept for the life of the process, and the pool
// keeps as many blocks as were ever in use at once.
// Sanitizer builds use the plain heap so that misuse is still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GP_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GP_PLAIN_HEAP 1
#endif
#endif

namespace gp::detail {

// A chunk of raw memory for a pool, kept until the process ends.
void* AllocatePoolChunk(std::size_t bytes);
// How many chunks all pools have taken so far (none in sanitizer builds).
std::size_t PoolChunkCount();

template <std::size_t BlockSize>
class FixedPool {
 public:
  static void* Allocate() {
#ifdef GP_PLAIN_HEAP
    return ::operator new(BlockSize);
#else
    std::lock_guard<std::mutex> lock(Mutex());
    if (FreeBlock* block = head_) {
      head_ = block->next;
      return block;
    }
    if (fresh_ == freshEnd_) {
      fresh_ = static_cast<char*>(AllocatePoolChunk(kStride * kPerChunk));
      freshEnd_ = fresh_ + kStride * kPerChunk;
    }
    void* block = fresh_;
    fresh_ += kStride;
    return block;
#endif
  }

  static void Release(void* p) noexcept {
#ifdef GP_PLAIN_HEAP
    ::operator delete(p);
#else
    auto* block = static_cast<FreeBlock*>(p);
    std::lock_guard<std::mutex> lock(Mutex());
    block->next = head_;
    head_ = block;
#endif
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kStride = (BlockSize + kAlign - 1) / kAlign * kAlign;
  // Chunks of about a megabyte at most: a pool of large blocks should not take 32 MB at once.
  static constexpr std::size_t kPerChunk =
      kStride >= (1u << 20) / 512 ? ((1u << 20) / kStride > 0 ? (1u << 20) / kStride : 1) : 512;
  static_assert(BlockSize >= sizeof(FreeBlock));

  // Never destroyed: blocks may still come back while static objects are torn down at exit.
  static std::mutex& Mutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
  }

  // Blocks given back, and the rest of the newest chunk, never handed out yet: blocks are cut from
  // a chunk only when asked for, so that a small tree does not touch the pages of a whole chunk.
  static inline FreeBlock* head_ = nullptr;
  static inline char* fresh_ = nullptr;
  static inline char* freshEnd_ = nullptr;
};

}  // namespace gp::detail
