#pragma once
// Turning a theme, or a batch of picture files, into records and strip images. In three steps,
// so that the window can ask its question in between: read the list and decode every picture
// (ThemeImporter), look at the sizes that differ from the strip's (Mismatches), then build the
// records and pictures at the strip's size (Build). AppendThemeImport (theme_package.h) puts the
// result into a package.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/picture_fit.h"
#include "platform/imagelist/pixel_image.h"
#include "themes/theme.h"
#include "themes/theme_report.h"

namespace gp {

class CodePage;
class ThemePictureCodec;

// One record to make; text in the package's code page.
struct ImportedRecord {
  std::string Name;
  std::string Expression;
  std::string PasteText;
  std::string Proto;
  int Picture = -1;  // index into ThemeImport::Pictures

  friend bool operator==(const ImportedRecord&, const ImportedRecord&) = default;
};

struct ThemeImport {
  // The theme's own name, description and author, for a package made from it.
  std::string Name;
  std::string Notes;
  std::string Author;
  std::vector<ImportedRecord> Records;
  // At the strip's size, each picture file once, in order of first use.
  std::vector<PixelImage> Pictures;
  // Per picture: the GIF data to attach to its records as their animated image, or empty.
  std::vector<std::string> Gifs;
  ThemeReport Report;
};

class ThemeImporter {
 public:
  // Reads the theme's list (ReadThemeSource) and decodes each picture it names once. Throws
  // ThemeError or gp::FileOpenError when the list cannot be read; pictures that cannot be read
  // are reported by Build.
  ThemeImporter(const std::string& folderOrFile, const ThemePictureCodec& codec);
  // A batch of picture files: one record each, named after the file, with no codes.
  static ThemeImporter FromPictureFiles(const std::vector<std::string>& files,
                                        const ThemePictureCodec& codec);

  const Theme& Contents() const { return theme_; }
  // The pictures that records would use whose size is not width x height, each once.
  std::vector<SizeMismatch> Mismatches(int width, int height) const;
  // The first readable picture's size, each side brought into the strip's range (8 to 32);
  // nothing when no picture can be read.
  std::optional<std::pair<int, int>> FirstPictureSize() const;
  // The records and pictures for a strip of width x height; pictures of another size are
  // brought to it by `fit`.
  ThemeImport Build(const CodePage& page, int width, int height, PictureFit fit) const;

 private:
  struct Picture {
    std::string Label;  // the name the report gives it
    PixelImage Image;   // empty when it could not be read
    std::string Gif;    // the file's bytes when they are GIF data
    std::string Error;  // why it could not be found or read
  };

  ThemeImporter() = default;
  // The picture for a path, decoded the first time it is asked for.
  int PictureFor(const std::string& path, const std::string& label, const ThemePictureCodec& codec);
  bool Usable(std::size_t entry) const;

  Theme theme_;
  bool needsCodes_ = true;
  std::vector<Picture> pictures_;
  std::vector<int> entryPicture_;  // per entry: its index in pictures_
  std::map<std::string, int> byPath_;
};

}  // namespace gp
