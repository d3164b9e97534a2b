#include "storage/xml_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "storage/file_system.h"
#include "storage/fixed_pool.h"
#include "storage/storage_errors.h"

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

// CDATA content loses its line breaks and tabs and nothing else.
std::string StripBreaksAndTabs(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '\r' && *p != '\n' && *p != '\t') ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    while (p < end && (*p == '\r' || *p == '\n' || *p == '\t')) ++p;
  }
  return out;
}

// A text token's value: first the four replacements ("\\bl " and "&lt;" by "<", "&gt;" and
// "\\ab " by ">"), then, when the text begins with a double quote, the text up to the first quote
// that is not doubled, doubled quotes made single; anything after that quote is ignored. Without
// such a quote the value runs to the end; "" is empty. The replacement patterns cannot overlap
// one another and hold no quote, so one pass from left to right gives the same as the steps one
// after the other.
void DecodeTextInto(std::string& out, std::string_view t) {
  out.clear();
  const bool quoted = !t.empty() && t[0] == '"';
  std::size_t i = quoted ? 1 : 0;
  std::size_t run = i;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '\\' || c == '&') {
      const std::string_view rest = t.substr(i);
      char replacement = 0;
      if (c == '\\') {
        if (rest.starts_with("\\bl "))
          replacement = '<';
        else if (rest.starts_with("\\ab "))
          replacement = '>';
      } else if (rest.starts_with("&lt;")) {
        replacement = '<';
      } else if (rest.starts_with("&gt;")) {
        replacement = '>';
      }
      if (replacement) {
        out.append(t, run, i - run);
        out.push_back(replacement);
        i += 4;
        run = i;
        continue;
      }
    } else if (c == '"' && quoted) {
      out.append(t, run, i - run);
      if (i + 1 < t.size() && t[i + 1] == '"') {
        out.push_back('"');
        i += 2;
        run = i;
        continue;
      }
      return;
    }
    ++i;
  }
  out.append(t, run, t.size() - run);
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

// Escaping ("&lt;" -> "&LT;", "&gt;" -> "&GT;", "<" -> "&lt;", ">" -> "&gt;", in that order) and
// quoting with doubled quotes, in one pass: the patterns cannot overlap.
void AppendQuotedValue(std::string& out, std::string_view v) {
  out.push_back('"');
  const char* p = v.data();
  const char* end = p + v.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !kSpecial.special[static_cast<unsigned char>(*p)]) ++p;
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

