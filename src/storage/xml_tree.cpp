#include "storage/xml_tree.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>  // FindCDataStop
#endif

#include "platform/system/system.h"
#include "storage/chunked_sink.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "storage/tree_arena.h"

namespace {

constexpr char kCrLf[] = "\r\n";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool HasLineBreak(std::string_view s) {
  return std::memchr(s.data(), '\r', s.size()) || std::memchr(s.data(), '\n', s.size());
}

// Every line break (CR LF, a lone CR, a lone LF) as CR LF: the form every value has after reading.
std::string NormalizeBreaks(std::string_view s) {
  if (!HasLineBreak(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      out.append(kCrLf, 2);
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.append(kCrLf, 2);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Every line break and every tab as one blank, then trimmed: tag texts and the text at the end.
std::string Clean(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      out.push_back(' ');
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n' || c == '\t') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  const std::string_view trimmed = Trim(out);
  if (trimmed.size() == out.size()) return out;
  return std::string(trimmed);
}

// Where a text token's decoding has something to do: the starts of the four replacements and
// the double quote.
struct DecodeStops {
  bool stop[256] = {};
  constexpr DecodeStops() {
    for (const char c : {'\\', '&', '"'}) stop[static_cast<unsigned char>(c)] = true;
  }
};
constexpr DecodeStops kDecodeStops;

// A text token's value: first the four replacements ("\\bl " and "&lt;" by "<", "&gt;" and
// "\\ab " by ">"), then, when the text begins with a double quote, the text up to the first quote
// that is not doubled, doubled quotes made single; anything after that quote is ignored. Without
// such a quote the value runs to the end; "" is empty. The replacement patterns cannot overlap
// one another and hold no quote, so one pass from left to right gives the same as the steps one
// after the other. The value is never longer than the text, so it is written over the text's own
// bytes, behind the reading position; until something shrinks, each byte stays where it is.
std::string_view DecodeTextInPlace(char* s, std::size_t n) {
  const bool quoted = n != 0 && s[0] == '"';
  std::size_t i = quoted ? 1 : 0;
  char* const value = s + i;
  std::size_t w = i;
  while (i < n) {
    const char c = s[i];
    if (!kDecodeStops.stop[static_cast<unsigned char>(c)]) {
      s[w++] = c;
      ++i;
      continue;
    }
    const std::string_view rest(s + i, n - i);
    char replacement = c;
    std::size_t length = 1;
    if (rest.starts_with("\\bl ") || rest.starts_with("&lt;")) {
      replacement = '<';
      length = 4;
    } else if (rest.starts_with("\\ab ") || rest.starts_with("&gt;")) {
      replacement = '>';
      length = 4;
    } else if (c == '"' && quoted) {
      if (i + 1 == n || s[i + 1] != '"') break;
      length = 2;
    }
    s[w++] = replacement;
    i += length;
  }
  return {value, static_cast<std::size_t>(s + w - value)};
}

bool StartsWithCDataNoCase(std::string_view s) {
  static constexpr std::string_view kOpen = "<![CDATA[";
  if (s.size() < kOpen.size()) return false;
  for (std::size_t i = 0; i < kOpen.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kOpen[i]) return false;
  }
  return true;
}

// Characters the writer must escape or double inside a quoted value.
struct SpecialTable {
  bool special[256] = {};
  constexpr SpecialTable() {
    special[static_cast<unsigned char>('&')] = true;
    special[static_cast<unsigned char>('<')] = true;
    special[static_cast<unsigned char>('>')] = true;
    special[static_cast<unsigned char>('"')] = true;
  }
};
constexpr SpecialTable kSpecial;

// The first character at or after p that the writer must escape or double, or end: a value is
// copied in runs between such characters, and most values hold none.
const char* FindSpecial(const char* p, const char* end) {
  while (p < end && !kSpecial.special[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Escaping ("&lt;" -> "&LT;", "&gt;" -> "&GT;", "<" -> "&lt;", ">" -> "&gt;", in that order) and
// quoting with doubled quotes, in one pass: the patterns cannot overlap.
template <typename Out>
void AppendQuotedValue(Out& out, std::string_view v) {
  out.push_back('"');
  const char* p = v.data();
  const char* end = p + v.size();
  while (p < end) {
    const char* run = p;
    p = FindSpecial(p, end);
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    switch (*p) {
      case '&':
        if (rest.starts_with("&lt;")) {
          out.append("&LT;");
          p += 4;
        } else if (rest.starts_with("&gt;")) {
          out.append("&GT;");
          p += 4;
        } else {
          out.push_back('&');
          ++p;
        }
        break;
      case '<':
        out.append("&lt;");
        ++p;
        break;
      case '>':
        out.append("&gt;");
        ++p;
        break;
      default:  // '"'
        out.append("\"\"");
        ++p;
        break;
    }
  }
  out.push_back('"');
}

template <typename Out>
void AppendIndent(Out& out, int level) {
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The reader takes every name it makes back from a tag that holds the name and a few blanks,
// but a name written plainly after "<" is not always such a tag. These are the spellings for the
// names that are not; every name an ordinary file holds is written as it stands.

// A name starting with "/" would make a closing tag, one starting like a CDATA section would
// start one: a blank after the "<" keeps both names (the reader trims it off again).
bool NeedsBlankBefore(std::string_view name) {
  if (name.starts_with('/')) return true;
  static constexpr std::string_view kAfterLess = "![CDATA[";
  if (name.size() < kAfterLess.size() || name[0] != '!') return false;
  for (std::size_t i = 1; i < kAfterLess.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kAfterLess[i]) return false;
  }
  return true;
}

// What goes between the name and the ">" of an opening tag without attributes. A tag ending in
// "/" is an empty-element tag, so a name ending in one gets a blank behind it; the reader trims
// control characters off the end of a tag, so a name ending in one gets a blank and a "/" that
// reads as nothing; a tag of blanks only gives the empty name.
std::string_view OpeningTagTail(std::string_view name) {
  if (name.empty()) return " ";
  if (IsBlankOrControl(name.back())) return " / ";
  if (name.back() == '/') return " ";
  return {};
}

// "]]>" would end the section early; with a line break inside it, which the reader drops from
// CDATA content, it reads back as "]]>".
template <typename Out>
void AppendCDataValue(Out& out, std::string_view v) {
  out.append("<![CDATA[");
  for (std::size_t at = v.find("]]>"); at != std::string_view::npos; at = v.find("]]>")) {
    out.append(v.substr(0, at + 2));
    out.append(kCrLf, 2);
    v.remove_prefix(at + 2);
  }
  out.append(v);
  out.append("]]>");
}

// Takes what the writer appends and keeps only its length: the size of a text before it is made.
// Values count as they stand, without the few bytes escapes add, so that measuring does not read
// every value twice; the slack the writer reserves covers those.
struct SizeEstimate {
  std::size_t size = 0;
  void push_back(char) { ++size; }
  void append(const char* s) { size += std::strlen(s); }
  void append(const char*, std::size_t n) { size += n; }
  void append(std::string_view s) { size += s.size(); }
  void append(std::size_t n, char) { size += n; }
  std::size_t WithSlack() const { return size + size / 32 + 256; }
};

void AppendQuotedValue(SizeEstimate& out, std::string_view v) { out.size += v.size() + 2; }
void AppendCDataValue(SizeEstimate& out, std::string_view v) { out.size += v.size() + 12; }

// Writes the start of a node; true when it has a body (value or children) and needs a closing tag.
template <typename Out>
bool AppendOpening(Out& out, const XmlNode& node, int level) {
  const std::string_view name = node.Name();
  std::string number;
  AppendIndent(out, level);
  out.push_back('<');
  if (NeedsBlankBefore(name)) out.push_back(' ');
  out.append(name);
  for (const XmlAttribute* attribute : node.Attributes()) {
    out.push_back(' ');
    out.append(attribute->Name());
    out.append("=\"");
    out.append(attribute->ValueText(number));
    out.push_back('"');
  }
  // "< />" would read as an element named "/": an element without a name is always opened and
  // closed, "< >" and "</>".
  if (node.Children().empty() && node.Value().empty() && !name.empty()) {
    out.append(" />\r\n");
    return false;
  }
  if (node.Attributes().empty()) out.append(OpeningTagTail(name));
  out.append(">\r\n");
  if (!node.Value().empty()) {
    AppendIndent(out, level + 1);
    if (node.CData())
      AppendCDataValue(out, node.Value());
    else
      AppendQuotedValue(out, node.Value());
    out.append(kCrLf, 2);
  }
  return true;
}

template <typename Out>
void AppendClosing(Out& out, const XmlNode& node, int level) {
  AppendIndent(out, level);
  out.append("</");
  out.append(node.Name());
  out.append(">\r\n");
}

}  // namespace

// --- XmlAttribute -------------------------------------------------------------------------

using gp::detail::TreeArena;

SettingValue XmlAttribute::Value() const {
  switch (kind_) {
    case SettingValue::Kind::Empty:
      return {};
    case SettingValue::Kind::Int:
      return SettingValue(int_);
    case SettingValue::Kind::Bool:
      return SettingValue(int_ != 0);
    case SettingValue::Kind::Text:
      break;
  }
  return SettingValue(TextView());
}

void XmlAttribute::SetValue(const SettingValue& value) {
  kind_ = value.GetKind();
  int_ = value.IsBool() ? value.AsBool() : value.AsInt();
  const std::string_view text =
      value.IsText() ? std::string_view(value.AsText()) : std::string_view();
  const std::string_view kept = owner_->Arena().Keep(text);
  text_ = kept.data();
  textSize_ = static_cast<std::uint32_t>(kept.size());
}

std::string_view XmlAttribute::ValueText(std::string& scratch) const {
  if (kind_ == SettingValue::Kind::Text) return TextView();
  scratch = Value().Text();
  return scratch;
}

std::string XmlAttribute::AttributeText() const {
  std::string scratch;
  std::string text = " ";
  text.append(Name());
  text.append("=\"");
  text.append(ValueText(scratch));
  text.push_back('"');
  return text;
}

// --- XmlNode ------------------------------------------------------------------------------

XmlNode::XmlNode(std::string_view name, XmlNode* parent, const SettingValue& value)
    : parent_(parent), arena_(TreeArena::Create()), flags_(kHoldsArena) {
  SetName(name);
  SetValue(value);
}

XmlNode::~XmlNode() {
  if (flags_ & kHoldsArena) TreeArena::Release(arena_);
}

void XmlNode::operator delete(XmlNode* node, std::destroying_delete_t) noexcept {
  if (node->flags_ & kInArena) {
    // A handle to a detached subtree: its memory goes with its arena.
    TreeArena::Release(node->arena_);
    return;
  }
  if (node->flags_ & kTree) {
    XmlTree* tree = static_cast<XmlTree*>(node);
    tree->~XmlTree();
    ::operator delete(tree);
    return;
  }
  node->~XmlNode();
  ::operator delete(node);
}

TreeArena& XmlNode::Arena() const { return *TreeArena::Group(arena_); }

void XmlNode::ResetArena() {
  TreeArena* old = arena_;
  arena_ = TreeArena::Create();
  children_ = nullptr;
  childCount_ = childCapacity_ = 0;
  attributes_ = nullptr;
  attributeCount_ = 0;
  name_ = value_ = nullptr;
  nameSize_ = valueSize_ = 0;
  flags_ &= ~std::uint32_t{kLargeValue};
  TreeArena::Release(old);
}

XmlNode* XmlNode::NewInArena(TreeArena& arena, std::string_view name, XmlNode* parent) {
  return ::new (arena.Allocate(sizeof(XmlNode))) XmlNode(ArenaTag{}, &arena, name, parent);
}

namespace {
// A larger array of pointers in the arena, the first count copied over. The old one is left to
// the arena unless it is large enough to give back.
template <typename T>
T** Grow(TreeArena& arena, T** items, std::size_t count, std::size_t oldCapacity,
         std::size_t newCapacity) {
  const std::size_t bytes = newCapacity * sizeof(T*);
  T** grown = reinterpret_cast<T**>(bytes > TreeArena::kLargeBytes ? arena.AllocateLarge(bytes)
                                                                   : arena.Allocate(bytes));
  if (count) std::memcpy(grown, items, count * sizeof(T*));
  if (oldCapacity * sizeof(T*) > TreeArena::kLargeBytes)
    TreeArena::FreeLarge(reinterpret_cast<char*>(items));
  return grown;
}

// Attribute arrays hold no capacity of their own: 2, 4, 8 ... by their count.
std::size_t AttributeCapacity(std::size_t count) {
  return count == 0 ? 0 : std::max<std::size_t>(2, std::bit_ceil(count));
}
}  // namespace

void XmlNode::PushChild(XmlNode* child) {
  if (childCount_ == childCapacity_) {
    const std::size_t capacity = childCapacity_ == 0 ? 4 : std::size_t{childCapacity_} * 2;
    children_ = Grow(Arena(), children_, childCount_, childCapacity_, capacity);
    childCapacity_ = static_cast<std::uint32_t>(capacity);
  }
  children_[childCount_++] = child;
}

void XmlNode::PushAttribute(XmlAttribute* attribute) {
  const std::size_t capacity = AttributeCapacity(attributeCount_);
  if (attributeCount_ == capacity)
    attributes_ = Grow(Arena(), attributes_, attributeCount_, capacity,
                       AttributeCapacity(attributeCount_ + 1u));
  attributes_[attributeCount_++] = attribute;
}

void XmlNode::SetName(std::string_view name) {
  const std::string_view kept = Arena().Keep(name);
  name_ = kept.data();
  nameSize_ = static_cast<std::uint32_t>(kept.size());
}

void XmlNode::SetValueView(std::string_view text) {
  value_ = text.data();
  valueSize_ = static_cast<std::uint32_t>(text.size());
}

void XmlNode::SetValue(const SettingValue& value) {
  std::string formatted;
  std::string_view text;
  if (value.IsText()) {
    text = value.AsText();
  } else {
    formatted = value.Text();
    text = formatted;
  }
  if (text == Value()) return;
  // Images and strips are replaced by new ones as the user edits: those blocks are given back.
  char* old = (flags_ & kLargeValue) ? const_cast<char*>(value_) : nullptr;
  if (text.size() > TreeArena::kLargeBytes) {
    char* block = Arena().AllocateLarge(text.size());
    std::memcpy(block, text.data(), text.size());
    SetValueView({block, text.size()});
    flags_ |= kLargeValue;
  } else {
    SetValueView(Arena().Keep(text));
    flags_ &= ~std::uint32_t{kLargeValue};
  }
  if (old) TreeArena::FreeLarge(old);
}

XmlNode::ConstChildList XmlNode::Children() const {
  const XmlNode* const* children = children_;
  return {children, childCount_};
}

XmlNode::ConstAttributeList XmlNode::Attributes() const {
  const XmlAttribute* const* attributes = attributes_;
  return {attributes, attributeCount_};
}

namespace {

// One search for both overloads of each lookup: the node's constness decides what the match may
// do.
template <typename Item, typename List>
Item* FindNamed(List items, std::string_view name) {
  for (Item* item : items)
    if (item->Name() == name) return item;
  return nullptr;
}

}  // namespace

XmlNode* XmlNode::FindChild(std::string_view name) { return FindNamed<XmlNode>(Children(), name); }

const XmlNode* XmlNode::FindChild(std::string_view name) const {
  return FindNamed<const XmlNode>(Children(), name);
}

XmlAttribute* XmlNode::FindAttribute(std::string_view name) {
  return FindNamed<XmlAttribute>(Attributes(), name);
}

const XmlAttribute* XmlNode::FindAttribute(std::string_view name) const {
  return FindNamed<const XmlAttribute>(Attributes(), name);
}

XmlNode* XmlNode::AddChild(std::string_view name, const SettingValue& value) {
  TreeArena& arena = Arena();
  XmlNode* child = NewInArena(arena, arena.Keep(name), this);
  child->SetValue(value);
  PushChild(child);
  return child;
}

XmlAttribute* XmlNode::AddAttribute(std::string_view name, const SettingValue& value) {
  TreeArena& arena = Arena();
  auto* attribute =
      new (arena.Allocate(sizeof(XmlAttribute))) XmlAttribute(*this, arena.Keep(name));
  attribute->SetValue(value);
  PushAttribute(attribute);
  return attribute;
}

void XmlNode::DeleteChildren() { childCount_ = 0; }

void XmlNode::DeleteAttributes() {
  // The array's capacity follows from its count: with no count, no array.
  attributes_ = nullptr;
  attributeCount_ = 0;
}

bool XmlNode::DeleteAttribute(std::string_view name) {
  for (std::uint32_t i = 0; i < attributeCount_; ++i) {
    if (attributes_[i]->Name() != name) continue;
    std::memmove(attributes_ + i, attributes_ + i + 1,
                 (attributeCount_ - i - 1) * sizeof(XmlAttribute*));
    --attributeCount_;
    return true;
  }
  return false;
}

int XmlNode::IndexOf(const XmlNode* child) const {
  for (std::uint32_t i = 0; i < childCount_; ++i)
    if (children_[i] == child) return static_cast<int>(i);
  return -1;
}

XmlNode* XmlNode::AppendChild(std::unique_ptr<XmlNode> node) {
  return InsertChild(childCount_, std::move(node));
}

XmlNode* XmlNode::Adopt(std::unique_ptr<XmlNode> node) {
  XmlNode* n = node.release();
  TreeArena::Join(arena_, n->arena_);
  if (n->flags_ & kInArena) {
    // The handle's count: the joined group is held by this node's tree from now on.
    TreeArena::Release(n->arena_);
  } else {
    // A node of its own becomes one of the group's: its count and its memory go to the group.
    Arena().KeepHeapBlock(n);
    n->flags_ = (n->flags_ & ~std::uint32_t{kHoldsArena}) | kInArena;
    TreeArena::Release(n->arena_);
  }
  return n;
}

XmlNode* XmlNode::InsertChild(std::size_t index, std::unique_ptr<XmlNode> node) {
  if (!node) return nullptr;
  XmlNode* n = Adopt(std::move(node));
  n->parent_ = this;
  PushChild(n);
  index = std::min<std::size_t>(index, childCount_ - 1u);
  std::memmove(children_ + index + 1, children_ + index,
               (childCount_ - 1u - index) * sizeof(XmlNode*));
  children_[index] = n;
  return n;
}

std::unique_ptr<XmlNode> XmlNode::TakeChild(const XmlNode* which) {
  const int i = IndexOf(which);
  if (i < 0) return nullptr;
  const auto at = static_cast<std::size_t>(i);
  // The child as this node holds it, writable: a node that may change its children may hand
  // them over.
  XmlNode* child = children_[at];
  std::memmove(children_ + at, children_ + at + 1, (childCount_ - at - 1) * sizeof(XmlNode*));
  --childCount_;
  child->parent_ = nullptr;
  TreeArena::Retain(child->arena_);
  return std::unique_ptr<XmlNode>(child);
}

XmlNode::NodeList XmlNode::TakeChildren() {
  NodeList taken;
  taken.reserve(childCount_);
  for (XmlNode* child : Children()) {
    child->parent_ = nullptr;
    TreeArena::Retain(child->arena_);
    taken.emplace_back(child);
  }
  childCount_ = 0;
  return taken;
}

bool XmlNode::DeleteChild(const XmlNode* child) { return TakeChild(child) != nullptr; }

XmlNode* XmlNode::MoveToPositionOf(XmlNode* target) {
  if (!target || !target->parent_ || !parent_) return nullptr;
  XmlNode* targetParent = target->parent_;
  // Moving a node below itself would cut its subtree off the tree.
  for (const XmlNode* n = targetParent; n; n = n->parent_)
    if (n == this) return nullptr;
  const int i = parent_->IndexOf(this);
  const int j = targetParent->IndexOf(target);
  if (i < 0 || j < 0) return nullptr;
  std::unique_ptr<XmlNode> self = parent_->TakeChild(this);
  targetParent->InsertChild(static_cast<std::size_t>(j), std::move(self));
  return this;
}

namespace {

// An explicit stack instead of recursion: files can nest as deep as they like.
template <typename Out>
void WriteNode(Out& out, const XmlNode& top, int level) {
  struct Frame {
    const XmlNode* node;
    std::size_t next;
  };
  if (!AppendOpening(out, top, level)) return;
  std::vector<Frame> stack;
  stack.push_back({&top, 0});
  while (!stack.empty()) {
    const int depth = level + static_cast<int>(stack.size()) - 1;
    Frame& frame = stack.back();
    if (frame.next < frame.node->ChildCount()) {
      const XmlNode* child = frame.node->Child(frame.next++);
      if (AppendOpening(out, *child, depth + 1)) stack.push_back({child, 0});
    } else {
      AppendClosing(out, *frame.node, depth);
      stack.pop_back();
    }
  }
}

}  // namespace

void XmlNode::AppendNodeText(std::string& out, int level) const { WriteNode(out, *this, level); }

std::string XmlNode::NodeText(int level) const {
  SizeEstimate size;
  WriteNode(size, *this, level);
  std::string out;
  out.reserve(size.WithSlack());
  WriteNode(out, *this, level);
  return out;
}

std::unique_ptr<XmlNode> CloneNode(const XmlNode& source) {
  auto copyShallow = [](const XmlNode& from, XmlNode& to) {
    for (const auto& attribute : from.Attributes())
      to.AddAttribute(attribute->Name(), attribute->Value());
  };
  auto root = std::make_unique<XmlNode>(source.Name(), nullptr, source.Value());
  copyShallow(source, *root);
  std::vector<std::pair<const XmlNode*, XmlNode*>> pending{{&source, root.get()}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    for (const auto& child : from->Children()) {
      XmlNode* copy = to->AddChild(child->Name(), child->Value());
      copyShallow(*child, *copy);
      pending.emplace_back(child, copy);
    }
  }
  return root;
}

// --- XmlTree ------------------------------------------------------------------------------

XmlTree::XmlTree(std::string_view name, XmlNode* parent, const SettingValue& value)
    : XmlNode(name, parent, value) {
  MarkAsTree();
}

std::string XmlTree::GetText() const {
  // Measured first, then written into one allocation of that size: a package's text is tens of
  // megabytes, which a growing string would copy over and over.
  SizeEstimate size;
  for (const XmlNode* child : Children()) WriteNode(size, *child, 0);
  std::string out;
  out.reserve(size.WithSlack());
  // Every byte of it is written once, straight after: its first touch is most of what a save
  // costs beyond the writing itself, and large pages take it in far fewer faults (a resave of
  // 20,000 records takes 0.035 s of processor time with the advice, 0.042 s without; 80,000
  // records 0.126 s against 0.156 s).
  if (out.capacity() >= gp::sys::kLargePagesWorthBytes)
    gp::sys::AdviseLargePages(out.data(), out.capacity());
  for (const XmlNode* child : Children()) WriteNode(out, *child, 0);
  return out;
}

void XmlTree::WriteText(gp::ChunkedSink& out) const {
  for (const XmlNode* child : Children()) WriteNode(out, *child, 0);
}

namespace gp::detail {

// Builds the tree while the text is scanned once; no token list is kept. Line breaks are not
// rewritten up front: each token treats them the way the CR LF form of the text would, which is
// all that reading depends on. Names and values are views into the text, which the tree's arena
// owns; a token that needs decoding is decoded over its own bytes (the result is never longer),
// except where lone line breaks become CR LF, which the arena then keeps.
class TreeReader {
 public:
  TreeReader(XmlNode& root, TreeArena& arena, TextDamage& damage)
      : root_(root), current_(&root), arena_(arena), damage_(damage) {}

  // Reads the text in place. The number of tokens read. Throws gp::NestingTooDeepError.
  long Read(char* text, std::size_t size);

 private:
  std::string_view CleanTag(std::string_view raw);
  XmlNode* NewChild(std::string_view tag);
  void Text(std::string_view trimmed, bool atEnd);
  void CData(std::string_view content, bool clean);
  // scratch_ over the token's own bytes when it fits, else into the arena.
  std::string_view PutBack(std::string_view token);

  void NoteUnclosed();

  XmlNode& root_;
  XmlNode* current_;
  TreeArena& arena_;
  // The level of current_: 0 for the root.
  int depth_ = 0;
  TextDamage& damage_;
  long tokens_ = 0;
  std::string scratch_;
};

namespace {

struct CharClass {
  bool lineOrTab[256] = {};
  constexpr CharClass() {
    for (const char c : {'\r', '\n', '\t'}) lineOrTab[static_cast<unsigned char>(c)] = true;
  }
};
constexpr CharClass kClass;

bool Any(const bool (&table)[256], std::string_view s) {
  for (const char c : s)
    if (table[static_cast<unsigned char>(c)]) return true;
  return false;
}

// What Specials finds in a token.
enum Special : unsigned {
  kControl = 1,  // a control character up to CR, which covers line breaks and tabs
  kEscape = 2,   // a backslash or an ampersand
};

// Which of kControl and, with escapes, kEscape s holds. Any of them sends the token down the
// careful path, which is right for every text; a token without kControl holds no line break for
// that path to look for.
template <bool escapes>
unsigned Specials(std::string_view s) {
  unsigned found = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= '\r') found |= kControl;
    if (escapes && (c == '\\' || c == '&')) found |= kEscape;
  }
  return found;
}

// The first character above a blank in [from, to) of s, or to.
std::size_t SkipBlanks(const char* s, std::size_t from, std::size_t to) {
  while (from < to && IsBlankOrControl(s[from])) ++from;
  return from;
}

// The first ']', CR, LF or tab in [from, n) of s: where a CDATA section may end or needs
// cleaning. One pass over the section, which is usually a long line of Base64, sixteen bytes at a
// time with SSE2: the reader's one vector scan, as it pays its way (a resave of 20,000 records
// takes 0.036 s of processor time with it, 0.041 s with the byte loop alone; 80,000 records
// 0.136 s against 0.153 s; 1,000 records 10.8M instructions against 18.2M).
std::size_t FindCDataStop(const char* s, std::size_t from, std::size_t n) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i bracket = _mm_set1_epi8(']');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, bracket), _mm_cmpeq_epi8(chunk, tab)),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i)
    if (s[i] == ']' || s[i] == '\r' || s[i] == '\n' || s[i] == '\t') return i;
  return std::string_view::npos;
}

}  // namespace

