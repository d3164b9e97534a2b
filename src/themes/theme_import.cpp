/*
 * Reads another program's theme, or a plain list of picture files, and turns it into records and
 * strip pictures for a package. Construction does the disk work: it finds and decodes the entries'
 * pictures and keeps a failure as text rather than stopping at it. The queries and the build then
 * work from the decoded pictures, so they can be repeated with other sizes or code pages without
 * reading the files again. entryPicture_ ties the lists together: it holds one index into
 * pictures_ for each theme entry, in the same order.
 */
#include "themes/theme_import.h"

#include <algorithm>
#include <filesystem>

#include "editing/anim_images.h"
#include "platform/codepage/code_page.h"
#include "platform/system/system.h"
#include "storage/file_system.h"
#include "themes/code_expression.h"
#include "themes/theme_picture_codec.h"
#include "themes/theme_source.h"
#include "themes/theme_text.h"

namespace gp {
namespace {

// Larger picture files are not emoticons; reading them whole would only cost memory.
constexpr std::uintmax_t kMaxPictureBytes = 32u << 20;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string FileStem(const std::string& path) { return sys::FromPath(sys::ToPath(path).stem()); }

// Gives the extension without its dot, "png" for "smile.png", and empty text when there is none.
std::string ExtensionOf(const std::string& path) {
  std::string extension = sys::FromPath(sys::ToPath(path).extension());
  return extension.empty() ? extension : extension.substr(1);
}

// Package text from theme text: a character the page lacks becomes "?", which is fine for
// names, unlike codes.
std::string PackageText(const CodePage& page, std::string_view utf8) {
  if (auto exact = ExactlyInCodePage(page, utf8)) return *exact;
  return page.FromUtf8(utf8);
}

// Where an entry stands, for the report: "line 12 (smile.png)" or just the file.
std::string EntryLabel(const ThemeEntry& entry, const std::string& pictureLabel) {
  if (entry.Line > 0) return "line " + std::to_string(entry.Line) + " (" + pictureLabel + ")";
  return pictureLabel;
}

}  // namespace

// substr shortens to what is there, so data under six bytes simply compares unequal.
bool IsGifData(std::string_view bytes) {
  return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a";
}

ThemeImporter::ThemeImporter(const std::string& folderOrFile, const ThemePictureCodec& codec) {
  ThemeSource source = ReadThemeSource(folderOrFile);
  theme_ = std::move(source.Contents);
  ThemePictureFinder finder(source.Folder);
  for (const ThemeEntry& entry : theme_.Entries) {
    std::string why;
    const std::optional<std::string> path = finder.Find(entry.Picture, why);
    if (path) {
      entryPicture_.push_back(PictureFor(*path, entry.Picture, codec));
    } else {
      // A picture that is not found still gets a slot, with an empty image and the reason, so that
      // the indexes stay in step with the entries and the build can report it.
      pictures_.push_back({entry.Picture, {}, {}, why});
      entryPicture_.push_back(static_cast<int>(pictures_.size()) - 1);
    }
  }
}

ThemeImporter ThemeImporter::FromPictureFiles(const std::vector<std::string>& files,
                                              const ThemePictureCodec& codec) {
  ThemeImporter importer;
  // Bare pictures carry no codes, so the build must not drop their entries for lacking them; their
  // records get an empty expression and paste text.
  importer.needsCodes_ = false;
  for (const std::string& file : files) {
    ThemeEntry entry;
    entry.Picture = file;
    entry.Name = FileStem(file);
    importer.theme_.Entries.push_back(entry);
    importer.entryPicture_.push_back(
        importer.PictureFor(file, sys::FromPath(sys::ToPath(file).filename()), codec));
  }
  return importer;
}

// Loads a picture on first use and returns its index in pictures_; entries with the same path
// share one slot, which keeps the label of the first. A standard exception while loading ends up
// as the slot's Error, and the failed path is remembered too, so it is not read again.
int ThemeImporter::PictureFor(const std::string& path, const std::string& label,
                              const ThemePictureCodec& codec) {
  const auto known = byPath_.find(path);
  if (known != byPath_.end()) return known->second;
  Picture picture{label, {}, {}, {}};
  try {
    std::error_code error;
    // file_size returns the largest value when it fails, which would pass for too large; the error
    // test, evaluated after the call, leaves such a failure to the read below.
    if (std::filesystem::file_size(sys::ToPath(path), error) > kMaxPictureBytes && !error)
      throw std::runtime_error("the file is too large for a picture");
    const std::string bytes = fs::ReadWholeFile(path);
    picture.Image = codec.Decode(bytes, ExtensionOf(path));
    if (picture.Image.Empty()) throw std::runtime_error("the picture is empty");
    if (IsGifData(bytes)) picture.Gif = bytes;
  } catch (const std::exception& e) {
    // An empty image is what marks a picture unusable, so anything decoded before the failure is
    // cleared.
    picture.Image = {};
    picture.Error = e.what();
  }
  pictures_.push_back(std::move(picture));
  byPath_.emplace(path, static_cast<int>(pictures_.size()) - 1);
  return static_cast<int>(pictures_.size()) - 1;
}

bool ThemeImporter::Usable(std::size_t entry) const {
  return !pictures_[entryPicture_[entry]].Image.Empty();
}

// Names each usable picture once, however many entries share it. Codes are not looked at here, so
// the list can hold a picture that the build leaves out because none of its codes fits the page.
std::vector<SizeMismatch> ThemeImporter::Mismatches(int width, int height) const {
  std::vector<SizeMismatch> mismatches;
  std::vector<bool> listed(pictures_.size(), false);
  for (std::size_t i = 0; i < entryPicture_.size(); ++i) {
    const int index = entryPicture_[i];
    const Picture& picture = pictures_[index];
    if (!Usable(i) || listed[index]) continue;
    listed[index] = true;
    if (picture.Image.Width != width || picture.Image.Height != height)
      mismatches.push_back({picture.Label, picture.Image.Width, picture.Image.Height});
  }
  return mismatches;
}

std::optional<std::pair<int, int>> ThemeImporter::FirstPictureSize() const {
  for (std::size_t i = 0; i < entryPicture_.size(); ++i) {
    if (!Usable(i)) continue;
    const PixelImage& image = pictures_[entryPicture_[i]].Image;
    return std::make_pair(ClampStripSide(image.Width), ClampStripSide(image.Height));
  }
  return std::nullopt;
}

ThemeImport ThemeImporter::Build(const CodePage& page, int width, int height,
                                 PictureFit fit) const {
  ThemeImport result;
  result.Name = PackageText(page, theme_.Name);
  result.Notes = PackageText(page, theme_.Description);
  result.Author = PackageText(page, theme_.Author);
  ThemeReport& report = result.Report;
  report.Skipped = theme_.Problems;
  const std::string pageName = "code page " + std::to_string(page.Number());
  // A picture enters the strip when the first kept entry needs it, so pictures used by dropped
  // entries alone take no place. Three kept entries on pictures 4, 7 and 4 add two pictures, and
  // their records point at 0, 1 and 0.
  std::map<int, int> stripIndex;  // pictures_ index -> result.Pictures index
  std::map<std::string, std::vector<int>> hiddenLines;
  for (std::size_t i = 0; i < theme_.Entries.size(); ++i) {
    const ThemeEntry& entry = theme_.Entries[i];
    const Picture& picture = pictures_[entryPicture_[i]];
    const std::string where = EntryLabel(entry, picture.Label);
    if (!Usable(i)) {
      report.Skipped.push_back(where + ": " + picture.Error);
      continue;
    }
    std::vector<std::string> codes;
    for (const std::string& code : entry.Codes) {
      if (auto bytes = ExactlyInCodePage(page, code)) {
        codes.push_back(std::move(*bytes));
      } else {
        report.Skipped.push_back(where + ": code " + Quoted(code) + " is not in " + pageName);
      }
    }
    if (needsCodes_ && codes.empty()) {
      report.Skipped.push_back(where + ": none of its codes is left");
      continue;
    }
    if (entry.Hidden) hiddenLines[picture.Label].push_back(entry.Line);

    auto [slot, added] = stripIndex.try_emplace(entryPicture_[i], 0);
    if (added) {
      slot->second = static_cast<int>(result.Pictures.size());
      const PixelImage& image = picture.Image;
      if (image.Width != width || image.Height != height)
        report.Notes.push_back(picture.Label + " (" + SizeText(image.Width, image.Height) + ") " +
                               (fit == PictureFit::Scale ? "scaled" : "padded or cropped") +
                               " to " + SizeText(width, height));
      result.Pictures.push_back(FitPicture(image, width, height, fit));
      // The GIF bytes are kept as they are, not fitted, so the limit is tested on the original
      // size.
      std::string gif;
      if (!picture.Gif.empty()) {
        if (GifSizeAcceptable(image.Width, image.Height)) {
          gif = picture.Gif;
        } else {
          report.Notes.push_back(picture.Label + " (" + SizeText(image.Width, image.Height) +
                                 "): too large for an animated image, only its picture is kept");
        }
      }
      // Pushed even when empty, so that one index means the same picture in Gifs and in Pictures.
      result.Gifs.push_back(std::move(gif));
    }

    ImportedRecord record;
    record.Name = PackageText(page, entry.Name.empty() ? FileStem(entry.Picture) : entry.Name);
    record.Expression = CodesExpression(codes);
    // The first code in the theme's order, while the expression puts the longest first: ":-)" and
    // ":-))" give the paste text ":-)" and the expression ":-\)\)|:-\)".
    if (!codes.empty()) record.PasteText = codes.front();
    record.Proto = PackageText(page, entry.Protocol);
    record.Picture = slot->second;
    result.Records.push_back(std::move(record));
  }
  for (const auto& [label, lines] : hiddenLines) {
    std::string where;
    for (int line : lines) where += (where.empty() ? "" : ", ") + std::to_string(line);
    report.Notes.push_back(label + ": hidden in Pidgin's smiley list (line" +
                           (lines.size() > 1 ? "s " : " ") + where + "), imported all the same");
  }
  report.Summary = std::to_string(result.Records.size()) + " records made, " +
                   std::to_string(result.Pictures.size()) + " pictures added to the strip.";
  return result;
}

}  // namespace gp
