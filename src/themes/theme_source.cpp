/*
 * Turns a path into a parsed theme and then finds the picture files that the theme names. Reading
 * first settles on one list file, then on its format, and hands the text to ReadThemeList. Finding
 * tries a name as written, with added extensions and in another letter case, in that order. Folder
 * search and picture search both accept a file only after its links have been resolved to a place
 * inside the folder.
 */
#include "themes/theme_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/system/system.h"
#include "storage/file_system.h"
#include "themes/xml_reader.h"

namespace gp {
namespace {

namespace stdfs = std::filesystem;

// No emoticon list comes near this; a bigger file is not one.
constexpr std::uintmax_t kMaxListBytes = 16u << 20;

// The order is the precedence when a folder holds several list files: the first format listed here
// wins.
constexpr ThemeFormat kFormats[] = {ThemeFormat::Pidgin, ThemeFormat::Kde, ThemeFormat::Adium,
                                    ThemeFormat::Xmpp};

// Changes ASCII letters only and leaves the bytes of other UTF-8 characters alone, so names that
// differ in the case of an accented letter do not match.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The error_code form does not throw for a path that cannot be examined; such a path simply counts
// as no folder. IsFile works the same way.
bool IsFolder(const stdfs::path& path) {
  std::error_code error;
  return stdfs::is_directory(path, error);
}

bool IsFile(const stdfs::path& path) {
  std::error_code error;
  return stdfs::is_regular_file(path, error);
}

// True when path, its links followed, is a file inside folder: a link planted in a theme's folder
// must not hand the import a file from anywhere else on the machine.
bool ResolvesInside(const stdfs::path& folder, const stdfs::path& path) {
  std::error_code error;
  // The folder is resolved as well as the file, since the folder may itself be reached through a
  // link and the two paths would then share no beginning.
  const stdfs::path base = stdfs::canonical(folder, error);
  if (error) return false;
  const stdfs::path file = stdfs::canonical(path, error);
  if (error) return false;
  // Compares whole path components, not characters, so a file in /a/theme2 is not taken to be
  // inside /a/theme.
  const auto [end, unused] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return end == base.end();
}

std::optional<ThemeFormat> FormatByName(const std::string& fileName) {
  const std::string lower = Lower(fileName);
  for (ThemeFormat format : kFormats)
    if (lower == Lower(std::string(ThemeListFileName(format)))) return format;
  return std::nullopt;
}

// The list file in a folder, by the formats' order.
std::optional<stdfs::path> ListFileIn(const stdfs::path& folder, ThemeFormat& format) {
  // When two names differ only in letter case, emplace keeps the one the directory listing gave
  // first.
  std::map<std::string, stdfs::path> byLowerName;
  std::error_code error;
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (IsFile(it->path()) && ResolvesInside(folder, it->path()))
      byLowerName.emplace(Lower(sys::FromPath(it->path().filename())), it->path());
  // Goes by format and not by directory order, which is unspecified, so the choice does not depend
  // on how the file system lists its entries.
  for (ThemeFormat candidate : kFormats) {
    const auto found = byLowerName.find(Lower(std::string(ThemeListFileName(candidate))));
    if (found != byLowerName.end()) {
      format = candidate;
      return found->second;
    }
  }
  return std::nullopt;
}

// A list file of another name: XML by its root element, else Pidgin's text.
ThemeFormat FormatByContent(std::string_view text) {
  // Treats the three bytes of a UTF-8 byte order mark as characters to skip, along with blanks, so
  // that a marked XML file is still seen to begin with "<".
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string_view::npos || text[first] != '<') return ThemeFormat::Pidgin;
  // Parses the whole text just for the root's name, so a malformed file already fails here with
  // ThemeError.
  const std::string root = ReadXml(text)->Name;
  if (root == "messaging-emoticon-map") return ThemeFormat::Kde;
  if (root == "plist") return ThemeFormat::Adium;
  if (root == "icondef") return ThemeFormat::Xmpp;
  throw ThemeError("Not an emoticon list of a known kind: its root element is <" + root + ">");
}

std::string ReadList(const stdfs::path& path) {
  const std::string name = sys::FromPath(path);
  std::error_code error;
  // Looks at the size before anything is loaded. If the size cannot be found out, the read goes
  // ahead and deals with the file itself. Exactly 16 MiB still passes.
  const std::uintmax_t size = stdfs::file_size(path, error);
  if (!error && size > kMaxListBytes)
    throw ThemeError("\"" + name + "\" is too large for an emoticon list");
  return fs::ReadWholeFile(name);
}

// Judges the name's text alone, without touching the disk. The root checks go beyond is_absolute
// because on Windows "C:x" and "\x" are not absolute, yet leave the folder when joined to it. A
// ".." is refused anywhere, even in "a/../b.png".
bool LeadsOutside(const stdfs::path& relative) {
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return true;
  for (const stdfs::path& part : relative)
    if (part == "..") return true;
  return false;
}

}  // namespace