void AppendIndent(std::string& out, int level) {
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The reader takes every name it makes back from a tag that holds the name and a few blanks,
// but a name written plainly after "<" is not always such a tag. These are the spellings for the
// names that are not; every name an ordinary file holds is written as it stands.

// A name starting with "/" would make a closing tag, one starting like a CDATA section would
// start one: a blank after the "<" keeps both names (the reader trims it off again).
bool NeedsBlankBefore(std::string_view name) {
  if (name.starts_with('/')) return true;
  return name.size() >= 8 && StartsWithCDataNoCase("<" + std::string(name.substr(0, 8)));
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
void AppendCDataValue(std::string& out, std::string_view v) {
  out.append("<![CDATA[");
  for (std::size_t at = v.find("]]>"); at != std::string_view::npos; at = v.find("]]>")) {
    out.append(v.substr(0, at + 2));
    out.append(kCrLf, 2);
    v.remove_prefix(at + 2);
  }
  out.append(v);
  out.append("]]>");
}

// Writes the start of a node; true when it has a body (value or children) and needs a closing tag.
bool AppendOpening(std::string& out, const TvelXMLNode& node, int level) {
  const std::string& name = node.Name();
  AppendIndent(out, level);
  out.push_back('<');
  if (NeedsBlankBefore(name)) out.push_back(' ');
  out.append(name);
  for (const auto& attribute : node.Attributes()) {
    out.push_back(' ');
    out.append(attribute->Name());
    out.append("=\"");
    out.append(attribute->Value().Text());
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

void AppendClosing(std::string& out, const TvelXMLNode& node, int level) {
  AppendIndent(out, level);
  out.append("</");
  out.append(node.Name());
  out.append(">\r\n");
}

}  // namespace

// --- TvelXMLAttribute -------------------------------------------------------------------------

std::string TvelXMLAttribute::AttributeText() const {
  return " " + name_ + "=\"" + value_.Text() + "\"";
}

void* TvelXMLAttribute::operator new(std::size_t size) {
  if (size != sizeof(TvelXMLAttribute)) return ::operator new(size);
  return gp::detail::FixedPool<sizeof(TvelXMLAttribute)>::Allocate();
}

void TvelXMLAttribute::operator delete(void* p, std::size_t size) noexcept {
  if (size != sizeof(TvelXMLAttribute)) return ::operator delete(p);
  gp::detail::FixedPool<sizeof(TvelXMLAttribute)>::Release(p);
}

// --- TvelXMLNode ------------------------------------------------------------------------------

void* TvelXMLNode::operator new(std::size_t size) {
  if (size != sizeof(TvelXMLNode)) return ::operator new(size);
  return gp::detail::FixedPool<sizeof(TvelXMLNode)>::Allocate();
}

void TvelXMLNode::operator delete(void* p, std::size_t size) noexcept {
  if (size != sizeof(TvelXMLNode)) return ::operator delete(p);
  gp::detail::FixedPool<sizeof(TvelXMLNode)>::Release(p);
}

TvelXMLNode::TvelXMLNode(std::string name, TvelXMLNode* parent, const TSettingValue& value)
    : name_(std::move(name)), value_(value.Text()), parent_(parent) {}

namespace {
// Releases nested on this thread. Shallow trees are released the plain way; a subtree that
// lies deeper is flattened first, so no nesting can exhaust the stack.
thread_local int g_releaseDepth = 0;
constexpr int kPlainReleaseDepth = 64;
}  // namespace

TvelXMLNode::~TvelXMLNode() {
  if (children_.empty()) return;
  if (g_releaseDepth < kPlainReleaseDepth) {
    ++g_releaseDepth;
    // Last child first, the reverse of reading order: the heap and the node pool then get their
    // blocks back in the order that keeps the next tree read into them laid out as it is walked.
    while (!children_.empty()) children_.pop_back();
    --g_releaseDepth;
    return;
  }
  // Each node is released only after its children were moved out, so no destructor recurses.
  NodeList pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<TvelXMLNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

void TvelXMLNode::SetValue(const TSettingValue& value) {
  if (value.IsText())
    value_ = value.AsText();
  else
    value_ = value.Text();
}

TvelXMLNode* TvelXMLNode::FindChild(std::string_view name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

TvelXMLAttribute* TvelXMLNode::FindAttribute(std::string_view name) const {
  for (const auto& attribute : attributes_)
    if (attribute->Name() == name) return attribute.get();
  return nullptr;
}

TvelXMLNode* TvelXMLNode::AddChild(std::string name, const TSettingValue& value) {
  children_.push_back(std::make_unique<TvelXMLNode>(std::move(name), this, value));
  return children_.back().get();
}

TvelXMLAttribute* TvelXMLNode::AddAttribute(std::string name, TSettingValue value) {
  attributes_.push_back(std::make_unique<TvelXMLAttribute>(std::move(name), std::move(value)));
  return attributes_.back().get();
}

void TvelXMLNode::DeleteChildren() {
  NodeList old = std::move(children_);
  children_.clear();
}

void TvelXMLNode::DeleteAttributes() { attributes_.clear(); }

bool TvelXMLNode::DeleteAttribute(std::string_view name) {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    if ((*it)->Name() != name) continue;
    attributes_.erase(it);
    return true;
  }
  return false;
}

int TvelXMLNode::IndexOf(const TvelXMLNode* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

TvelXMLNode* TvelXMLNode::AppendChild(std::unique_ptr<TvelXMLNode> node) {
  return InsertChild(children_.size(), std::move(node));
}

TvelXMLNode* TvelXMLNode::InsertChild(std::size_t index, std::unique_ptr<TvelXMLNode> node) {
  if (!node) return nullptr;
  node->parent_ = this;
  index = std::min(index, children_.size());
  auto it =
      children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
  return it->get();
}

std::unique_ptr<TvelXMLNode> TvelXMLNode::TakeChild(TvelXMLNode* child) {
  const int i = IndexOf(child);
  if (i < 0) return nullptr;
  std::unique_ptr<TvelXMLNode> taken = std::move(children_[static_cast<std::size_t>(i)]);
  children_.erase(children_.begin() + i);
  taken->parent_ = nullptr;
  return taken;
}

TvelXMLNode::NodeList TvelXMLNode::TakeChildren() {
  NodeList taken = std::move(children_);
  children_.clear();
  for (const auto& child : taken) child->parent_ = nullptr;
  return taken;
}

bool TvelXMLNode::DeleteChild(TvelXMLNode* child) { return TakeChild(child) != nullptr; }

TvelXMLNode* TvelXMLNode::MoveToPositionOf(TvelXMLNode* target) {
  if (!target || !target->parent_ || !parent_) return nullptr;
  TvelXMLNode* targetParent = target->parent_;
  // Moving a node below itself would cut its subtree off the tree.
  for (const TvelXMLNode* n = targetParent; n; n = n->parent_)
    if (n == this) return nullptr;
  const int i = parent_->IndexOf(this);
  const int j = targetParent->IndexOf(target);
  if (i < 0 || j < 0) return nullptr;
  std::unique_ptr<TvelXMLNode> self = std::move(parent_->children_[static_cast<std::size_t>(i)]);
  parent_->children_.erase(parent_->children_.begin() + i);
  const std::size_t at = std::min(static_cast<std::size_t>(j), targetParent->children_.size());
  targetParent->children_.insert(targetParent->children_.begin() + static_cast<std::ptrdiff_t>(at),
                                 std::move(self));
  parent_ = targetParent;
  return this;
}

namespace {

// An explicit stack instead of recursion: files can nest as deep as they like.
void WriteNode(std::string& out, const TvelXMLNode& top, int level) {
  struct Frame {
    const TvelXMLNode* node;
    std::size_t next;
  };
  if (!AppendOpening(out, top, level)) return;
  std::vector<Frame> stack;
  stack.push_back({&top, 0});
  while (!stack.empty()) {
    const int depth = level + static_cast<int>(stack.size()) - 1;
    Frame& frame = stack.back();
    if (frame.next < frame.node->ChildCount()) {
      const TvelXMLNode* child = frame.node->Child(frame.next++);
      if (AppendOpening(out, *child, depth + 1)) stack.push_back({child, 0});
    } else {
      AppendClosing(out, *frame.node, depth);
      stack.pop_back();
    }
  }
}

}  // namespace

void TvelXMLNode::AppendNodeText(std::string& out, int level) const {
  WriteNode(out, *this, level);
}

std::string TvelXMLNode::NodeText(int level) const {
  std::string out;
  WriteNode(out, *this, level);
  return out;
}

std::unique_ptr<TvelXMLNode> CloneNode(const TvelXMLNode& source) {
  auto copyShallow = [](const TvelXMLNode& from, TvelXMLNode& to) {
    for (const auto& attribute : from.Attributes())
      to.AddAttribute(attribute->Name(), attribute->Value());
  };
  auto root = std::make_unique<TvelXMLNode>(source.Name(), nullptr, source.Value());
  copyShallow(source, *root);
  std::vector<std::pair<const TvelXMLNode*, TvelXMLNode*>> pending{{&source, root.get()}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    for (const auto& child : from->Children()) {
      TvelXMLNode* copy = to->AddChild(child->Name(), child->Value());
      copyShallow(*child, *copy);
      pending.emplace_back(child.get(), copy);
    }
  }
  return root;
}

// --- TvelXMLTree ------------------------------------------------------------------------------

TvelXMLTree::TvelXMLTree(std::string name, TvelXMLNode* parent, const TSettingValue& value)
    : TvelXMLNode(std::move(name), parent, value) {}

std::string TvelXMLTree::GetText() const {
  std::string out;
  // A text read and written back is built in one allocation; a tree grown by editing simply
  // grows its text as it goes.
  out.reserve(textSizeHint_);
  for (const auto& child : Children()) WriteNode(out, *child, 0);
  return out;
}

namespace gp::detail {

// Builds the tree while the text is scanned once; no token list is kept. Line breaks are not
// rewritten up front: each token treats them the way the CR LF form of the text would, which is
// all that reading depends on. The common tokens (a value without line breaks, entities or
// doubled quotes; a CDATA section on one line; a tag on one line) are taken straight from the
// text without intermediate copies.
class TreeReader {
 public:
  TreeReader(TvelXMLNode& root, TextDamage& damage)
      : root_(root), current_(&root), damage_(damage) {}

  // The number of tokens read. Throws gp::NestingTooDeepError.
  long Read(std::string_view text);

 private:
  std::string_view CleanTag(std::string_view raw);
  TvelXMLNode* NewChild(std::string_view tag);
  void Text(std::string_view trimmed, bool atEnd);
  void CData(std::string_view content, bool clean);

  // Bytes readable from p on: to the end of the text when p points into it. Scans may look at
  // 16 bytes at a time past the end of a token, never past the end of the text.
  std::size_t Readable(const char* p, std::size_t size) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at >= reinterpret_cast<std::uintptr_t>(begin_) &&
        at <= reinterpret_cast<std::uintptr_t>(end_))
      return static_cast<std::size_t>(end_ - p);
    return size;
  }

  void NoteUnclosed();

  TvelXMLNode& root_;
  TvelXMLNode* current_;
  // The level of current_: 0 for the root.
  int depth_ = 0;
  TextDamage& damage_;
  long tokens_ = 0;
  std::string scratch_;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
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

// The position of c in [from, limit) of s, reading s in steps of 16 bytes up to s[n - 1]
// (n >= limit): most gaps between markup are a few blanks, where memchr costs more than looking.
std::size_t FindCharIn(const char* s, std::size_t from, std::size_t limit, std::size_t n, char c) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i needle = _mm_set1_epi8(c);
  for (; i < limit && i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle));
    if (mask != 0) {
      const std::size_t at =
          i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      return at < limit ? at : std::string_view::npos;
    }
  }
#endif
  for (; i < limit; ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

std::size_t FindChar(const char* s, std::size_t from, std::size_t n, char c) {
  return FindCharIn(s, from, n, n, c);
}

// Whether s[0, size) holds a control character up to CR (which covers line breaks and tabs) or,
// with entities, a backslash or an ampersand; reads up to s[readable - 1] (readable >= size).
// A yes sends the token down the careful path, which is right for every text.
bool AnyControlOr(const char* s, std::size_t size, std::size_t readable, bool entities) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i ampersand = _mm_set1_epi8('&');
  for (; i < size && i + 16 <= readable; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(chunk, cr), chunk);
    if (entities)
      hit = _mm_or_si128(
          hit, _mm_or_si128(_mm_cmpeq_epi8(chunk, backslash), _mm_cmpeq_epi8(chunk, ampersand)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (size - i < 16) mask &= (1u << (size - i)) - 1;
    if (mask != 0) return true;
  }
#endif
  for (; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= '\r' || (entities && (c == '\\' || c == '&'))) return true;
  }
  return false;
}

// The first ']', CR, LF or tab at or after from: where a CDATA section may end or needs
// cleaning. One pass over the section, which is usually a long line of Base64.
std::size_t FindCDataStop(const char* s, std::size_t from, std::size_t n) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i bracket = _mm_set1_epi8(']');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  for (; i + 16 <= n; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, bracket), _mm_cmpeq_epi8(chunk, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, tab)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i)
    if (s[i] == ']' || s[i] == '\r' || s[i] == '\n' || s[i] == '\t') return i;
  return std::string_view::npos;
}

}  // namespace