std::string_view TreeReader::PutBack(std::string_view token) {
  if (scratch_.size() > token.size()) return arena_.Keep(scratch_);
  char* at = const_cast<char*>(token.data());
  std::memcpy(at, scratch_.data(), scratch_.size());
  return {at, scratch_.size()};
}

std::string_view TreeReader::CleanTag(std::string_view raw) {
  if (!Specials<false>(raw)) return Trim(raw);
  scratch_ = Clean(raw);
  return PutBack(raw);
}

XmlNode* TreeReader::NewChild(std::string_view tag) {
  const std::size_t blank = tag.find(' ');
  XmlNode* node = XmlNode::NewInArena(arena_, tag.substr(0, blank), current_);
  current_->PushChild(node);
  if (blank == std::string_view::npos) return node;
  std::size_t pos = blank;
  while (pos < tag.size()) {
    const std::size_t eq = tag.find('=', pos);
    if (eq == std::string_view::npos) break;
    const std::size_t open = tag.find('"', eq + 1);
    if (open == std::string_view::npos) break;
    const std::size_t close = tag.find('"', open + 1);
    if (close == std::string_view::npos) break;
    auto* attribute = new (arena_.Allocate(sizeof(XmlAttribute)))
        XmlAttribute(*node, Trim(tag.substr(pos, eq - pos)));
    const std::string_view text = tag.substr(open + 1, close - open - 1);
    attribute->text_ = text.data();
    attribute->textSize_ = static_cast<std::uint32_t>(text.size());
    node->PushAttribute(attribute);
    pos = close + 1;
  }
  return node;
}

