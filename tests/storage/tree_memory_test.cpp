// What a tree costs the heap: reading takes a few large blocks, not an allocation per node, and
// replacing a large value gives the old one back. Counted through this program's own operator
// new, so sanitizer builds (which bring their own) skip it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

#if defined(__SANITIZE_ADDRESS__)
#define GP_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GP_SANITIZED_HEAP 1
#endif
#endif

#ifndef GP_SANITIZED_HEAP
// The replacements below pair malloc with free; the compiler only sees new beside free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_live{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  ++g_live;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (!p) return;
  --g_live;
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif

namespace {

std::string Records(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "<record ImageIndex=\"" + std::to_string(i) + "\">\r\n  \"Smiley " + std::to_string(i) +
            " with a name longer than a short string\"\r\n" +
            "  <Expression>\r\n    \":-\\bl )\"\r\n  </Expression>\r\n  <Proto />\r\n" +
            "  <Image>\r\n    <![CDATA[" + std::string(300, 'Q') + "]]>\r\n  </Image>\r\n" +
            "</record>\r\n";
  return text;
}

class TreeMemory : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef GP_SANITIZED_HEAP
    GTEST_SKIP() << "sanitizer builds count the heap themselves";
#endif
  }
#ifndef GP_SANITIZED_HEAP
  static long Allocations() { return g_allocations.load(); }
  static long Live() { return g_live.load(); }
#else
  static long Allocations() { return 0; }
  static long Live() { return 0; }
#endif
};

TEST_F(TreeMemory, ReadingTakesAFewBlocksWhateverTheNumberOfNodes) {
  const std::string text = Records(4000);  // 20,000 elements, 4,000 attributes
  const long before = Allocations();
  XmlTree tree;
  tree.SetText(text);
  const long taken = Allocations() - before;
  ASSERT_EQ(tree.ChildCount(), 4000u);
  EXPECT_EQ(tree.Child(3999)->FindChild("Expression")->Value(), ":-<)");
  // The copy of the text, the arena's blocks of 64 KB, a few growing lists of the records: far
  // below one a node.
  EXPECT_LT(taken, 40);
}

TEST_F(TreeMemory, AReplacedLargeValueGivesItsMemoryBack) {
  XmlTree tree;
  tree.SetText("<lists><images>\"TWFu\"</images></lists>");
  XmlNode* images = tree.Child(0)->Child(0);
  const long before = Live();
  for (int i = 0; i < 200; ++i)
    images->SetValue(std::string(100000, static_cast<char>('A' + i % 26)));
  EXPECT_LE(Live() - before, 2);
  EXPECT_EQ(images->Value(), std::string(100000, static_cast<char>('A' + 199 % 26)));
}

TEST_F(TreeMemory, ReleasingTreesThatExchangedNodesGivesEverythingBack) {
  const std::string text = Records(500);
  auto round = [&text] {
    XmlTree tree;
    tree.SetText(text);
    tree.Child(7)->SetValue(std::string(50000, 'x'));
    auto other = std::make_unique<XmlTree>();
    other->SetText(text);
    for (auto& record : other->TakeChildren()) tree.AppendChild(std::move(record));
    other.reset();
    auto detached = tree.TakeChild(tree.Child(0));
    tree.AppendChild(std::make_unique<XmlNode>("loose"))->AddChild("inner", "v");
    return tree.ChildCount();
  };
  EXPECT_EQ(round(), 1000u);
  const long before = Live();
  EXPECT_EQ(round(), 1000u);
  EXPECT_EQ(Live() - before, 0);
}

}  // namespace