std::string_view TreeReader::CleanTag(std::string_view raw) {
  if (!AnyControlOr(raw.data(), raw.size(), Readable(raw.data(), raw.size()), false))
    return Trim(raw);
  scratch_ = Clean(raw);
  return scratch_;
}

TvelXMLNode* TreeReader::NewChild(std::string_view tag) {
  auto& siblings = current_->children_;
  if (siblings.capacity() == 0) siblings.reserve(4);
  const char* t = tag.data();
  const std::size_t size = tag.size();
  const std::size_t readable = Readable(t, size);
  const std::size_t blank = FindCharIn(t, 0, size, readable, ' ');
  siblings.push_back(std::unique_ptr<TvelXMLNode>(
      new TvelXMLNode(TvelXMLNode::ReadTag{}, tag.substr(0, blank), current_)));
  TvelXMLNode* node = siblings.back().get();
  if (blank == std::string_view::npos) return node;
  std::size_t pos = blank;
  while (pos < tag.size()) {
    const std::size_t eq = FindCharIn(t, pos, size, readable, '=');
    if (eq == std::string_view::npos) break;
    const std::size_t open = FindCharIn(t, eq + 1, size, readable, '"');
    if (open == std::string_view::npos) break;
    const std::size_t close = FindCharIn(t, open + 1, size, readable, '"');
    if (close == std::string_view::npos) break;
    node->attributes_.push_back(std::make_unique<TvelXMLAttribute>(
        std::string(Trim(tag.substr(pos, eq - pos))),
        TSettingValue(std::string(tag.substr(open + 1, close - open - 1)))));
    pos = close + 1;
  }
  return node;
}