ThemeSource ReadThemeSource(const std::string& folderOrFile) {
  const stdfs::path path = sys::ToPath(folderOrFile);
  ThemeSource source;
  stdfs::path list;
  if (IsFolder(path)) {
    const auto found = ListFileIn(path, source.Format);
    if (!found)
      throw ThemeError("\"" + folderOrFile +
                       "\" holds no emoticon list (theme, emoticons.xml, Emoticons.plist or "
                       "icondef.xml)");
    list = *found;
  } else {
    fs::RequireExistingFile(folderOrFile);
    list = path;
  }
  const std::string text = ReadList(list);
  // For a folder, ListFileIn has already set the format. For a single file a known name decides,
  // and the content is examined only when the name says nothing.
  if (!IsFolder(path)) {
    const auto byName = FormatByName(sys::FromPath(list.filename()));
    source.Format = byName ? *byName : FormatByContent(text);
  }
  source.ListFile = sys::FromPath(list);
  source.Folder = sys::FromPath(list.parent_path());
  source.Contents = ReadThemeList(source.Format, text);
  return source;
}

bool IsThemeSource(const std::string& folderOrFile) {
  const stdfs::path path = sys::ToPath(folderOrFile);
  ThemeFormat format;
  if (IsFolder(path)) return ListFileIn(path, format).has_value();
  return IsFile(path) && FormatByName(sys::FromPath(path.filename())).has_value();
}

// Every candidate name passes through here, so the link check covers them all. A link that leads
// out is remembered but does not end the search, as a later candidate may still be good.
std::optional<std::string> ThemePictureFinder::Existing(const std::string& relative) {
  const stdfs::path path = sys::ToPath(folder_) / sys::ToPath(relative);
  if (!IsFile(path)) return std::nullopt;
  if (ResolvesInside(sys::ToPath(folder_), path)) return sys::FromPath(path);
  linkLeadsOut_ = true;
  return std::nullopt;
}

std::optional<std::string> ThemePictureFinder::Find(const std::string& name, std::string& why) {
  if (name.empty() || LeadsOutside(sys::ToPath(name))) {
    why = "the name leads out of the theme's folder";
    return std::nullopt;
  }
  // Cleared for each search, or an earlier name's link would give the wrong reason for this one.
  linkLeadsOut_ = false;
  if (auto found = Existing(name)) return found;
  static const char* const kExtensions[] = {".png", ".gif", ".mng", ".jpg", ".jpeg", ".bmp"};
  // Only a name without an extension gets others added: "smile" tries "smile.png", then
  // "smile.gif" and so on, while "smile.v2" already counts as having one.
  const bool hasExtension = sys::ToPath(name).has_extension();
  if (!hasExtension)
    for (const char* extension : kExtensions)
      if (auto found = Existing(name + extension)) return found;
  // Lists written on systems whose file names ignore letter case.
  if (!byLowerName_) {
    // Filled once, by the first name not found directly, and kept for the finder's life; files
    // added to the folder later are not in it. It lists only the folder's own entries, not those
    // of subfolders.
    byLowerName_.emplace();
    std::error_code error;
    for (stdfs::directory_iterator it(sys::ToPath(folder_), error), end; !error && it != end;
         it.increment(error))
      byLowerName_->emplace(Lower(sys::FromPath(it->path().filename())),
                            sys::FromPath(it->path().filename()));
  }
  // Goes back through Existing with the name's real spelling, so the file and link checks apply
  // here too.
  const auto byCase = [&](const std::string& candidate) -> std::optional<std::string> {
    const auto it = byLowerName_->find(Lower(candidate));
    return it == byLowerName_->end() ? std::nullopt : Existing(it->second);
  };
  if (auto found = byCase(name)) return found;
  if (!hasExtension)
    for (const char* extension : kExtensions)
      if (auto found = byCase(name + extension)) return found;
  why = linkLeadsOut_ ? "the file is a link that leads out of the theme's folder" : "no such file";
  return std::nullopt;
}

}  // namespace gp
