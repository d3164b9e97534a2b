// Blocks of one size for the tree's nodes and attributes. A package of 20,000 records holds some
// 100,000 of them; per-thread free lists hand them out and take them back faster than the general
// heap (about a quarter of the time to read a tree). Blocks go back to the free list of whichever
// thread releases them, and the chunks behind them are kept for the life of the process, so a
// block may be released on any thread; the price is that the pool keeps as many blocks as were
// ever in use at once. Sanitizer builds use the plain heap so that misuse is still caught.
#pragma once

#include <cstddef>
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

template <std::size_t BlockSize>
class FixedPool {
 public:
  static void* Allocate() {
#ifdef GP_PLAIN_HEAP
    return ::operator new(BlockSize);
#else
    FreeBlock*& head = Head();
    if (!head) Refill(head);
    FreeBlock* block = head;
    head = block->next;
    return block;
#endif
  }

  static void Release(void* p) noexcept {
#ifdef GP_PLAIN_HEAP
    ::operator delete(p);
#else
    FreeBlock*& head = Head();
    auto* block = static_cast<FreeBlock*>(p);
    block->next = head;
    head = block;
#endif
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kStride = (BlockSize + kAlign - 1) / kAlign * kAlign;
  static constexpr std::size_t kPerChunk = 512;
  static_assert(BlockSize >= sizeof(FreeBlock));

  static FreeBlock*& Head() {
    thread_local FreeBlock* head = nullptr;
    return head;
  }

  static void Refill(FreeBlock*& head) {
    char* chunk = static_cast<char*>(AllocatePoolChunk(kStride * kPerChunk));
    for (std::size_t i = kPerChunk; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(chunk + i * kStride);
      block->next = head;
      head = block;
    }
  }
};

}  // namespace gp::detail
