/*
 * Reads and writes Pidgin's line-based theme text. The reader is a small state machine: header
 * lines count until the first section, and from then on the current section's name is stamped on
 * each entry as its Protocol. Words and Escaped are counterparts, one resolving the backslashes
 * that the other adds. The writer groups entries by Protocol again, so entries of a section that
 * appeared twice end up together.
 */
#include "themes/pidgin_theme.h"

#include <cctype>

#include "themes/theme_text.h"

namespace gp {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The words of an entry line, backslash escapes resolved.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    while (i < line.size() && !IsBlank(line[i])) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// "Name=" and the others, in any letter case, as Pidgin reads them.
bool HeaderValue(std::string_view line, std::string_view key, std::string& value) {
  // The length test comes first because the next test reads the character just after the key. The
  // "=" must follow the key directly, and value is left untouched unless the whole key matches.
  if (line.size() <= key.size() || line[key.size()] != '=') return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(key[i])))
      return false;
  value = std::string(TrimmedText(line.substr(key.size() + 1)));
  return true;
}

std::string Escaped(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (c == '\\' || IsBlank(c)) out += '\\';
    out += c;
  }
  return out;
}

// A line break inside a header value would start a new line that the reader takes for something
// else, so each break character becomes a space.
std::string OneLine(std::string_view text) {
  std::string out(TrimmedText(text));
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

Theme ReadPidginTheme(std::string_view fileText) {
  // The views line and rest point into this string, so it has to outlive the loop.
  const std::string text = Utf8OrLatin1(fileText);
  Theme theme;
  bool inSection = false;
  std::string protocol;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a final line feed, find returns npos and the minimum turns it into the text's end.
    // The start then moves past the size and the loop stops.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = TrimmedText(std::string_view(text).substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.find(']') != std::string_view::npos) {
      inSection = true;
      const std::string_view name = line.substr(1, line.find(']') - 1);
      // The default section is stored as an empty Protocol, which WritePidginTheme turns back into
      // "[default]".
      protocol = name == "default" ? std::string() : std::string(name);
      continue;
    }
    if (!inSection) {
      if (HeaderValue(line, "Name", theme.Name) ||
          HeaderValue(line, "Description", theme.Description) ||
          HeaderValue(line, "Icon", theme.Icon) || HeaderValue(line, "Author", theme.Author))
        continue;
      theme.Problems.push_back("line " + std::to_string(lineNumber) + ": outside any section");
      continue;
    }
    ThemeEntry entry;
    entry.Line = lineNumber;
    entry.Protocol = protocol;
    std::string_view rest = line;
    if (rest.front() == '!') {
      entry.Hidden = true;
      rest = TrimmedText(rest.substr(1));
    }
    std::vector<std::string> words = Words(rest);
    // The first word is the picture, so at least one more is needed for a code; the moves below
    // rely on this.
    if (words.size() < 2) {
      theme.Problems.push_back("line " + std::to_string(lineNumber) + ": no codes");
      continue;
    }
    entry.Picture = std::move(words.front());
    entry.Codes.assign(std::make_move_iterator(words.begin() + 1),
                       std::make_move_iterator(words.end()));
    theme.Entries.push_back(std::move(entry));
  }
  return theme;
}

std::string WritePidginTheme(const Theme& theme) {
  std::string out;
  out += "Name=" + OneLine(theme.Name) + "\n";
  out += "Description=" + OneLine(theme.Description) + "\n";
  if (!theme.Icon.empty()) out += "Icon=" + OneLine(theme.Icon) + "\n";
  out += "Author=" + OneLine(theme.Author) + "\n";
  // [default] first, then the protocols in order of first use.
  std::vector<std::string> sections{""};
  for (const ThemeEntry& entry : theme.Entries) {
    bool known = false;
    for (const std::string& section : sections) known = known || section == entry.Protocol;
    if (!known) sections.push_back(entry.Protocol);
  }
  for (const std::string& section : sections) {
    // The section's lines are collected before its heading so that a protocol whose entries all
    // lack codes gets no heading. "[default]" is written even when it is empty.
    std::string lines;
    for (const ThemeEntry& entry : theme.Entries) {
      if (entry.Protocol != section || entry.Codes.empty()) continue;
      if (entry.Hidden) lines += "! ";
      lines += Escaped(entry.Picture);
      for (const std::string& code : entry.Codes) lines += "\t" + Escaped(code);
      lines += "\n";
    }
    if (lines.empty() && !section.empty()) continue;
    out += "\n[" + (section.empty() ? std::string("default") : section) + "]\n" + lines;
  }
  return out;
}

}  // namespace gp
