#pragma once
// Writing a package's records as another program's theme: the list file and one picture file
// per picture (PNG with alpha for strip images, the stored bytes for animated GIFs). A record's
// codes come from its expression, which must be a plain alternation of literals; any other
// record is listed in the report and left out, never changed to fit.

#include <string>
#include <vector>

#include "themes/theme.h"
#include "themes/theme_package.h"
#include "themes/theme_report.h"

class ImageList;

namespace gp {

class CodePage;
class ThemePictureCodec;

struct ThemeExportSource {
  // Package text (code-page bytes).
  std::string Name;
  std::string Notes;
  std::string Author;
  std::vector<RecordFields> Records;
  const ImageList* Strip = nullptr;
};

// The theme as it would be written, without touching the disk: entries with their codes (the
// paste text first when it is one of them) and picture file names, and what each file holds.
struct ThemePlan {
  Theme Contents;
  struct File {
    std::string Name;
    int StripImage = -1;  // a strip image to write as PNG
    int GifRecord = -1;   // or the record whose GIF bytes are written
  };
  std::vector<File> Files;
  ThemeReport Report;
};
ThemePlan PlanThemeExport(const ThemeExportSource& source, ThemeFormat format,
                          const CodePage& page);

// Writes the plan's pictures, then its list, into `folder` (created when missing; files of the
// same names are replaced). Throws gp::FileCreateError; the report says what was written.
ThemeReport ExportTheme(const ThemeExportSource& source, ThemeFormat format,
                        const std::string& folder, const CodePage& page,
                        const ThemePictureCodec& codec);

}  // namespace gp
