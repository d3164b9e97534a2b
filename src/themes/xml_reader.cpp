/*
 * Reads small XML documents into a tree of elements, and escapes text for writing them. ReadXml
 * looks for a declared encoding in the raw bytes, converts everything to UTF-8 and lets a Reader
 * build the tree in one forward pass. The Reader keeps a stack of open elements: text and children
 * go to the top one, and an end tag must match it. Errors are thrown as ThemeError.
 */
#include "themes/xml_reader.h"

#include <algorithm>
#include <cstdint>

#include "platform/codepage/utf8.h"
#include "themes/theme.h"
#include "themes/theme_text.h"

namespace gp {
namespace {

// Limits the open elements, so a tag on level 101 fails. Elements own their children, so freeing a
// tree recurses as deep as the tree goes; this keeps that bounded too.
constexpr std::size_t kMaxDepth = 100;

// Looser than XML's own rule: whatever is not a delimiter belongs to a name, including leading
// digits and the bytes of non-ASCII characters.
bool IsNameChar(char c) {
  return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=' ||
           c == '<' || c == '"' || c == '\'');
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Holds a view, so the text must outlive the reader, and serves one Document call, since the
// position is not reset. pos_ is the next unread byte and line_ its line. Code that moves pos_
// past a possible line break must count it; plain additions are only for markup that contains
// none.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::unique_ptr<XmlElement> Document() {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    std::unique_ptr<XmlElement> root;
    // These pointers stay good while Children vectors grow, because each element has its own heap
    // block and only the owning pointers move.
    std::vector<XmlElement*> open;
    while (pos_ < s_.size()) {
      if (s_[pos_] != '<') {
        const std::string text = CharacterData();
        if (!open.empty()) {
          // Appends, because children, comments and CDATA split an element's text into pieces:
          // "x", a child and then "y" give "xy", without the child's place.
          open.back()->Text += text;
        } else if (!TrimmedText(text).empty()) {
          Fail("text outside the root element");
        }
        continue;
      }
      // The longer openings must be tested before the bare "<!", which would match comments and
      // CDATA sections as well.
      if (Starts("<?")) {
        Skip("?>");
      } else if (Starts("<!--")) {
        Skip("-->");
      } else if (Starts("<![CDATA[")) {
        pos_ += 9;
        const std::size_t end = s_.find("]]>", pos_);
        if (end == std::string_view::npos) Fail("unterminated CDATA section");
        if (open.empty()) Fail("text outside the root element");
        // Taken as it stands: references inside CDATA are not decoded. The position is still at
        // the content's start, so CountLines then counts the section's own line breaks.
        open.back()->Text += s_.substr(pos_, end - pos_);
        CountLines(end + 3);
      } else if (Starts("<!")) {
        SkipDeclaration();
      } else if (Starts("</")) {
        pos_ += 2;
        const std::string name = Name();
        SkipBlanks();
        Expect('>');
        if (open.empty() || open.back()->Name != name) Fail("unexpected </" + name + ">");
        open.pop_back();
      } else {
        // A root with nothing open means the root has already ended. Comments and blanks may still
        // follow it, but no element.
        if (root && open.empty()) Fail("a second root element");
        if (open.size() == kMaxDepth) Fail("elements nested too deeply");
        auto element = std::make_unique<XmlElement>();
        XmlElement* raw = element.get();
        // The tag is read in full before the element joins the tree; raw stays valid after the
        // move below.
        const bool empty = StartTag(*raw);
        if (open.empty()) {
          root = std::move(element);
        } else {
          open.back()->Children.push_back(std::move(element));
        }
        // An empty-element tag never goes on the stack, so no end tag is expected for it.
        if (!empty) open.push_back(raw);
      }
    }
    if (!open.empty()) Fail("<" + open.back()->Name + "> is not closed");
    if (!root) Fail("no root element");
    return root;
  }

 private:
  // Gives the line reading had reached. For an unterminated comment, CDATA section or attribute
  // value that is where it starts, because the search fails before any lines are counted.
  [[noreturn]] void Fail(const std::string& what) const {
    throw ThemeError("Not a well-formed list: " + what + ", line " + std::to_string(line_));
  }

  // Near the end of the text substr returns fewer characters, so the comparison is just false.
  bool Starts(std::string_view prefix) const { return s_.substr(pos_, prefix.size()) == prefix; }

  // Also moves the position up to the given point, so anything needed from before it must be taken
  // first.
  void CountLines(std::size_t to) {
    for (; pos_ < to && pos_ < s_.size(); ++pos_)
      if (s_[pos_] == '\n') ++line_;
  }

  void Skip(std::string_view terminator) {
    const std::size_t end = s_.find(terminator, pos_);
    if (end == std::string_view::npos) Fail("unterminated markup");
    CountLines(end + terminator.size());
  }

