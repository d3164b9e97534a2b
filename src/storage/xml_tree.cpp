#include "storage/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "storage/file_system.h"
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

// The four replacements of a text token. Their patterns cannot overlap one another, so one pass
// from left to right gives what applying them one after the other gives.
std::string ReplaceEntities(std::string_view s) {
  if (!std::memchr(s.data(), '\\', s.size()) && !std::memchr(s.data(), '&', s.size()))
    return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::string_view rest = s.substr(i);
    if (rest.starts_with("\\bl ")) {
      out.push_back('<');
      i += 4;
    } else if (rest.starts_with("&lt;")) {
      out.push_back('<');
      i += 4;
    } else if (rest.starts_with("&gt;")) {
      out.push_back('>');
      i += 4;
    } else if (rest.starts_with("\\ab ")) {
      out.push_back('>');
      i += 4;
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

// A text token's value. A quoted text ends at the first quote that is not doubled and anything
// after it is ignored; without such a quote the value runs to the end of the text. "" is empty.
std::string DecodeText(std::string_view token) {
  std::string text = ReplaceEntities(token);
  if (text.empty() || text[0] != '"') return text;
  std::string value;
  value.reserve(text.size());
  std::size_t i = 1;
  while (i < text.size()) {
    const void* q = std::memchr(text.data() + i, '"', text.size() - i);
    if (!q) {
      value.append(text, i, std::string::npos);
      break;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
    value.append(text, i, at - i);
    if (at + 1 < text.size() && text[at + 1] == '"') {
      value.push_back('"');
      i = at + 2;
    } else {
      break;
    }
  }
  return value;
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

// Writes the start of a node; true when it has a body (value or children) and needs a closing tag.
bool AppendOpening(std::string& out, const TvelXMLNode& node, int level) {
  AppendIndent(out, level);
  out.push_back('<');
  out.append(node.Name());
  for (const auto& attribute : node.Attributes()) {
    out.push_back(' ');
    out.append(attribute->Name());
    out.append("=\"");
    out.append(attribute->Value().Text());
    out.push_back('"');
  }
  if (node.Children().empty() && node.Value().empty()) {
    out.append(" />\r\n");
    return false;
  }
  out.append(">\r\n");
  if (!node.Value().empty()) {
    AppendIndent(out, level + 1);
    if (node.CData()) {
      out.append("<![CDATA[");
      out.append(node.Value());
      out.append("]]>");
    } else {
      AppendQuotedValue(out, node.Value());
    }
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

// --- TvelXMLNode ------------------------------------------------------------------------------

TvelXMLNode::TvelXMLNode(std::string name, TvelXMLNode* parent, const TSettingValue& value)
    : name_(std::move(name)), value_(value.Text()), parent_(parent) {}

TvelXMLNode::~TvelXMLNode() {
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
  auto it = children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index),
                             std::move(node));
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

std::string TvelXMLNode::NodeText(int level) const {
  std::string out;
  AppendNodeText(out, level);
  return out;
}

void TvelXMLNode::AppendNodeText(std::string& out, int level) const {
  // An explicit stack instead of recursion: files can nest as deep as they like.
  struct Frame {
    const TvelXMLNode* node;
    std::size_t next;
  };
  if (!AppendOpening(out, *this, level)) return;
  std::vector<Frame> stack;
  stack.push_back({this, 0});
  while (!stack.empty()) {
    const int depth = level + static_cast<int>(stack.size()) - 1;
    Frame& top = stack.back();
    if (top.next < top.node->children_.size()) {
      const TvelXMLNode* child = top.node->children_[top.next++].get();
      if (AppendOpening(out, *child, depth + 1)) stack.push_back({child, 0});
    } else {
      AppendClosing(out, *top.node, depth);
      stack.pop_back();
    }
  }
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
  for (const auto& child : Children()) child->AppendNodeText(out, 0);
  return out;
}

namespace {

// Builds the tree token by token while the text is scanned; no token list is kept.
class TreeBuilder {
 public:
  explicit TreeBuilder(TvelXMLNode& root) : root_(root), current_(&root) {}

  long Tokens() const { return tokens_; }

  void Opening(std::string_view tag) {
    ++tokens_;
    current_ = Append(tag);
  }
  void EmptyElement(std::string_view tag) {
    ++tokens_;
    Append(tag);
  }
  void Closing() {
    ++tokens_;
    // A closing tag with nothing open is ignored.
    if (current_ != &root_) current_ = current_->Parent();
  }
  void Text(std::string_view token) {
    ++tokens_;
    current_->SetValue(DecodeText(token));
    current_->SetCData(false);
  }
  void CData(std::string value) {
    ++tokens_;
    current_->SetValue(std::move(value));
    current_->SetCData(true);
  }

 private:
  TvelXMLNode* Append(std::string_view tag) {
    const std::size_t blank = tag.find(' ');
    TvelXMLNode* node = current_->AddChild(std::string(tag.substr(0, blank)));
    if (blank == std::string_view::npos) return node;
    std::size_t pos = blank;
    while (pos < tag.size()) {
      const std::size_t eq = tag.find('=', pos);
      if (eq == std::string_view::npos) break;
      const std::size_t open = tag.find('"', eq + 1);
      if (open == std::string_view::npos) break;
      const std::size_t close = tag.find('"', open + 1);
      if (close == std::string_view::npos) break;
      node->AddAttribute(std::string(Trim(tag.substr(pos, eq - pos))),
                         TSettingValue(std::string(tag.substr(open + 1, close - open - 1))));
      pos = close + 1;
    }
    return node;
  }

  TvelXMLNode& root_;
  TvelXMLNode* current_;
  long tokens_ = 0;
};

// Scans the text once. Line breaks are not rewritten up front: each token treats them the way the
// CR LF form of the text would, which is all that reading depends on.
void ReadText(std::string_view text, TreeBuilder& builder) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  const std::size_t n = text.size();
  const char* s = text.data();
  // Once a search for ">" has failed from some position, every later one fails too; remembering
  // that keeps a text full of unmatched "<" linear.
  std::size_t noCloseFrom = std::string_view::npos;
  std::size_t p = 0;
  for (;;) {
    const void* lt = p < n ? std::memchr(s + p, '<', n - p) : nullptr;
    if (!lt) {
      const std::string_view rest = Trim(text.substr(std::min(p, n)));
      if (!rest.empty()) builder.Text(Clean(rest));
      return;
    }
    const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(lt) - s);
    const std::string_view before = Trim(text.substr(p, q - p));
    if (!before.empty()) builder.Text(NormalizeBreaks(before));

    if (StartsWithCDataNoCase(text.substr(q))) {
      const std::size_t start = q + 9;
      const std::size_t end = text.find("]]>", start);
      if (end == std::string_view::npos) {
        // An unterminated section holds the rest of the text.
        builder.CData(StripBreaksAndTabs(text.substr(start)));
        return;
      }
      builder.CData(StripBreaksAndTabs(text.substr(start, end - start)));
      p = end + 3;
      continue;
    }

    const void* gt = nullptr;
    if (q + 1 < noCloseFrom) {
      gt = std::memchr(s + q + 1, '>', n - q - 1);
      if (!gt) noCloseFrom = q + 1;
    }
    if (!gt) {
      p = q + 1;  // a "<" without a ">" is skipped
      continue;
    }
    const std::size_t g = static_cast<std::size_t>(static_cast<const char*>(gt) - s);
    const std::string_view tag = text.substr(q + 1, g - q - 1);
    if (!tag.empty() && tag[0] == '/') {
      builder.Closing();
    } else {
      const std::string cleaned = Clean(tag);
      // An empty tag ("<>", or blanks only) is skipped: it names nothing.
      if (!cleaned.empty()) {
        if (tag.back() == '/')
          builder.EmptyElement(cleaned);
        else
          builder.Opening(cleaned);
      }
    }
    p = g + 1;
  }
}

}  // namespace

void TvelXMLTree::SetText(std::string_view text) {
  DeleteChildren();
  DeleteAttributes();
  SetName("root");
  TreeBuilder builder(*this);
  ReadText(text, builder);
  if (builder.Tokens() == 0) throw gp::ListIndexError(0);
}

void TvelXMLTree::LoadFromFile(const std::string& fileName) {
  DeleteChildren();
  DeleteAttributes();
  const std::string text = gp::fs::ReadWholeFile(fileName);
  SetText(text);
}

void TvelXMLTree::SaveToFile(const std::string& fileName) const {
  const std::string text = GetText();
  const std::string temp = gp::fs::WriteTempFileBeside(fileName, text);
  gp::fs::ReplaceWithTempFile(temp, fileName);
}
