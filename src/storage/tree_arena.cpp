/*
 * Hands out memory for a tree by moving a cursor through growing blocks, and puts larger requests
 * in separate blocks on a linked list. Joined arenas form a chain that leads to one root, whose
 * count stands for the whole group. When that count reaches zero, the memory of every arena in the
 * group is freed without running destructors on what was placed in it.
 */
#include "storage/tree_arena.h"

#include <cstring>
#include <new>
#include <utility>

namespace gp::detail {

namespace {

// Three block sizes: a node made on its own or a small settings file takes a kilobyte, a package
// grows into 64 KB blocks after two steps.
constexpr std::size_t kSmallBlock = 1024;
constexpr std::size_t kMiddleBlock = 8 * 1024;
constexpr std::size_t kBigBlock = 64 * 1024;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
constexpr std::size_t RoundUp(std::size_t bytes) { return (bytes + 7) & ~std::size_t{7}; }

}  // namespace

TreeArena::TreeArena() = default;

TreeArena::~TreeArena() {
  while (blocks_) {
    BlockHeader* next = blocks_->next;
    ::operator delete(blocks_);
    blocks_ = next;
  }
  // The list is circular around large_, so it is empty when large_ points to itself.
  while (large_.next != &large_) {
    LargeHeader* block = large_.next;
    large_.next = block->next;
    ::operator delete(block);
  }
  for (void* block : heapBlocks_) ::operator delete(block);
}

TreeArena* TreeArena::Create() { return new TreeArena(); }

TreeArena* TreeArena::Group(TreeArena* arena) {
  while (arena->joinedTo_) arena = arena->joinedTo_;
  return arena;
}

void TreeArena::Retain(TreeArena* arena) {
  Group(arena)->counts_.fetch_add(1, std::memory_order_relaxed);
}

void TreeArena::Release(TreeArena* arena) {
  TreeArena* root = Group(arena);
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
  if (root->counts_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Every arena that joined is released with the root; joins can nest, so walk them flat.
  std::vector<TreeArena*> pending{root};
  while (!pending.empty()) {
    TreeArena* a = pending.back();
    pending.pop_back();
    // The joined arenas are copied out before the delete destroys the list that names them.
    pending.insert(pending.end(), a->joined_.begin(), a->joined_.end());
    delete a;
  }
}

void TreeArena::Join(TreeArena* into, TreeArena* other) {
  TreeArena* root = Group(into);
  TreeArena* joining = Group(other);
  if (root == joining) return;
  // Holders of the joining group will release through the new root, so their counts move there: 1
  // and 2 become 3. Without this the group would be freed while still in use.
  root->counts_.fetch_add(joining->counts_.load(std::memory_order_acquire),
                          std::memory_order_acq_rel);
  joining->joinedTo_ = root;
  root->joined_.push_back(joining);
}

// What is left of the current block is not used again. A first request of 4096 bytes does not fit
// in 1024, so the size is multiplied by 8 to 8192.
void TreeArena::NewBlock(std::size_t atLeast) {
  std::size_t bytes = blocksMade_ == 0 ? kSmallBlock : blocksMade_ == 1 ? kMiddleBlock : kBigBlock;
  while (bytes < atLeast + sizeof(BlockHeader)) bytes *= 8;
  ++blocksMade_;
  auto* block = static_cast<BlockHeader*>(::operator new(bytes));
  block->next = blocks_;
  blocks_ = block;
  cursor_ = reinterpret_cast<char*>(block) + RoundUp(sizeof(BlockHeader));
  end_ = reinterpret_cast<char*>(block) + bytes;
}

void* TreeArena::Allocate(std::size_t bytes) {
  bytes = RoundUp(bytes);
  if (bytes > kLargeBytes) return AllocateLarge(bytes);
  // Both pointers start as null, so the first request that needs room also comes through here.
  if (static_cast<std::size_t>(end_ - cursor_) < bytes) NewBlock(bytes);
  void* p = cursor_;
  cursor_ += bytes;
  return p;
}

char* TreeArena::AllocateLarge(std::size_t bytes) {
  auto* block = static_cast<LargeHeader*>(::operator new(sizeof(LargeHeader) + bytes));
  block->prev = &large_;
  block->next = large_.next;
  large_.next->prev = block;
  large_.next = block;
  return reinterpret_cast<char*>(block + 1);
}

// Needs no arena, as unlinking touches only the two neighbours, one of which may be the list head.
// The pointer must come from AllocateLarge, because the header is looked for directly before it.
void TreeArena::FreeLarge(char* p) noexcept {
  auto* block = reinterpret_cast<LargeHeader*>(p) - 1;
  block->prev->next = block->next;
  block->next->prev = block->prev;
  ::operator delete(block);
}

std::string_view TreeArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(Allocate(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

char* TreeArena::KeepBytes(std::unique_ptr<char[]> bytes) {
  // Moving the unique_ptr leaves the bytes where they are, so views into them survive growth of
  // texts_.
  texts_.push_back(std::move(bytes));
  return texts_.back().get();
}

void TreeArena::KeepHeapBlock(void* block) { heapBlocks_.push_back(block); }

}  // namespace gp::detail