  // <!DOCTYPE ...> with an internal subset in brackets, which may hold ">".
  void SkipDeclaration() {
    // Declarations inside the brackets are passed over, not read, so an entity defined there stays
    // unknown to Decoded.
    int brackets = 0;
    for (; pos_ < s_.size(); ++pos_) {
      const char c = s_[pos_];
      if (c == '\n') ++line_;
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c == '>' && brackets <= 0) {
        ++pos_;
        return;
      }
    }
    Fail("unterminated declaration");
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) {
      if (s_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  void Expect(char c) {
    if (pos_ >= s_.size() || s_[pos_] != c) Fail(std::string("expected \"") + c + "\"");
    ++pos_;
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    if (pos_ == start) Fail("a name expected");
    return std::string(s_.substr(start, pos_ - start));
  }

  // Returns true for an empty-element tag ("<x/>").
  bool StartTag(XmlElement& element) {
    // Noted before the attributes, which may spread over several lines.
    element.Line = line_;
    ++pos_;
    element.Name = Name();
    for (;;) {
      SkipBlanks();
      if (Starts("/>")) {
        pos_ += 2;
        return true;
      }
      if (Starts(">")) {
        ++pos_;
        return false;
      }
      std::string name = Name();
      SkipBlanks();
      Expect('=');
      SkipBlanks();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
        Fail("a quoted value expected");
      const char quote = s_[pos_++];
      // Only the same kind of quote ends the value, so the other kind may stand inside. The search
      // runs on the undecoded text, where a quote written as a reference cannot end it early.
      const std::size_t end = s_.find(quote, pos_);
      if (end == std::string_view::npos) Fail("unterminated attribute value");
      std::string value = Decoded(s_.substr(pos_, end - pos_));
      CountLines(end + 1);
      // A repeated attribute is stored again, not refused.
      element.Attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  std::string CharacterData() {
    // Without another "<" find returns npos, and the minimum turns that into the end of the text.
    const std::size_t end = std::min(s_.find('<', pos_), s_.size());
    std::string text = Decoded(s_.substr(pos_, end - pos_));
    CountLines(end);
    return text;
  }

  // Entity and character references replaced; an unknown entity is kept as written.
  std::string Decoded(std::string_view raw) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const std::size_t semi = raw[i] == '&' ? raw.find(';', i) : std::string_view::npos;
      // Ten is enough for the longest code point in decimal, "&#1114111;", whose semicolon is 9
      // places on. With the semicolon missing or further off, the "&" is taken as plain text.
      if (semi == std::string_view::npos || semi - i > 10) {
        out += raw[i];
        continue;
      }
      const std::string_view entity = raw.substr(i + 1, semi - i - 1);
      if (entity == "lt") {
        out += '<';
      } else if (entity == "gt") {
        out += '>';
      } else if (entity == "amp") {
        out += '&';
      } else if (entity == "quot") {
        out += '"';
      } else if (entity == "apos") {
        out += '\'';
      } else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        char32_t code = 0;
        // At least one digit is needed: "&#;" and "&#x;" are kept as written.
        bool ok = entity.size() > (hex ? 2u : 1u);
        for (char c : entity.substr(hex ? 2 : 1)) {
          int digit = -1;
          if (c >= '0' && c <= '9') digit = c - '0';
          if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
          if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
          // Testing the range before each multiplication keeps the number from overflowing: at
          // most 0x10FFFF times 16 plus 15, which fits in 32 bits.
          if (digit < 0 || code > 0x10FFFF) {
            ok = false;
            break;
          }
          // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A.
          code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        // Zero, surrogates and numbers past the last code point are not characters to encode, so
        // the reference stays as text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
          out += raw.substr(i, semi - i + 1);
        } else {
          utf8::Append(out, code);
        }
      } else {
        out += raw.substr(i, semi - i + 1);
      }
      // Continues after the semicolon and never looks at its own output again, so "&amp;lt;"
      // yields "&lt;" and not "<".
      i = semi;
    }
    return out;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// The encoding named in the declaration, lower case; empty when there is none.
std::string DeclaredEncoding(std::string_view text) {
  // Works on bytes not yet converted, which is enough because the declaration is looked for as
  // ASCII.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.substr(0, 5) != "<?xml") return {};
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return {};
  const std::size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return {};
  const std::size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return {};
  std::string name(declaration.substr(quote + 1, end - quote - 1));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

}  // namespace

// Null means the attribute is absent, while an empty value gives a pointer to an empty string. Of
// repeated names the first counts. The pointer is into the element and lasts no longer than it.
const std::string* XmlElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return &value;
  return nullptr;
}

// Looks at direct children only and returns the first of that name; the element keeps ownership.
const XmlElement* XmlElement::Child(std::string_view name) const {
  for (const auto& child : Children)
    if (child->Name == name) return child.get();
  return nullptr;
}

std::unique_ptr<XmlElement> ReadXml(std::string_view text) {
  const std::string encoding = DeclaredEncoding(text);
  std::string utf8;
  if (encoding.empty() || encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
      encoding == "ascii") {
    // A declaration of UTF-8 or ASCII is not taken at its word: text that is not valid UTF-8 is
    // read as Latin-1.
    utf8 = Utf8OrLatin1(text);
  } else if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "latin-1") {
    utf8 = Latin1ToUtf8(text);
  } else {
    throw ThemeError("The list's encoding \"" + encoding + "\" is not supported (UTF-8 and " +
                     "ISO-8859-1 are)");
  }
  // The tree holds its own strings, so it does not depend on this local text.
  return Reader(utf8).Document();
}

// Works in one pass, so the "&" of an inserted reference is not escaped again. Single quotes are
// left alone, so an attribute value made with this belongs in double quotes.
std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace gp
