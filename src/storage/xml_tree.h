// The XML tree: the in-memory form of every data file, with the only reader and the only writer
// of its text form. The text form is not general XML; it is exactly what NodeText writes and what
// XmlTree::SetText accepts. Text is 8-bit bytes, never converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/setting_value.h"

namespace gp {

// The deepest nesting the reader takes: a top-level element is level 1. Packages nest three
// levels and the settings file two; the writer indents two blanks a level, so a text of many
// thousand levels would be written back hundreds of times its size.
inline constexpr int kMaxNestingDepth = 256;

// What the lenient reader met that a file written by this program never holds. The tree is read
// all the same; callers decide whether to tell the user.
struct TextDamage {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Offset of the first NUL byte, where reading stopped; kNone when the text holds none.
  std::size_t nulOffset = kNone;
  // The names of the elements still open at the end of the text, outermost first.
  std::vector<std::string> unclosed;

  bool Any() const { return nulOffset != kNone || !unclosed.empty(); }
};

}  // namespace gp

namespace gp {
class ChunkedSink;
}  // namespace gp

namespace gp::detail {
class TreeReader;
class TreeArena;
}  // namespace gp::detail

class XmlNode;

// Nodes and attributes live in their tree's arena (storage/tree_arena.h): names and values are
// views into the text read or into copies the arena keeps, valid while the node is.
class XmlAttribute {
 public:
  std::string_view Name() const { return {name_, nameSize_}; }
  // Kept in the type it was given; an attribute read from text holds text.
  SettingValue Value() const;
  void SetValue(const SettingValue& value);

  // The text form of the value: a view of the text kept, or of scratch, which then holds it.
  std::string_view ValueText(std::string& scratch) const;
  // One blank, the name, ="<text form of the value>". Neither escaped nor checked.
  std::string AttributeText() const;

 private:
  friend class XmlNode;
  friend class gp::detail::TreeReader;
  XmlAttribute(XmlNode& owner, std::string_view name) : owner_(&owner) {
    name_ = name.data();
    nameSize_ = static_cast<std::uint32_t>(name.size());
  }
  std::string_view TextView() const { return {text_, textSize_}; }

  XmlNode* owner_;
  const char* name_ = nullptr;
  const char* text_ = nullptr;
  std::uint32_t nameSize_ = 0;
  std::uint32_t textSize_ = 0;
  std::int32_t int_ = 0;
  SettingValue::Kind kind_ = SettingValue::Kind::Text;
};

class XmlNode {
 public:
  // A detached subtree: it keeps the memory of its nodes alive until it is placed in a tree or
  // destroyed.
  using NodeList = std::vector<std::unique_ptr<XmlNode>>;
  // A const node hands out its children and attributes for reading only, so that read-only
  // access to a tree is read-only all the way down.
  using ChildList = std::span<XmlNode* const>;
  using ConstChildList = std::span<const XmlNode* const>;
  using AttributeList = std::span<XmlAttribute* const>;
  using ConstAttributeList = std::span<const XmlAttribute* const>;

  // A node of its own, with an arena of its own. Value is stored as its text form. The new node
  // is not added to parent's Children.
  explicit XmlNode(std::string_view name, XmlNode* parent = nullptr,
                   const SettingValue& value = {});
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  std::string_view Name() const { return {name_, nameSize_}; }
  std::string_view Value() const { return {value_, valueSize_}; }
  bool CData() const { return flags_ & kCData; }
  XmlNode* Parent() { return parent_; }
  const XmlNode* Parent() const { return parent_; }
  ChildList Children() { return {children_, childCount_}; }
  ConstChildList Children() const;
  AttributeList Attributes() { return {attributes_, attributeCount_}; }
  ConstAttributeList Attributes() const;
  std::size_t ChildCount() const { return childCount_; }
  XmlNode* Child(std::size_t index) { return children_[index]; }
  const XmlNode* Child(std::size_t index) const { return children_[index]; }

  void SetName(std::string_view name);
  // Value := text form of value; CData is left as it is.
  void SetValue(const SettingValue& value);
  // Parent only; no list changes.
  void SetParent(XmlNode* parent) { parent_ = parent; }
  void SetCData(bool cdata) {
    if (cdata)
      flags_ |= kCData;
    else
      flags_ &= ~std::uint32_t{kCData};
  }

  // Lookups are exact and case-sensitive and take the first match; nullptr when none.
  XmlNode* FindChild(std::string_view name);
  const XmlNode* FindChild(std::string_view name) const;
  XmlAttribute* FindAttribute(std::string_view name);
  const XmlAttribute* FindAttribute(std::string_view name) const;

  // Appends a new child (never checks for an existing one of that name).
  XmlNode* AddChild(std::string_view name, const SettingValue& value = {});
  // Appends an attribute (never checks for an existing one of that name).
  XmlAttribute* AddAttribute(std::string_view name, const SettingValue& value);
  // Unlinks; the memory goes with the tree's.
  void DeleteChildren();
  void DeleteAttributes();
  // Removes the first attribute of that name; false when there is none.
  bool DeleteAttribute(std::string_view name);

