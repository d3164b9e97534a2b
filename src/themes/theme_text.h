#pragma once
// Text helpers for theme lists: they are UTF-8 (or, in old files, Latin-1), while a package
// holds code-page bytes.

#include <optional>
#include <string>
#include <string_view>

namespace gp {

class CodePage;

bool IsValidUtf8(std::string_view text);
// The text itself when it is valid UTF-8; otherwise every byte read as Latin-1.
std::string Utf8OrLatin1(std::string_view text);
// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view text);
// Without leading and trailing blanks, tabs and line breaks.
std::string_view TrimmedText(std::string_view text);

// The UTF-8 text in the page's bytes, or nothing when the page lacks one of its characters (or
// the text is not UTF-8). Codes use this: a "?" in place of a character would match other text.
std::optional<std::string> ExactlyInCodePage(const CodePage& page, std::string_view utf8);

// A file name made from a record's name: letters, digits, "-", "_" and "." kept (other
// characters become "_"), at most 60 bytes; "emoticon" when nothing is left.
std::string PictureFileStem(std::string_view utf8Name);

}  // namespace gp
