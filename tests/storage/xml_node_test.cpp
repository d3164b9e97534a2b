/*
 * Builds nodes by hand or from short texts and checks how they are looked up, changed, moved,
 * detached and copied. A parent owns the children it lists; taking one out hands over a
 * unique_ptr, and inserting it elsewhere passes that ownership on while the node keeps its
 * address. The parent pointer is a separate thing that can be set without the parent listing the
 * node, and several tests rest on that difference. Results are compared as dumps, where
 * a[x=1]='v'{b} is an element with an attribute, a value and a child, and C before the quote marks
 * CDATA.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "storage/xml_data_base.h"
#include "storage/xml_tree.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

using gp::test::Dump;

TEST(XmlNode, CreationStoresTheTextFormAndDoesNotJoinTheParent) {
  TvelXMLNode parent("p");
  TvelXMLNode child("c", &parent, -7);
  EXPECT_EQ(child.Value(), "-7");
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_FALSE(child.CData());
  // Passing a parent sets the pointer only; the parent neither lists nor owns the child. That is
  // what lets these nodes live on the stack.
  EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(XmlNode, LookupsAreExactAndTakeTheFirstMatch) {
  TvelXMLNode node("n");
  TvelXMLNode* first = node.AddChild("Proto", "1");
  // AddChild does not look for an existing name, so duplicates can arise; GetOrAddChild is the
  // call that avoids them.
  node.AddChild("Proto", "2");
  node.AddChild("proto", "3");
  EXPECT_EQ(node.ChildCount(), 3u);
  EXPECT_EQ(node.FindChild("Proto"), first);
  EXPECT_EQ(node.FindChild("proto")->Value(), "3");
  EXPECT_EQ(node.FindChild("PROTO"), nullptr);
  EXPECT_EQ(first->Parent(), &node);

  TvelXMLAttribute* a = node.AddAttribute("ImageIndex", 1);
  node.AddAttribute("ImageIndex", 2);
  EXPECT_EQ(node.FindAttribute("ImageIndex"), a);
  EXPECT_EQ(node.FindAttribute("imageindex"), nullptr);
  // An attribute keeps the type it was given, whereas a node's value is turned into text at once,
  // as with -7 above.
  EXPECT_TRUE(a->Value().IsInt());
}

// Whether what an accessor of a node of type N hands out can be changed through it.
template <class N>
concept ChildWritable = requires(N& n) {
  // A requires expression only asks whether this compiles and never runs it. With a const node the
  // accessor hands out a pointer to const, on which SetName cannot be called.
  n.Child(0)->SetName("x");
};
template <class N>
concept FoundChildWritable = requires(N& n) {
  n.FindChild("c")->SetName("x");
};
// Lists are where const is most easily lost: a const vector of unique_ptr still gives writable
// elements, so Children() has to do more than return a const reference to one.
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

// These positive checks also guard the negative ones: a misspelt member would make a concept false
// for both kinds of node, and the checks on const would then pass for the wrong reason.
static_assert(ChildWritable<TvelXMLNode> && FoundChildWritable<TvelXMLNode> &&
              ListedChildWritable<TvelXMLNode> && ParentWritable<TvelXMLNode> &&
              FoundAttributeWritable<TvelXMLNode> && ListedAttributeWritable<TvelXMLNode>);
static_assert(!ChildWritable<const TvelXMLNode> && !FoundChildWritable<const TvelXMLNode> &&
              !ListedChildWritable<const TvelXMLNode> && !ParentWritable<const TvelXMLNode> &&
              !FoundAttributeWritable<const TvelXMLNode> &&
              !ListedAttributeWritable<const TvelXMLNode>);

TEST(XmlNode, AConstNodeReachesTheSameNodesAndAttributesForReading) {
  TvelXMLNode node("n");
  TvelXMLNode* a = node.AddChild("a");
  TvelXMLNode* b = node.AddChild("b");
  TvelXMLAttribute* i = node.AddAttribute("i", 1);
  TvelXMLAttribute* j = node.AddAttribute("j", 2);
  const TvelXMLNode& view = node;
  EXPECT_EQ(view.Child(1), b);
  EXPECT_EQ(view.FindChild("b"), b);
  EXPECT_EQ(view.FindChild("c"), nullptr);
  EXPECT_EQ(std::as_const(*a).Parent(), &node);
  // The two iterators come from separate calls of Children(), so both results must look at the
  // same underlying list.
  EXPECT_EQ(std::vector<const TvelXMLNode*>(view.Children().begin(), view.Children().end()),
            (std::vector<const TvelXMLNode*>{a, b}));
  EXPECT_EQ(view.FindAttribute("j"), j);
  EXPECT_EQ(view.FindAttribute("k"), nullptr);
  EXPECT_EQ(
      std::vector<const TvelXMLAttribute*>(view.Attributes().begin(), view.Attributes().end()),
      (std::vector<const TvelXMLAttribute*>{i, j}));
}

TEST(XmlNode, DeleteAndSettersChangeOnlyWhatTheySay) {
  TvelXMLNode node("n", nullptr, "v");
  node.AddChild("a")->AddChild("deep");
  node.AddAttribute("x", "1");
  node.SetCData(true);
  // Set after the CDATA flag on purpose: a new value leaves the flag as it was.
  node.SetValue(true);
  EXPECT_EQ(node.Value(), "True");
  EXPECT_TRUE(node.CData());
  node.DeleteChildren();
  node.DeleteAttributes();
  EXPECT_EQ(node.ChildCount(), 0u);
  EXPECT_TRUE(node.Attributes().empty());
  node.SetName("m");
  EXPECT_EQ(node.Name(), "m");

  TvelXMLNode other("o");
  // Changes the pointer and nothing else; the new parent does not gain a child.
  node.SetParent(&other);
  EXPECT_EQ(node.Parent(), &other);
  EXPECT_EQ(other.ChildCount(), 0u);
}

TEST(XmlNode, DeleteAttributeRemovesTheFirstOfThatNameOnly) {
  TvelXMLNode node("n");
  node.AddAttribute("a", "1");
  node.AddAttribute("b", "2");
  node.AddAttribute("a", "3");
  EXPECT_TRUE(node.DeleteAttribute("a"));
  // From a=1, b=2, a=3 the first a is gone and the rest keep their order. The second a takes
  // another call.
  EXPECT_EQ(node.NodeText(), "<n b=\"2\" a=\"3\" />\r\n");
  EXPECT_FALSE(node.DeleteAttribute("A"));
  EXPECT_TRUE(node.DeleteAttribute("a"));
  EXPECT_FALSE(node.DeleteAttribute("a"));
  EXPECT_EQ(node.Attributes().size(), 1u);
}

TEST(XmlNode, TakeInsertAndDeleteKeepParentsRight) {
  TvelXMLNode a("a"), b("b");
  TvelXMLNode* x = a.AddChild("x");
  TvelXMLNode* y = a.AddChild("y");
  EXPECT_EQ(a.IndexOf(y), 1);
  EXPECT_EQ(b.IndexOf(y), -1);
  // A node that is not a child here gives null and stays with its real parent.
  EXPECT_EQ(b.TakeChild(y), nullptr);

  std::unique_ptr<TvelXMLNode> taken = a.TakeChild(x);
  ASSERT_EQ(taken.get(), x);
  EXPECT_EQ(x->Parent(), nullptr);
  // The node moves without being copied, so x is still valid and now belongs to b.
  EXPECT_EQ(b.AppendChild(std::move(taken)), x);
  EXPECT_EQ(x->Parent(), &b);
  TvelXMLNode* w = b.InsertChild(0, std::make_unique<TvelXMLNode>("w"));
  EXPECT_EQ(w, b.Child(0));
  // An index past the end appends: with two children, 99 puts z third.
  b.InsertChild(99, std::make_unique<TvelXMLNode>("z"));
  EXPECT_EQ(Dump(b), "w,x,z");
  EXPECT_TRUE(a.DeleteChild(y));
  EXPECT_FALSE(a.DeleteChild(y));
  EXPECT_EQ(a.ChildCount(), 0u);
}

TEST(XmlNode, TakeChildrenHandsOverEveryChildInOrderWithItsSubtree) {
  TvelXMLNode a("a");
  TvelXMLNode* x = a.AddChild("x");
  x->AddChild("inner");
  TvelXMLNode* y = a.AddChild("y");
  TvelXMLNode::NodeList taken = a.TakeChildren();
  EXPECT_EQ(a.ChildCount(), 0u);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].get(), x);
  EXPECT_EQ(taken[1].get(), y);
  EXPECT_EQ(x->Parent(), nullptr);
  EXPECT_EQ(y->Parent(), nullptr);
  // Only the nodes handed over lose their parent; links inside their subtrees stay.
  EXPECT_EQ(x->Child(0)->Parent(), x);
  EXPECT_TRUE(a.TakeChildren().empty());
}

// Nodes read from a text point into it; these are the ways a node leaves the tree that read it.
TEST(XmlNodeOwnership, DetachedAndMovedNodesOutliveTheTreeTheyCameFrom) {
  const std::string text = "<r a=\"1\">\"first\"<c>\"x &lt; y\"</c></r><s>\"second\"</s>";
  auto source = std::make_unique<TvelXMLTree>();
  source->SetText(text);
  // Once r is taken, s becomes the first child, which is why the same index is used again below.
  std::unique_ptr<TvelXMLNode> detached = source->TakeChild(source->Child(0));
  TvelXMLTree target;
  target.SetText("<t />");
  TvelXMLNode* moved = target.AppendChild(source->TakeChild(source->Child(0)));
  // Reading again and then releasing the source leaves both where they are.
  source->SetText("<other>\"text\"</other>");
  // From here on nothing may depend on the source: the names, values and attributes of both nodes
  // must be held elsewhere or be kept alive by the nodes themselves.
  source.reset();
  std::string picture;
  gp::test::DumpNode(*detached, picture);
  EXPECT_EQ(picture, "r[a=1]='first'{c='x < y'}");
  EXPECT_EQ(Dump(target), "t,s='second'");
  // Edited after the move, put back in a tree, moved on again: each still whole.
  moved->SetValue("edited");
  // Adds to a node whose tree no longer exists, so the new child cannot draw on that tree's
  // memory.
  detached->Child(0)->AddChild("new", "n");
  TvelXMLNode* back = target.InsertChild(0, std::move(detached));
  auto third = std::make_unique<TvelXMLTree>();
  third->AppendChild(target.TakeChild(moved));
  EXPECT_EQ(back->Parent(), &target);
  EXPECT_EQ(Dump(target), "r[a=1]='first'{c='x < y'{new='n'}},t");
  EXPECT_EQ(Dump(*third), "s='edited'");
  EXPECT_EQ(third->GetText(), "<s>\r\n  \"edited\"\r\n</s>\r\n");
}

// Both numbers are positions among a, b, c, d before the move; order is the dump afterwards.
struct MoveCase {
  int node;
  int target;
  std::string order;
};

class XmlNodeMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(XmlNodeMove, WithinOneParent) {
  TvelXMLNode parent("p");
  for (const char* name : {"a", "b", "c", "d"}) parent.AddChild(name);
  TvelXMLNode* x = parent.Child(static_cast<std::size_t>(GetParam().node));
  EXPECT_EQ(x->MoveToPositionOf(parent.Child(static_cast<std::size_t>(GetParam().target))), x);
  EXPECT_EQ(Dump(parent), GetParam().order);
  EXPECT_EQ(x->Parent(), &parent);
}

// The node ends at the position the target had before the move, and those between shift by one.
// Moving 0 to 3 takes a out, leaving b, c, d, and puts it at 3: b, c, d, a. Moving a node onto
// itself succeeds and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Orders, XmlNodeMove,
    ::testing::Values(MoveCase{2, 1, "a,c,b,d"},  // directly after: ends up directly before
                      MoveCase{1, 2, "a,c,b,d"},  // directly before: ends up directly after
                      MoveCase{0, 3, "b,c,d,a"}, MoveCase{3, 0, "d,a,b,c"},
                      MoveCase{1, 1, "a,b,c,d"}));

TEST(XmlNodeMove, AcrossParentsAndRefusals) {
  TvelXMLTree tree;
  tree.SetText("<p><a /><b /></p><q><c /><d /></q>");
  TvelXMLNode* p = tree.Child(0);
  TvelXMLNode* q = tree.Child(1);
  TvelXMLNode* a = p->Child(0);
  // Across parents the node also takes the target's position: d was at 1 in q, so a goes there and
  // d moves to 2.
  EXPECT_EQ(a->MoveToPositionOf(q->Child(1)), a);
  EXPECT_EQ(Dump(tree), "p{b},q{c,a,d}");
  EXPECT_EQ(a->Parent(), q);

  // No parent on either side.
  TvelXMLNode loose("loose");
  // Every refusal returns null and leaves both sides as they were, which the last dump confirms;
  // its only difference is the inner element added on purpose.
  EXPECT_EQ(loose.MoveToPositionOf(a), nullptr);
  EXPECT_EQ(a->MoveToPositionOf(&loose), nullptr);
  EXPECT_EQ(a->MoveToPositionOf(nullptr), nullptr);
  // Into its own subtree: would cut it off the tree.
  TvelXMLNode* inner = q->Child(0)->AddChild("inner");
  EXPECT_EQ(q->MoveToPositionOf(inner), nullptr);
  // A parent that does not list the node.
  TvelXMLNode stray("stray", p);
  // The parent pointer alone does not qualify a node to be moved, since p has no entry to take
  // out.
  EXPECT_EQ(stray.MoveToPositionOf(a), nullptr);
  EXPECT_EQ(Dump(tree), "p{b},q{c{inner},a,d}");
}

TEST(XmlNode, CloneCopiesEverythingButParentAndCData) {
  TvelXMLTree tree;
  tree.SetText("<r x=\"1\"><a><![CDATA[TWFu]]><b y=\"2\" /></a>\"v\"<c /></r>");
  TvelXMLNode* source = tree.Child(0);
  // An integer next to the attribute read as text shows below that cloning keeps the type and does
  // not go through the text form.
  source->AddAttribute("n", 5);
  std::unique_ptr<TvelXMLNode> copy = CloneNode(*source);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(gp::test::Dump(tree), "r[x=1][n=5]='v'{a=C'TWFu'{b[y=2]},c}");
  TvelXMLNode holder("h");
  TvelXMLNode* held = holder.AppendChild(std::move(copy));
  EXPECT_EQ(Dump(holder), "r[x=1][n=5]='v'{a='TWFu'{b[y=2]},c}");
  EXPECT_TRUE(held->FindAttribute("n")->Value().IsInt());
  // Parents inside the copy point to nodes of the copy, not to the source.
  EXPECT_EQ(held->Child(0)->Child(0)->Parent(), held->Child(0));
  // The copy is independent of the source.
  held->Child(0)->SetValue("changed");
  EXPECT_EQ(source->Child(0)->Value(), "TWFu");
}

TEST(XmlNodeFunctions, GetOrAddReadWriteAttributeAndUpdateValue) {
  TvelXMLNode record("record");
  TvelXMLNode* proto = GetOrAddChild(record, "Proto");
  EXPECT_EQ(GetOrAddChild(record, "Proto"), proto);
  EXPECT_EQ(record.ChildCount(), 1u);
  EXPECT_EQ(proto->Value(), "");

  // The attribute does not exist yet, so the default is returned, type included.
  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), TSettingValue(-1));
  WriteAttribute(record, "ImageIndex", 3);
  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), TSettingValue(3));
  WriteAttribute(record, "ImageIndex", "4");
  // The second write replaced the first, integer by text, without adding an attribute.
  EXPECT_EQ(record.Attributes().size(), 1u);
  EXPECT_EQ(ReadAttribute(record, "ImageIndex", -1), TSettingValue("4"));

  EXPECT_TRUE(UpdateValue(*proto, "irc"));
  EXPECT_FALSE(UpdateValue(*proto, "irc"));
  EXPECT_TRUE(UpdateValue(*proto, "IRC"));
  EXPECT_TRUE(UpdateValue(*proto, 12));
  // The comparison is made on the text form, so the number 12 and the text 12 are equal and
  // nothing is reported as changed. Letter case does count, as irc and IRC show.
  EXPECT_FALSE(UpdateValue(*proto, "12"));
  EXPECT_EQ(proto->Value(), "12");
}

TEST(XmlNodeFunctions, AttributeFromMinusOneRoundTripsAsText) {
  TvelXMLTree tree;
  WriteAttribute(*tree.AddChild("record"), "ImageIndex", -1);
  EXPECT_EQ(tree.GetText(), "<record ImageIndex=\"-1\" />\r\n");
  TvelXMLTree read;
  read.SetText(tree.GetText());
  // The default is 0, not -1, so a failed lookup or conversion could not pass for the right
  // answer.
  const TSettingValue index = ReadAttribute(*read.Child(0), "ImageIndex", 0);
  EXPECT_TRUE(index.IsText());
  EXPECT_EQ(index.ToIntDef(0), -1);
}

}  // namespace
