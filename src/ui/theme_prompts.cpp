/*
 * Builds the texts and choices of the theme and picture prompts as plain request objects; nothing
 * is shown here. The caller gets an answer as a position in the choices, so the order in which
 * they are added must match SizeChoice and kThemeFormats.
 */
#include "ui/theme_prompts.h"

namespace gp {
namespace {

// More lines than this would make the question taller than the screen.
constexpr std::size_t kMaxListedPictures = 12;

QString SizeText(int width, int height) { return QString("%1x%2").arg(width).arg(height); }

}  // namespace

FileRequest ImportThemeRequest() {
  FileRequest request;
  request.title = kImportThemeTitle;
  // Labels and patterns alternate between the bars, and semicolons separate the patterns of one
  // label. The first entry accepts the files of all the others.
  request.filter =
      "Emoticon themes|theme;emoticons.xml;Emoticons.plist;icondef.xml|Pidgin themes|theme|"
      "KDE emoticon themes|emoticons.xml|Adium emoticon sets|Emoticons.plist|"
      "XMPP icon styles|icondef.xml";
  request.mustExist = true;
  return request;
}

ChoiceRequest PictureSizeRequest(const QString& title, const std::vector<SizeMismatch>& mismatches,
                                 int width, int height,
                                 std::optional<std::pair<int, int>> firstSize) {
  ChoiceRequest request;
  request.title = title;
  const QString strip = SizeText(width, height);
  request.text = mismatches.size() == 1
                     ? QString("A picture is not %1, the size of the strip's images:").arg(strip)
                     : QString("%1 pictures are not %2, the size of the strip's images:")
                           .arg(mismatches.size())
                           .arg(strip);
  QStringList lines;
  // Each mismatch goes to SizeMismatchText as a list of one, giving one line per picture. With 14
  // mismatches, 12 are listed and the last line reads "and 2 more".
  for (std::size_t i = 0; i < mismatches.size() && i < kMaxListedPictures; ++i)
    lines << QString::fromStdString(SizeMismatchText({mismatches[i]}));
  if (mismatches.size() > kMaxListedPictures)
    lines << QString("and %1 more").arg(mismatches.size() - kMaxListedPictures);
  request.details = lines.join('\n');
  request.choices << QString("Scale to %1").arg(strip) << QString("Pad or Crop to %1").arg(strip);
  // Added last, so that leaving it out doesn't shift the positions of the two choices before it.
  if (firstSize)
    request.choices << QString("Use the First Picture's Size, %1")
                           .arg(SizeText(firstSize->first, firstSize->second));
  return request;
}

ChoiceRequest ThemeFormatRequest() {
  ChoiceRequest request;
  request.title = kExportThemeTitle;
  request.text = "Write the records as a theme of which program?";
  for (ThemeFormat format : kThemeFormats)
    request.choices << QString::fromStdString(std::string(ThemeFormatTitle(format)));
  return request;
}

MessageRequest ThemeReportRequest(const QString& title, const ThemeReport& report) {
  MessageRequest request;
  request.title = title;
  request.text = QString::fromStdString(report.Summary);
  request.icon = PromptIcon::Information;
  QStringList counts;
  if (!report.Skipped.empty()) counts << QString("%1 left out").arg(report.Skipped.size());
  if (!report.Notes.empty()) counts << QString("%1 notes").arg(report.Notes.size());
  if (!counts.isEmpty()) {
    request.details = counts.join(", ") + " (Show Details...)";
    // The details leave out the report's first line. If the text has no line break, find gives
    // npos, and npos + 1 wraps to 0, so the whole text is kept.
    const std::string all = report.Text();
    request.detailedText = QString::fromStdString(all.substr(all.find('\n') + 1));
  }
  return request;
}

}  // namespace gp