void TreeReader::Text(std::string_view trimmed, bool atEnd) {
  ++tokens_;
  XmlNode& node = *current_;
  node.SetCData(false);
  node.flags_ &= ~std::uint32_t{XmlNode::kLargeValue};
  const unsigned specials = Specials<true>(trimmed);
  if (!specials) {
    if (trimmed[0] != '"') {
      node.SetValueView(trimmed);
      return;
    }
    const std::size_t at = trimmed.find('"', 1);
    if (at == std::string_view::npos) {
      node.SetValueView(trimmed.substr(1));
      return;
    }
    if (at + 1 >= trimmed.size() || trimmed[at + 1] != '"') {
      node.SetValueView(trimmed.substr(1, at - 1));
      return;
    }
  }
  if (!(specials & kControl) || !Any(kClass.lineOrTab, trimmed)) {
    node.SetValueView(DecodeTextInPlace(const_cast<char*>(trimmed.data()), trimmed.size()));
    return;
  }
  // Lone line breaks become CR LF, which may make the value longer than its token.
  scratch_ = atEnd ? Clean(trimmed) : NormalizeBreaks(trimmed);
  const std::string_view decoded = DecodeTextInPlace(scratch_.data(), scratch_.size());
  scratch_.assign(decoded.data(), decoded.size());
  node.SetValueView(PutBack(trimmed));
}