void TreeReader::Text(std::string_view trimmed, bool atEnd) {
  ++tokens_;
  std::string& value = current_->value_;
  current_->cdata_ = false;
  const std::size_t readable = Readable(trimmed.data(), trimmed.size());
  if (!AnyControlOr(trimmed.data(), trimmed.size(), readable, true)) {
    if (trimmed[0] != '"') {
      value.assign(trimmed);
      return;
    }
    const std::size_t at = FindCharIn(trimmed.data(), 1, trimmed.size(), readable, '"');
    if (at == std::string_view::npos) {
      value.assign(trimmed.substr(1));
      return;
    }
    if (at + 1 >= trimmed.size() || trimmed[at + 1] != '"') {
      value.assign(trimmed.substr(1, at - 1));
      return;
    }
  }
  if (Any(kClass.lineOrTab, trimmed))
    DecodeTextInto(value, atEnd ? Clean(trimmed) : NormalizeBreaks(trimmed));
  else
    DecodeTextInto(value, trimmed);
}

void TreeReader::CData(std::string_view content, bool clean) {
  ++tokens_;
  if (clean)
    current_->value_.assign(content);
  else
    current_->value_ = StripBreaksAndTabs(content);
  current_->cdata_ = true;
}

long TreeReader::Read(std::string_view text) {
  begin_ = text.data();
  end_ = text.data() + text.size();
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    damage_.nulOffset = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    text = text.substr(0, damage_.nulOffset);
  }
  const std::size_t n = text.size();
  const char* s = text.data();
  // Once a search for ">" has failed from some position, every later one fails too; remembering
  // that keeps a text full of unmatched "<" linear.
  std::size_t noCloseFrom = std::string_view::npos;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = p < n ? FindChar(s, p, n, '<') : std::string_view::npos;
    if (q == std::string_view::npos) {
      const std::string_view rest = Trim(text.substr(std::min(p, n)));
      if (!rest.empty()) Text(rest, true);
      NoteUnclosed();
      return tokens_;
    }
    const std::string_view before = Trim(text.substr(p, q - p));
    if (!before.empty()) Text(before, false);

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
      g = FindChar(s, q + 1, n, '>');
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
    const std::string_view cleaned = CleanTag(tag);
    ++tokens_;
    TvelXMLNode* node = NewChild(cleaned);
    if (tag.back() != '/') {
      current_ = node;
      ++depth_;
    }
  }
}

