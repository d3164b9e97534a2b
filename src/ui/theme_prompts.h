#pragma once
// The questions and reports of theme import and export, and of records made from pictures.

#include <optional>
#include <utility>
#include <vector>

#include "editing/picture_fit.h"
#include "themes/theme.h"
#include "themes/theme_report.h"
#include "widgets/user_prompts.h"

namespace gp {

inline constexpr char kImportThemeTitle[] = "Import Theme";
inline constexpr char kExportThemeTitle[] = "Export Theme";
inline constexpr char kRecordsFromPicturesTitle[] = "Add Records from Pictures";

// The theme list files, for the open dialog.
FileRequest ImportThemeRequest();

// What to do with pictures of another size than the strip's, asked once per batch. Choices:
// scale, pad or crop, and (only when `firstSize` is given: an empty strip) take that size.
enum SizeChoice { kSizeScale = 0, kSizePadOrCrop = 1, kSizeFirstPicture = 2 };
ChoiceRequest PictureSizeRequest(const QString& title, const std::vector<SizeMismatch>& mismatches,
                                 int width, int height,
                                 std::optional<std::pair<int, int>> firstSize);

// Which program's theme to write; the choices are in the order of kThemeFormats.
inline constexpr ThemeFormat kThemeFormats[] = {ThemeFormat::Pidgin, ThemeFormat::Kde,
                                                ThemeFormat::Adium, ThemeFormat::Xmpp};
ChoiceRequest ThemeFormatRequest();

// The report after an import, an export or a batch: the summary, counts below it, every line
// behind "Show Details...".
MessageRequest ThemeReportRequest(const QString& title, const ThemeReport& report);

}  // namespace gp