void TreeReader::CData(std::string_view content, bool clean) {
  ++tokens_;
  XmlNode& node = *current_;
  node.flags_ &= ~std::uint32_t{XmlNode::kLargeValue};
  if (clean) {
    node.SetValueView(content);
  } else {
    // Dropping line breaks and tabs only shortens the section: it is done over its own bytes.
    char* out = const_cast<char*>(content.data());
    char* const begin = out;
    for (const char c : content)
      if (c != '\r' && c != '\n' && c != '\t') *out++ = c;
    node.SetValueView({begin, static_cast<std::size_t>(out - begin)});
  }
  node.SetCData(true);
}

long TreeReader::Read(char* bytes, std::size_t size) {
  std::string_view text(bytes, size);
  // Reading stops at the first NUL.
  if (const void* nul = std::memchr(bytes, '\0', size)) {
    damage_.nulOffset = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
    text = text.substr(0, damage_.nulOffset);
  }
  const char* const s = bytes;
  const std::size_t n = text.size();
  // Once a search for ">" has failed from some position, every later one fails too; remembering
  // that keeps a text full of unmatched "<" linear.
  std::size_t noCloseFrom = std::string_view::npos;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = p < n ? text.find('<', p) : std::string_view::npos;
    if (q == std::string_view::npos) {
      const std::string_view rest = Trim(text.substr(std::min(p, n)));
      if (!rest.empty()) Text(rest, true);
      NoteUnclosed();
      return tokens_;
    }
    if (const std::size_t b = SkipBlanks(s, p, q); b < q) {
      std::size_t e = q;
      while (IsBlankOrControl(s[e - 1])) --e;
      Text(text.substr(b, e - b), false);
    }

    if (q + 1 < n && s[q + 1] == '!' && StartsWithCDataNoCase(text.substr(q))) {
      const std::size_t start = q + 9;
      bool clean = true;
      std::size_t end = start;
      for (;;) {
        end = FindCDataStop(s, end, n);
        if (end == std::string_view::npos || (s[end] == ']' && text.substr(end, 3) == "]]>")) break;
        if (s[end] != ']') clean = false;
        ++end;
      }
      if (end == std::string_view::npos) {
        // An unterminated section holds the rest of the text.
        CData(text.substr(start), clean);
        NoteUnclosed();
        return tokens_;
      }
      CData(text.substr(start, end - start), clean);
      p = end + 3;
      continue;
    }

    std::size_t g = std::string_view::npos;
    if (q + 1 < noCloseFrom) {
      g = text.find('>', q + 1);
      if (g == std::string_view::npos) noCloseFrom = q + 1;
    }
    if (g == std::string_view::npos) {
      p = q + 1;  // a "<" without a ">" is skipped
      continue;
    }
    const std::string_view tag = text.substr(q + 1, g - q - 1);
    p = g + 1;
    if (!tag.empty() && tag[0] == '/') {
      // The name in a closing tag is not looked at; one with nothing open is ignored.
      ++tokens_;
      if (current_ != &root_) {
        current_ = current_->parent_;
        --depth_;
      }
      continue;
    }
    // An empty tag ("<>") is skipped; one of blanks only opens an element without a name.
    if (tag.empty()) continue;
    if (depth_ >= kMaxNestingDepth) throw NestingTooDeepError(kMaxNestingDepth);
    // Cleaning may rewrite the tag's bytes: what ends it is looked at first.
    const bool opensElement = tag.back() != '/';
    const std::string_view cleaned = CleanTag(tag);
    ++tokens_;
    XmlNode* node = NewChild(cleaned);
    if (opensElement) {
      current_ = node;
      ++depth_;
    }
  }
}

