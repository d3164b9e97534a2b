/*
 * Exercises XmlNode as a tree that hands its children out as unique_ptr, while a child keeps a
 * plain pointer to its parent. The cases build small trees, hold on to the raw pointers that
 * AddChild returns, and compare these or the compact Dump picture after an operation, so identity
 * is checked as well as content. The rule behind many of them is that AddChild, AppendChild,
 * InsertChild and TakeChild change the child list and the parent pointer together, while the
 * constructor and SetParent set the pointer alone. The free functions for cloning nodes and for
 * reading or writing single values come last.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

using gp::test::Dump;

TEST(XmlNode, CreationStoresTheTextFormAndDoesNotJoinTheParent) {
  XmlNode parent("p");
  // The parent argument only fills the back pointer. A node made this way is not listed by that
  // parent, so lookups from above do not find it; the number is kept as its decimal text.
  XmlNode child("c", &parent, -7);
  EXPECT_EQ(child.Value(), "-7");
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_FALSE(child.CData());
  EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(XmlNode, LookupsAreExactAndTakeTheFirstMatch) {
  XmlNode node("n");
  XmlNode* first = node.AddChild("Proto", "1");
  node.AddChild("Proto", "2");
  // Names compare case-sensitively, so this is a different name and not a third duplicate.
  // Duplicates are kept in the order they were added.
  node.AddChild("proto", "3");
  EXPECT_EQ(node.ChildCount(), 3u);
  EXPECT_EQ(node.FindChild("Proto"), first);
  EXPECT_EQ(node.FindChild("proto")->Value(), "3");
  EXPECT_EQ(node.FindChild("PROTO"), nullptr);
  EXPECT_EQ(first->Parent(), &node);

  // Unlike a node's value, which is text, an attribute keeps the kind it was given: the 1 is still
  // an integer when asked with IsInt.
  XmlAttribute* a = node.AddAttribute("ImageIndex", 1);
  node.AddAttribute("ImageIndex", 2);
  EXPECT_EQ(node.FindAttribute("ImageIndex"), a);
  EXPECT_EQ(node.FindAttribute("imageindex"), nullptr);
  EXPECT_TRUE(a->Value().IsInt());
}

// Whether what an accessor of a node of type N hands out can be changed through it.
template <class N>
concept ChildWritable = requires(N& n) {
  // A requires expression is only checked for whether it compiles and is never run, so it does not
  // matter that no child exists. When the accessor returns a pointer to const, SetName cannot be
  // called through it and the concept is false.
  n.Child(0)->SetName("x");
};
template <class N>
concept FoundChildWritable = requires(N& n) {
  n.FindChild("c")->SetName("x");
};
template <class N>
concept ListedChildWritable = requires(N& n) {
  n.Children()[0]->SetName("x");
};
template <class N>
concept ParentWritable = requires(N& n) {
  n.Parent()->SetName("x");
};
template <class N>
concept FoundAttributeWritable = requires(N& n) {
  n.FindAttribute("a")->SetValue(1);
};
template <class N>
concept ListedAttributeWritable = requires(N& n) {
  n.Attributes()[0]->SetValue(1);
};

// These positive checks give the negated ones below their meaning. A concept is also false when an
// accessor is renamed or no longer compiles for other reasons, and only the non-const half would
// notice that.
static_assert(ChildWritable<XmlNode> && FoundChildWritable<XmlNode> &&
              ListedChildWritable<XmlNode> && ParentWritable<XmlNode> &&
              FoundAttributeWritable<XmlNode> && ListedAttributeWritable<XmlNode>);
static_assert(!ChildWritable<const XmlNode> && !FoundChildWritable<const XmlNode> &&
              !ListedChildWritable<const XmlNode> && !ParentWritable<const XmlNode> &&
              !FoundAttributeWritable<const XmlNode> && !ListedAttributeWritable<const XmlNode>);

TEST(XmlNode, AConstNodeReachesTheSameNodesAndAttributesForReading) {
  XmlNode node("n");
  XmlNode* a = node.AddChild("a");
  XmlNode* b = node.AddChild("b");
  XmlAttribute* i = node.AddAttribute("i", 1);
  XmlAttribute* j = node.AddAttribute("j", 2);
  const XmlNode& view = node;
  EXPECT_EQ(view.Child(1), b);
  EXPECT_EQ(view.FindChild("b"), b);
  EXPECT_EQ(view.FindChild("c"), nullptr);
  // The pointer a is not const, so as_const is needed to reach the const overload of Parent.
  EXPECT_EQ(std::as_const(*a).Parent(), &node);
  // Copying the range into plain const pointers compares addresses and order, not merely nodes
  // with equal content.
  EXPECT_EQ(std::vector<const XmlNode*>(view.Children().begin(), view.Children().end()),
            (std::vector<const XmlNode*>{a, b}));
  EXPECT_EQ(view.FindAttribute("j"), j);
  EXPECT_EQ(view.FindAttribute("k"), nullptr);
  EXPECT_EQ(std::vector<const XmlAttribute*>(view.Attributes().begin(), view.Attributes().end()),
            (std::vector<const XmlAttribute*>{i, j}));
}

TEST(XmlNode, DeleteAndSettersChangeOnlyWhatTheySay) {
  XmlNode node("n", nullptr, "v");
  // AddChild returns the new node, so the second call nests "deep" below "a" and DeleteChildren
  // has a subtree to remove.
  node.AddChild("a")->AddChild("deep");
  node.AddAttribute("x", "1");
  node.SetCData(true);
  // A bool is stored as the text True, with a capital letter. Setting a value leaves the CDATA
  // flag as it was.
  node.SetValue(true);
  EXPECT_EQ(node.Value(), "True");
  EXPECT_TRUE(node.CData());
  node.DeleteChildren();
  node.DeleteAttributes();
  EXPECT_EQ(node.ChildCount(), 0u);
  EXPECT_TRUE(node.Attributes().empty());
  node.SetName("m");
  EXPECT_EQ(node.Name(), "m");

  XmlNode other("o");
  // As with the constructor, only the back pointer changes; the new parent does not list the node.
  node.SetParent(&other);
  EXPECT_EQ(node.Parent(), &other);
  EXPECT_EQ(other.ChildCount(), 0u);
}

TEST(XmlNode, DeleteAttributeRemovesTheFirstOfThatNameOnly) {
  XmlNode node("n");
  node.AddAttribute("a", "1");
  node.AddAttribute("b", "2");
  node.AddAttribute("a", "3");
  // One call removes at most one attribute. From a=1, b=2, a=3 the first call leaves b=2, a=3 in
  // that order, and the next successful one leaves only b.
  EXPECT_TRUE(node.DeleteAttribute("a"));
  EXPECT_EQ(node.NodeText(), "<n b=\"2\" a=\"3\" />\r\n");
  EXPECT_FALSE(node.DeleteAttribute("A"));
  EXPECT_TRUE(node.DeleteAttribute("a"));
  EXPECT_FALSE(node.DeleteAttribute("a"));
  EXPECT_EQ(node.Attributes().size(), 1u);
}

TEST(XmlNode, TakeInsertAndDeleteKeepParentsRight) {
  XmlNode a("a"), b("b");
  XmlNode* x = a.AddChild("x");
  XmlNode* y = a.AddChild("y");
  EXPECT_EQ(a.IndexOf(y), 1);
  EXPECT_EQ(b.IndexOf(y), -1);
  // Asking the wrong parent gives null and leaves the node where it is: y is still deleted from
  // its real parent further down.
  EXPECT_EQ(b.TakeChild(y), nullptr);

  // Taking clears the parent pointer and passes ownership to the caller. The node object itself
  // stays the same, so x remains usable while the unique_ptr, and later b, holds it.
  std::unique_ptr<XmlNode> taken = a.TakeChild(x);
  ASSERT_EQ(taken.get(), x);
  EXPECT_EQ(x->Parent(), nullptr);
  EXPECT_EQ(b.AppendChild(std::move(taken)), x);
  EXPECT_EQ(x->Parent(), &b);
  XmlNode* w = b.InsertChild(0, std::make_unique<XmlNode>("w"));
  EXPECT_EQ(w, b.Child(0));
  // An index beyond the end appends. With w and x present, 99 puts z third.
  b.InsertChild(99, std::make_unique<XmlNode>("z"));
  EXPECT_EQ(Dump(b), "w,x,z");
  EXPECT_TRUE(a.DeleteChild(y));
  // The node is already gone from the list, so y serves only as an address to look for, and the
  // result is false.
  EXPECT_FALSE(a.DeleteChild(y));
  EXPECT_EQ(a.ChildCount(), 0u);
}

TEST(XmlNode, TakeChildrenHandsOverEveryChildInOrderWithItsSubtree) {
  XmlNode a("a");
  XmlNode* x = a.AddChild("x");
  x->AddChild("inner");
  XmlNode* y = a.AddChild("y");
  // Only the nodes handed over lose their parent. Links further down stay intact, so "inner" still
  // points to x, and a second call returns an empty list.
  XmlNode::NodeList taken = a.TakeChildren();
  EXPECT_EQ(a.ChildCount(), 0u);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].get(), x);
  EXPECT_EQ(taken[1].get(), y);
  EXPECT_EQ(x->Parent(), nullptr);
  EXPECT_EQ(y->Parent(), nullptr);
  EXPECT_EQ(x->Child(0)->Parent(), x);
  EXPECT_TRUE(a.TakeChildren().empty());
}

// Nodes read from a text point into it; these are the ways a node leaves the tree that read it.
TEST(XmlNodeOwnership, DetachedAndMovedNodesOutliveTheTreeTheyCameFrom) {
  const std::string text = "<r a=\"1\">\"first\"<c>\"x &lt; y\"</c></r><s>\"second\"</s>";
  auto source = std::make_unique<XmlTree>();
  source->SetText(text);
  // Child 0 is taken twice on purpose: once "r" has left, "s" moves up to index 0 and is what the
  // second call takes.
  std::unique_ptr<XmlNode> detached = source->TakeChild(source->Child(0));
  XmlTree target;
  target.SetText("<t />");
  XmlNode* moved = target.AppendChild(source->TakeChild(source->Child(0)));
  // Reading again and then releasing the source leaves both where they are.
  source->SetText("<other>\"text\"</other>");
  source.reset();
  std::string picture;
  gp::test::DumpNode(*detached, picture);
  EXPECT_EQ(picture, "r[a=1]='first'{c='x < y'}");
  EXPECT_EQ(Dump(target), "t,s='second'");
  // Edited after the move, put back in a tree, moved on again: each still whole.
  moved->SetValue("edited");
  // Adding below a detached node works as in a tree, and the new child travels with it when the
  // root is inserted again.
  detached->Child(0)->AddChild("new", "n");
  XmlNode* back = target.InsertChild(0, std::move(detached));
  auto third = std::make_unique<XmlTree>();
  third->AppendChild(target.TakeChild(moved));
  EXPECT_EQ(back->Parent(), &target);
  EXPECT_EQ(Dump(target), "r[a=1]='first'{c='x < y'{new='n'}},t");
  EXPECT_EQ(Dump(*third), "s='edited'");
  EXPECT_EQ(third->GetText(), "<s>\r\n  \"edited\"\r\n</s>\r\n");
}

// Both numbers are indexes into a,b,c,d before the move, and order is the Dump afterwards.
struct MoveCase {
  int node;
  int target;
  std::string order;
};

class XmlNodeMove : public ::testing::TestWithParam<MoveCase> {};

// The moved node ends at the index its target had before the move. Moving 2 to 1 puts c where b
// was, giving a,c,b,d; moving 1 to 2 puts b where c was, which gives the same order. Success
// returns the node itself, also when node and target are the same.
TEST_P(XmlNodeMove, WithinOneParent) {
  XmlNode parent("p");
  for (const char* name : {"a", "b", "c", "d"}) parent.AddChild(name);
  XmlNode* x = parent.Child(static_cast<std::size_t>(GetParam().node));
  EXPECT_EQ(x->MoveToPositionOf(parent.Child(static_cast<std::size_t>(GetParam().target))), x);
  EXPECT_EQ(Dump(parent), GetParam().order);
  EXPECT_EQ(x->Parent(), &parent);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, XmlNodeMove,
    ::testing::Values(MoveCase{2, 1, "a,c,b,d"},  // directly after: ends up directly before
                      MoveCase{1, 2, "a,c,b,d"},  // directly before: ends up directly after
                      MoveCase{0, 3, "b,c,d,a"}, MoveCase{3, 0, "d,a,b,c"},
                      MoveCase{1, 1, "a,b,c,d"}));

TEST(XmlNodeMove, AcrossParentsAndRefusals) {
  XmlTree tree;
  tree.SetText("<p><a /><b /></p><q><c /><d /></q>");
  XmlNode* p = tree.Child(0);
  XmlNode* q = tree.Child(1);
  XmlNode* a = p->Child(0);
  // The rule also holds across parents: d had index 1 in q, so a takes index 1 and d shifts to 2.
  EXPECT_EQ(a->MoveToPositionOf(q->Child(1)), a);
  EXPECT_EQ(Dump(tree), "p{b},q{c,a,d}");
  EXPECT_EQ(a->Parent(), q);

  // No parent on either side.
  XmlNode loose("loose");
  EXPECT_EQ(loose.MoveToPositionOf(a), nullptr);
  EXPECT_EQ(a->MoveToPositionOf(&loose), nullptr);
  EXPECT_EQ(a->MoveToPositionOf(nullptr), nullptr);
  // Into its own subtree: would cut it off the tree.
  XmlNode* inner = q->Child(0)->AddChild("inner");
  EXPECT_EQ(q->MoveToPositionOf(inner), nullptr);
  // A parent that does not list the node.
  XmlNode stray("stray", p);
  EXPECT_EQ(stray.MoveToPositionOf(a), nullptr);
  // The refused moves changed nothing; "inner" is there because the test added it.
  EXPECT_EQ(Dump(tree), "p{b},q{c{inner},a,d}");
}

TEST(XmlNode, CloneCopiesEverythingButParentAndCData) {
  XmlTree tree;
  tree.SetText("<r x=\"1\"><a><![CDATA[TWFu]]><b y=\"2\" /></a>\"v\"<c /></r>");
  XmlNode* source = tree.Child(0);
  // Added as an integer, while x was read from text, so the clone can be checked for keeping the
  // attribute's kind.
  source->AddAttribute("n", 5);
  std::unique_ptr<XmlNode> copy = CloneNode(*source);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(gp::test::Dump(tree), "r[x=1][n=5]='v'{a=C'TWFu'{b[y=2]},c}");
  XmlNode holder("h");
  XmlNode* held = holder.AppendChild(std::move(copy));
  // The C before 'TWFu' is gone: the clone keeps the text but not the CDATA mark, so it would be
  // written as a quoted value.
  EXPECT_EQ(Dump(holder), "r[x=1][n=5]='v'{a='TWFu'{b[y=2]},c}");
  EXPECT_TRUE(held->FindAttribute("n")->Value().IsInt());
  // Parent pointers inside the copy lead to nodes of the copy, not back into the source.
  EXPECT_EQ(held->Child(0)->Child(0)->Parent(), held->Child(0));
  // The copy is independent of the source.
  held->Child(0)->SetValue("changed");
  EXPECT_EQ(source->Child(0)->Value(), "TWFu");
}

TEST(XmlNodeFunctions, GetOrAddReadWriteAttributeAndUpdateValue) {
  XmlNode record("record");
  XmlNode* proto = GetOrAddChild(record, "Proto");
  EXPECT_EQ(GetOrAddChild(record, "Proto"), proto);
  EXPECT_EQ(record.ChildCount(), 1u);
  EXPECT_EQ(proto->Value(), "");

  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), SettingValue(-1));
  WriteAttribute(record, "ImageIndex", 3);
  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), SettingValue(3));
  // Writing an existing name replaces its value instead of adding a duplicate, so there is still
  // one attribute.
  WriteAttribute(record, "ImageIndex", "4");
  EXPECT_EQ(record.Attributes().size(), 1u);
  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), SettingValue("4"));

  EXPECT_TRUE(UpdateValue(*proto, "irc"));
  EXPECT_FALSE(UpdateValue(*proto, "irc"));
  EXPECT_TRUE(UpdateValue(*proto, "IRC"));
  // UpdateValue reports whether the stored text changed, and case counts. The number 12 is stored
  // as "12", so passing that text next is no change.
  EXPECT_TRUE(UpdateValue(*proto, 12));
  EXPECT_FALSE(UpdateValue(*proto, "12"));
  EXPECT_EQ(proto->Value(), "12");
}

TEST(XmlNodeFunctions, AttributeFromMinusOneRoundTripsAsText) {
  XmlTree tree;
  WriteAttribute(*tree.AddChild("record"), "ImageIndex", -1);
  EXPECT_EQ(tree.GetText(), "<record ImageIndex=\"-1\" />\r\n");
  XmlTree read;
  read.SetText(tree.GetText());
  // Text carries no kind, so the integer comes back as text. Both fallbacks are 0, so the -1 can
  // only come from the attribute itself.
  const SettingValue index = ReadAttribute(*read.Child(0), "ImageIndex", 0);
  EXPECT_TRUE(index.IsText());
  EXPECT_EQ(index.ToIntDef(0), -1);
}

}  // namespace
