#pragma once
// Finding and reading a theme: a folder that holds one of the known list files, or the list file
// itself; and the picture files its entries name.

#include <map>
#include <optional>
#include <string>

#include "themes/theme.h"

namespace gp {

struct ThemeSource {
  ThemeFormat Format = ThemeFormat::Pidgin;
  std::string ListFile;  // the list's path
  std::string Folder;    // the folder its picture names are relative to
  Theme Contents;
};

// A folder: the first list file it holds, in the order Pidgin, KDE, Adium, XMPP (names compared
// without regard to letter case). A file: its format by its name, else by its content. Throws
// ThemeError (no list found, a list that cannot be read) or gp::FileOpenError.
ThemeSource ReadThemeSource(const std::string& folderOrFile);

// True for a folder holding a known list file, or a file named like one (for drops).
bool IsThemeSource(const std::string& folderOrFile);

// The picture files of one theme folder, found by the names its entries give.
class ThemePictureFinder {
 public:
  explicit ThemePictureFinder(std::string folder) : folder_(std::move(folder)) {}
  // The path of the named picture: as written, else (for names without an extension, as KDE
  // writes them) with the first picture extension that exists, else the same name in another
  // letter case. Nothing, with the reason in `why`, for a missing file or a name that leads out
  // of the folder, also through a link planted in it.
  std::optional<std::string> Find(const std::string& name, std::string& why);

 private:
  std::optional<std::string> Existing(const std::string& relative);
  std::string folder_;
  bool linkLeadsOut_ = false;  // Existing met a link out of the folder during this Find
  std::optional<std::map<std::string, std::string>> byLowerName_;
};

}  // namespace gp