void TreeReader::NoteUnclosed() {
  damage_.unclosed.assign(static_cast<std::size_t>(depth_), std::string());
  std::size_t i = damage_.unclosed.size();
  for (const TvelXMLNode* n = current_; n != &root_; n = n->parent_)
    damage_.unclosed[--i] = n->name_;
}

}  // namespace gp::detail

void TvelXMLTree::SetText(std::string_view text) {
  DeleteChildren();
  DeleteAttributes();
  SetName("root");
  textSizeHint_ = text.size();
  readDamage_ = {};
  gp::detail::TreeReader reader(*this, readDamage_);
  long tokens = 0;
  try {
    tokens = reader.Read(text);
  } catch (...) {
    DeleteChildren();
    readDamage_ = {};
    throw;
  }
  if (tokens == 0) throw gp::ListIndexError(0);
}

void TvelXMLTree::LoadFromFile(const std::string& fileName) {
  DeleteChildren();
  DeleteAttributes();
  const std::string text = gp::fs::ReadWholeFile(fileName);
  try {
    SetText(text);
  } catch (const gp::NestingTooDeepError&) {
    throw gp::NestingTooDeepError(gp::kMaxNestingDepth, fileName);
  }
}

void TvelXMLTree::SaveToFile(const std::string& fileName) const {
  gp::fs::SaveFile(fileName, GetText(), false);
}