  // Position of child in Children, or -1.
  int IndexOf(const XmlNode* child) const;
  // Adopts node as the last child (its Parent becomes this node); returns it.
  XmlNode* AppendChild(std::unique_ptr<XmlNode> node);
  // Adopts node at index (clamped to 0..ChildCount()); returns it. A node from another tree
  // stays where it is in memory: the two trees' memory is released together from then on.
  XmlNode* InsertChild(std::size_t index, std::unique_ptr<XmlNode> node);
  // Removes child from Children and hands it over with Parent cleared; nullptr when child is not
  // one of this node's children.
  std::unique_ptr<XmlNode> TakeChild(const XmlNode* child);
  // Removes every child and hands them all over, in order, with Parent cleared.
  NodeList TakeChildren();
  // Removes child with its subtree; false when it is not a child of this node.
  bool DeleteChild(const XmlNode* child);

  // Moves this node to the position of target in target's parent (within one parent this swaps
  // two neighbours in either direction). Returns this node, or nullptr when nothing moved: either
  // has no parent, or target's parent lies inside this node's own subtree.
  XmlNode* MoveToPositionOf(XmlNode* target);

  // The text form of this node and its subtree at the given indent level (2 blanks per level).
  std::string NodeText(int level = 0) const;
  // Same, appended to out.
  void AppendNodeText(std::string& out, int level = 0) const;

  // A node of its own is freed as usual. A node in an arena (any node of a tree, a detached
  // subtree) stays in its arena: deleting it drops the count its handle held.
  static void operator delete(XmlNode* node, std::destroying_delete_t) noexcept;

 protected:
  gp::detail::TreeArena& Arena() const;
  // A new arena for this node, the old one released: every node it held is gone.
  void ResetArena();
  // For the tree: deleting through a node pointer then destroys the whole tree object.
  void MarkAsTree() { flags_ |= kTree; }

 private:
  friend class XmlAttribute;
  enum Flag : std::uint32_t {
    kCData = 1,
    // Lives in an arena (or was adopted by one): never destroyed on its own.
    kInArena = 2,
    // A node of its own: holds one count on its arena.
    kHoldsArena = 4,
    // The value is a block of its own that a new value gives back.
    kLargeValue = 8,
    kTree = 16,
  };
  friend class gp::detail::TreeReader;

  // For the arena: a name, a parent, nothing else.
  struct ArenaTag {};
  XmlNode(ArenaTag, gp::detail::TreeArena* arena, std::string_view name, XmlNode* parent)
      : name_(name.data()),
        nameSize_(static_cast<std::uint32_t>(name.size())),
        parent_(parent),
        arena_(arena),
        flags_(kInArena) {}
  static XmlNode* NewInArena(gp::detail::TreeArena& arena, std::string_view name, XmlNode* parent);
  void PushChild(XmlNode* child);
  void PushAttribute(XmlAttribute* attribute);
  void SetValueView(std::string_view text);
  // Places node's memory under this node's arena and returns the node, ready to be linked.
  XmlNode* Adopt(std::unique_ptr<XmlNode> node);

  const char* name_ = nullptr;
  const char* value_ = nullptr;
  std::uint32_t nameSize_ = 0;
  std::uint32_t valueSize_ = 0;
  XmlNode* parent_ = nullptr;
  XmlNode** children_ = nullptr;
  XmlAttribute** attributes_ = nullptr;
  gp::detail::TreeArena* arena_ = nullptr;
  std::uint32_t childCount_ = 0;
  std::uint32_t childCapacity_ = 0;
  std::uint32_t attributeCount_ = 0;
  std::uint32_t flags_ = 0;
};

// A deep copy with no parent, a node of its own; CData is false on every copied node whatever
// the source's.
std::unique_ptr<XmlNode> CloneNode(const XmlNode& source);

// The document: its root node's children are the top-level elements. The root's own name, value
// and attributes are never part of the text form.
class XmlTree : public XmlNode {
 public:
  explicit XmlTree(std::string_view name = "root", XmlNode* parent = nullptr,
                   const SettingValue& value = {});
  // A tree is an object of its own, created and freed as usual (only deleting it through a node
  // pointer goes through the node's delete).
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) noexcept { ::operator delete(p); }

  // NodeText at level 0 of each top-level element, concatenated, in a string reserved for it.
  std::string GetText() const;
  // The same text into out, piece by piece (out.Finish is left to the caller).
  void WriteText(gp::ChunkedSink& out) const;
  // Replaces the whole tree by the one read from text; the root is renamed "root". Throws
  // gp::ListIndexError ("List index out of bounds (0)") when the text holds no token and
  // gp::NestingTooDeepError when elements nest deeper than gp::kMaxNestingDepth, both leaving no
  // top-level elements. Any other input is accepted and read in linear time.
  void SetText(std::string_view text);
  // Clears the tree, reads the whole file and continues as SetText. Throws gp::FileOpenError, and
  // SetText's errors (the nesting error naming the file).
  void LoadFromFile(const std::string& fileName);
  // What the last SetText or LoadFromFile met beyond the text form (see gp::TextDamage).
  const gp::TextDamage& ReadDamage() const { return readDamage_; }
  // Writes GetText to the file in one call through a temporary file in the same folder that
  // replaces the file only once it is complete: on failure the file is untouched. Throws
  // gp::FileCreateError.
  void SaveToFile(const std::string& fileName) const;

 private:
  // Reads the text in bytes[0, size), which the tree keeps.
  void Read(std::unique_ptr<char[]> bytes, std::size_t size);
  gp::TextDamage readDamage_;
};
