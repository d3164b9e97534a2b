// The XML tree: the in-memory form of every data file, with the only reader and the only writer
// of its text form. The text form is not general XML; it is exactly what NodeText writes and what
// TvelXMLTree::SetText accepts. Text is 8-bit bytes, never converted.
#pragma once

#include <cstddef>
#include <memory>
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

namespace gp::detail {
class TreeReader;
}  // namespace gp::detail

class TvelXMLAttribute {
 public:
  TvelXMLAttribute(std::string name, TSettingValue value)
      : name_(std::move(name)), value_(std::move(value)) {}

  const std::string& Name() const { return name_; }
  // Kept in the type it was given; an attribute read from text holds text.
  const TSettingValue& Value() const { return value_; }
  void SetValue(TSettingValue value) { value_ = std::move(value); }

  // One blank, the name, ="<text form of the value>". Neither escaped nor checked.
  std::string AttributeText() const;

  // From a pool: a tree holds many small objects.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  std::string name_;
  TSettingValue value_;
};

class TvelXMLNode {
 public:
  using NodeList = std::vector<std::unique_ptr<TvelXMLNode>>;
  using AttributeList = std::vector<std::unique_ptr<TvelXMLAttribute>>;

  // Value is stored as its text form. The new node is not added to parent's Children.
  explicit TvelXMLNode(std::string name, TvelXMLNode* parent = nullptr,
                       const TSettingValue& value = {});
  // Releases the whole subtree; nesting of any depth is safe (no unbounded recursion).
  virtual ~TvelXMLNode();
  TvelXMLNode(const TvelXMLNode&) = delete;
  TvelXMLNode& operator=(const TvelXMLNode&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }
  bool CData() const { return cdata_; }
  TvelXMLNode* Parent() const { return parent_; }
  const NodeList& Children() const { return children_; }
  const AttributeList& Attributes() const { return attributes_; }
  std::size_t ChildCount() const { return children_.size(); }
  TvelXMLNode* Child(std::size_t index) const { return children_[index].get(); }

  void SetName(std::string name) { name_ = std::move(name); }
  // Value := text form of value; CData is left as it is.
  void SetValue(const TSettingValue& value);
  // Parent only; no list changes.
  void SetParent(TvelXMLNode* parent) { parent_ = parent; }
  void SetCData(bool cdata) { cdata_ = cdata; }

  // Lookups are exact and case-sensitive and take the first match; nullptr when none.
  TvelXMLNode* FindChild(std::string_view name) const;
  TvelXMLAttribute* FindAttribute(std::string_view name) const;

  // Appends a new child (never checks for an existing one of that name).
  TvelXMLNode* AddChild(std::string name, const TSettingValue& value = {});
  // Appends an attribute (never checks for an existing one of that name).
  TvelXMLAttribute* AddAttribute(std::string name, TSettingValue value);
  void DeleteChildren();
  void DeleteAttributes();
  // Removes the first attribute of that name; false when there is none.
  bool DeleteAttribute(std::string_view name);

  // Position of child in Children, or -1.
  int IndexOf(const TvelXMLNode* child) const;
  // Adopts node as the last child (its Parent becomes this node); returns it.
  TvelXMLNode* AppendChild(std::unique_ptr<TvelXMLNode> node);
  // Adopts node at index (clamped to 0..ChildCount()); returns it.
  TvelXMLNode* InsertChild(std::size_t index, std::unique_ptr<TvelXMLNode> node);
  // Removes child from Children and hands it over with Parent cleared; nullptr when child is not
  // one of this node's children.
  std::unique_ptr<TvelXMLNode> TakeChild(TvelXMLNode* child);
  // Removes every child and hands them all over, in order, with Parent cleared.
  NodeList TakeChildren();
  // Removes child and releases it with its subtree; false when it is not a child of this node.
  bool DeleteChild(TvelXMLNode* child);

  // Moves this node to the position of target in target's parent (within one parent this swaps
  // two neighbours in either direction). Returns this node, or nullptr when nothing moved: either
  // has no parent, or target's parent lies inside this node's own subtree.
  TvelXMLNode* MoveToPositionOf(TvelXMLNode* target);

  // The text form of this node and its subtree at the given indent level (2 blanks per level).
  std::string NodeText(int level = 0) const;
  // Same, appended to out.
  void AppendNodeText(std::string& out, int level = 0) const;

  // Nodes come from a pool: a tree holds many small objects. Derived classes of another size
  // use the general heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  friend class TvelXMLTree;
  friend class gp::detail::TreeReader;
  // For the reader: a name, a parent, nothing else.
  struct ReadTag {};
  TvelXMLNode(ReadTag, std::string_view name, TvelXMLNode* parent) : name_(name), parent_(parent) {}
  std::string name_;
  std::string value_;
  NodeList children_;
  AttributeList attributes_;
  TvelXMLNode* parent_ = nullptr;
  bool cdata_ = false;
};

// A deep copy with no parent; CData is false on every copied node whatever the source's.
std::unique_ptr<TvelXMLNode> CloneNode(const TvelXMLNode& source);

// The document: its root node's children are the top-level elements. The root's own name, value
// and attributes are never part of the text form.
class TvelXMLTree : public TvelXMLNode {
 public:
  explicit TvelXMLTree(std::string name = "root", TvelXMLNode* parent = nullptr,
                       const TSettingValue& value = {});

  // NodeText at level 0 of each top-level element, concatenated.
  std::string GetText() const;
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
  // Writes GetText to the file through a temporary file in the same folder that replaces the
  // file only once it is complete: on failure the file is untouched. Throws gp::FileCreateError.
  void SaveToFile(const std::string& fileName) const;

 private:
  // The length of the text read last: what the text written back will mostly measure.
  std::size_t textSizeHint_ = 0;
  gp::TextDamage readDamage_;
};
