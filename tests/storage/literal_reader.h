// The reading rules of the text form carried out step by step, the slow way: cut into lines and
// join them with CR LF, make the whole token list, then build the tree. The real reader does all
// of this in one pass; the tests compare the two on many texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/xml_tree.h"

namespace gp::test {

// Builds a tree in separate full passes: JoinLines normalises the line breaks, Tokens cuts the
// result into a flat token list, and Read walks that list with a cursor into the tree. Opening
// tokens move the cursor down and closing ones move it up, while text and CDATA set the value of
// the element it stands on. Whatever the passes need travels in arguments and return values, as
// the class keeps no state.
class LiteralReader {
 public:
  // False when the text holds no token.
  static bool Read(std::string_view text, XmlNode& root) {
    const std::string joined = JoinLines(text);
    std::vector<Token> tokens = Tokens(joined);
    // The root is emptied before the token check, so a false return leaves no old children or
    // attributes behind.
    root.DeleteChildren();
    root.DeleteAttributes();
    root.SetName("root");
    if (tokens.empty()) return false;
    XmlNode* current = &root;
    for (const Token& token : tokens) {
      switch (token.kind) {
        case Kind::Opening:
          current = NewElement(*current, token.text);
          break;
        case Kind::Empty:
          NewElement(*current, token.text);
          break;
        // The closing name is not compared, so "</b>" also closes an "<a>". At the root a surplus
        // closing tag does nothing.
        case Kind::Closing:
          if (current != &root) current = current->Parent();
          break;
        // A later text replaces an earlier one: "<a>x<b />y</a>" leaves "y" as the value of a.
        case Kind::Text:
          current->SetValue(DecodeValue(token.text));
          current->SetCData(false);
          break;
        case Kind::CData:
          current->SetValue(token.text);
          current->SetCData(true);
          break;
      }
    }
    return true;
  }

 private:
  enum class Kind { Opening, Empty, Closing, Text, CData };
  struct Token {
    Kind kind;
    std::string text;
  };

  static std::string JoinLines(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        // CR LF is one break but LF CR is two, so "a\n\rb" gives the lines "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
      } else {
        line += text[i];
      }
    }
    if (!line.empty()) lines.push_back(line);
    std::string joined;
    for (const std::string& l : lines) joined += l + "\r\n";
    return joined;
  }

  // The cast keeps bytes from 0x80 up, which a signed char would make negative and so trim as
  // blanks.
  static std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return std::string(s.substr(b, e - b));
  }

  // Replaced text is not scanned again: "&&lt;lt;" becomes "&<lt;". An empty search text would
  // loop forever.
  static std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t p = 0;
    for (;;) {
      const std::size_t at = s.find(from, p);
      if (at == std::string::npos) break;
      out.append(s, p, at - p).append(to);
      p = at + from.size();
    }
    return out.append(s, p, std::string::npos);
  }

  static std::string Clean(std::string_view s) {
    return Trim(ReplaceAll(ReplaceAll(std::string(s), "\r\n", " "), "\t", " "));
  }

  static bool IsCDataOpen(std::string_view s) {
    static constexpr std::string_view kOpen = "<![CDATA[";
    if (s.size() < kOpen.size()) return false;
    for (std::size_t i = 0; i < kOpen.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(s[i])) != kOpen[i]) return false;
    return true;
  }

  static std::vector<Token> Tokens(const std::string& s) {
    std::vector<Token> tokens;
    std::size_t p = 0;
    for (;;) {
      const std::size_t lt = s.find('<', p);
      if (lt == std::string::npos) {
        const std::string rest = Trim(s.substr(std::min(p, s.size())));
        if (!rest.empty()) tokens.push_back({Kind::Text, Clean(rest)});
        return tokens;
      }
      const std::string before = Trim(std::string_view(s).substr(p, lt - p));
      if (!before.empty()) tokens.push_back({Kind::Text, before});
      // CDATA is tested before looking for '>', because its content may hold both angle brackets.
      if (IsCDataOpen(std::string_view(s).substr(lt))) {
        const std::size_t end = s.find("]]>", lt + 9);
        const std::string content =
            end == std::string::npos ? s.substr(lt + 9) : s.substr(lt + 9, end - lt - 9);
        // Breaks and tabs go only after the end was found, so "]]\r\n>" inside the content becomes
        // "]]>" in the value.
        tokens.push_back({Kind::CData, ReplaceAll(ReplaceAll(content, "\r\n", ""), "\t", "")});
        if (end == std::string::npos) return tokens;
        p = end + 3;
        continue;
      }
      const std::size_t gt = s.find('>', lt + 1);
      // Without a later '>' only the '<' is dropped, and what follows is read on as text.
      if (gt == std::string::npos) {
        p = lt + 1;
        continue;
      }
      const std::string tag = s.substr(lt + 1, gt - lt - 1);
      p = gt + 1;
      // A leading slash wins over a trailing one, so "</x/>" closes. "<>" yields no token.
      if (!tag.empty() && tag[0] == '/') {
        tokens.push_back({Kind::Closing, Clean(tag.substr(1))});
      } else if (!tag.empty() && tag.back() == '/') {
        tokens.push_back({Kind::Empty, Clean(tag)});
      } else if (!tag.empty()) {
        tokens.push_back({Kind::Opening, Clean(tag)});
      }
    }
  }

  // The name runs to the first blank, so "<x/>" makes an element named "x/". With a x="1" y=2 the
  // loop adds x, then finds no quote after the second '=' and stops, keeping x.
  static XmlNode* NewElement(XmlNode& parent, const std::string& t) {
    const std::size_t blank = t.find(' ');
    XmlNode* node = parent.AddChild(t.substr(0, blank));
    if (blank == std::string::npos) return node;
    std::size_t pos = blank;
    while (pos < t.size()) {
      const std::size_t eq = t.find('=', pos);
      if (eq == std::string::npos) break;
      const std::size_t q1 = t.find('"', eq + 1);
      if (q1 == std::string::npos) break;
      const std::size_t q2 = t.find('"', q1 + 1);
      if (q2 == std::string::npos) break;
      node->AddAttribute(Trim(std::string_view(t).substr(pos, eq - pos)),
                         t.substr(q1 + 1, q2 - q1 - 1));
      pos = q2 + 1;
    }
    return node;
  }

  // Escapes are replaced before quotes are looked at. In a quoted text a doubled quote stands for
  // one and a single quote ends the value: "a""b"c gives a"b. An unquoted text is returned whole.
  static std::string DecodeValue(std::string text) {
    text = ReplaceAll(text, "\\bl ", "<");
    text = ReplaceAll(text, "&lt;", "<");
    text = ReplaceAll(text, "&gt;", ">");
    text = ReplaceAll(text, "\\ab ", ">");
    if (text.empty() || text[0] != '"') return text;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          value += '"';
          ++i;
          continue;
        }
        break;
      }
      value += text[i];
    }
    return value;
  }
};

}  // namespace gp::test