void TreeReader::NoteUnclosed() {
  damage_.unclosed.assign(static_cast<std::size_t>(depth_), std::string());
  std::size_t i = damage_.unclosed.size();
  for (const XmlNode* n = current_; n != &root_; n = n->parent_)
    damage_.unclosed[--i] = std::string(n->Name());
}

}  // namespace gp::detail

void XmlTree::Read(std::unique_ptr<char[]> text, std::size_t size) {
  // The root's value is not part of the text form and survives a new text.
  const std::string rootValue(Value());
  ResetArena();
  SetName("root");
  SetValue(rootValue);
  readDamage_ = {};
  gp::detail::TreeArena& arena = Arena();
  char* bytes = arena.KeepBytes(std::move(text));
  gp::detail::TreeReader reader(*this, arena, readDamage_);
  long tokens = 0;
  try {
    tokens = reader.Read(bytes, size);
  } catch (...) {
    DeleteChildren();
    readDamage_ = {};
    throw;
  }
  if (tokens == 0) throw gp::ListIndexError(0);
}

void XmlTree::SetText(std::string_view text) {
  // Never null, even for an empty text, as a file's bytes (fs::FileBytes) never are.
  auto bytes = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(text.size(), 1));
  if (!text.empty()) std::memcpy(bytes.get(), text.data(), text.size());
  Read(std::move(bytes), text.size());
}

void XmlTree::LoadFromFile(const std::string& fileName) {
  DeleteChildren();
  DeleteAttributes();
  gp::fs::FileBytes text = gp::fs::ReadWholeFileBytes(fileName);
  try {
    Read(std::move(text.data), text.size);
  } catch (const gp::NestingTooDeepError&) {
    throw gp::NestingTooDeepError(gp::kMaxNestingDepth, fileName);
  }
}

void XmlTree::SaveToFile(const std::string& fileName) const {
  gp::fs::SaveFile(fileName, GetText(), false);
}
