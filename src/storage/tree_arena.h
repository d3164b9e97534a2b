// The memory behind a tree: nodes, attributes, child lists and the texts they point into. A tree
// of 100,000 nodes is built and released in one piece instead of 100,000 times over; names and
// values read from a text are views into that text, which the arena keeps.
//
// Ownership: an arena is counted. A tree (or a node made on its own) holds one count; so does
// every detached subtree handed out (XmlNode::TakeChild). When a node of one arena is placed
// under a node of another, the two arenas join into one group that lives as long as any count on
// either remains: a node moved between trees stays valid in its new tree, whatever happens to the
// old one. Counting is thread-safe; the nodes of one group are used by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gp::detail {

class TreeArena {
 public:
  // A new arena with one count, for the caller.
  static TreeArena* Create();
  static void Retain(TreeArena* arena);
  // Drops one count; the last one releases the whole group.
  static void Release(TreeArena* arena);
  // Makes the groups of both one group (no-op when they already are).
  static void Join(TreeArena* into, TreeArena* other);
  // The arena that allocates for this one's group.
  static TreeArena* Group(TreeArena* arena);

  // Raw memory, 8-byte aligned, valid until the group is released.
  void* Allocate(std::size_t bytes);
  // Memory that may be given back early (FreeLarge); worth it for large blocks that edits replace.
  char* AllocateLarge(std::size_t bytes);
  static void FreeLarge(char* block) noexcept;

  // A copy kept by the group.
  std::string_view Keep(std::string_view text);
  // Takes the bytes over without copying; they stay put and writable for the group's life.
  char* KeepBytes(std::unique_ptr<char[]> bytes);
  // Memory from ::operator new that the group frees when it is released.
  void KeepHeapBlock(void* block);

  // Blocks this size and smaller come from the bump allocator; larger ones from AllocateLarge.
  static constexpr std::size_t kLargeBytes = 4096;

 private:
  struct LargeHeader {
    LargeHeader* prev;
    LargeHeader* next;
  };
  struct BlockHeader {
    BlockHeader* next;
  };

  TreeArena();
  ~TreeArena();
  void NewBlock(std::size_t atLeast);

  std::atomic<long> counts_{1};
  // Set once this arena joined another group; that group's root then owns this arena.
  TreeArena* joinedTo_ = nullptr;
  std::vector<TreeArena*> joined_;
  BlockHeader* blocks_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t blocksMade_ = 0;
  LargeHeader large_{&large_, &large_};
  std::vector<std::unique_ptr<char[]>> texts_;
  std::vector<void*> heapBlocks_;
};

}  // namespace gp::detail
