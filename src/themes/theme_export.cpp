/*
 * Turns a package's records into another program's theme in two stages. Planning decides
 * everything without touching the disk: it recovers each record's codes from its expression, picks
 * its picture, assigns file names and collects the report. The export then creates the folder,
 * writes each planned picture and writes the list last. The plan refers to pictures by record
 * number and strip index, so the source it was made from must be unchanged when the files are
 * written.
 */
#include "themes/theme_export.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "platform/codepage/code_page.h"
#include "platform/imagelist/image_list.h"
#include "platform/system/system.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "themes/code_expression.h"
#include "themes/theme_picture_codec.h"
#include "themes/theme_text.h"

namespace gp {
namespace {

// Folds ASCII letters only, so names that differ in the case of other letters count as different.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A file name whose stem no other picture uses (compared without letter case, for the systems
// that ignore it; KDE's lists name pictures by their stem): stem.ext, else stem-2.ext ...
std::string UniqueName(const std::string& stem, const std::string& extension,
                       std::set<std::string>& usedStems) {
  // Taken names include suffixed ones: after "smile" and "smile-2", a further "smile" becomes
  // "smile-3". The extension takes no part, so smile.gif and smile.png cannot both arise.
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (usedStems.insert(Lower(candidate)).second) return candidate + extension;
  }
}

// The codes to write, the paste text first when it is one of them, so that a program that
// inserts an entry's first code inserts what the record pastes.
std::vector<std::string> OrderedCodes(std::vector<std::string> codes, const std::string& paste) {
  // With c as the paste text, a, b, c becomes c, a, b: the other codes keep their order. The end
  // test is needed because found + 1 would step past the end.
  const auto found = std::find(codes.begin(), codes.end(), paste);
  if (found != codes.end()) std::rotate(codes.begin(), found, found + 1);
  return codes;
}

}  // namespace

ThemePlan PlanThemeExport(const ThemeExportSource& source, ThemeFormat format,
                          const CodePage& page) {
  ThemePlan plan;
  ThemeReport& report = plan.Report;
  plan.Contents.Name = page.ToUtf8(source.Name);
  plan.Contents.Description = page.ToUtf8(source.Notes);
  plan.Contents.Author = page.ToUtf8(source.Author);
  // Without a strip the count is 0, so no image index passes the range test below and a null Strip
  // is not used.
  const int stripCount = source.Strip ? source.Strip->Count() : 0;
  std::set<std::string> usedStems;
  std::map<std::string, std::string> fileOf;    // picture key -> file name, for shared pictures
  std::map<std::string, int> droppedProtocols;  // protocol -> records
  for (std::size_t r = 0; r < source.Records.size(); ++r) {
    const RecordFields& record = source.Records[r];
    const std::string name = page.ToUtf8(record.name);
    const std::string where = "record " + std::to_string(r) + " \"" + name + "\"";
    const ExpressionCodes codes = CodesOfExpression(record.expression);
    if (!codes.Representable) {
      report.Skipped.push_back(where + ": its expression is not a plain list of codes (" +
                               codes.Reason + ")");
      continue;
    }
    const bool hasGif = !record.gif.empty();
    const bool hasImage = record.imageIndex >= 0 && record.imageIndex < stripCount;
    if (!hasGif && !hasImage) {
      report.Skipped.push_back(where + ": it has no picture");
      continue;
    }
    ThemeEntry entry;
    for (const std::string& code : OrderedCodes(codes.Codes, record.pasteText)) {
      // Only this code is dropped and the record goes on with the others; if none is left, these
      // report lines already account for it.
      if (code.find_first_of("\r\n") != std::string::npos) {
        report.Skipped.push_back(where + ": a code with a line break");
        continue;
      }
      entry.Codes.push_back(page.ToUtf8(code));
    }
    if (entry.Codes.empty()) continue;
    entry.Name = name;
    // Comes after the tests that drop a record, so the counts cover only records that get an
    // entry.
    if (!record.proto.empty()) {
      if (ThemeFormatHasProtocols(format)) {
        entry.Protocol = page.ToUtf8(record.proto);
      } else {
        ++droppedProtocols[page.ToUtf8(record.proto)];
      }
    }
    // GIF bytes win over the strip image when a record has both. The prefixes keep the two kinds
    // of key apart.
    const std::string key =
        hasGif ? "gif:" + record.gif : "strip:" + std::to_string(record.imageIndex);
    const auto shared = fileOf.find(key);
    if (ThemeFormatSharesPictures(format) && shared != fileOf.end()) {
      entry.Picture = shared->second;
    } else {
      // A format that cannot share pictures comes here for each entry, so one strip image used by
      // two records is written under two names.
      entry.Picture = UniqueName(PictureFileStem(name), hasGif ? ".gif" : ".png", usedStems);
      fileOf.emplace(key, entry.Picture);
      // Both indexes start at -1 and one of them is set below; the export picks the source by
      // testing GifRecord.
      ThemePlan::File file{entry.Picture};
      if (hasGif) {
        file.GifRecord = static_cast<int>(r);
      } else {
        file.StripImage = record.imageIndex;
      }
      plan.Files.push_back(file);
    }
    plan.Contents.Entries.push_back(std::move(entry));
  }
  for (const auto& [protocol, count] : droppedProtocols)
    report.Notes.push_back(std::to_string(count) + (count == 1 ? " record" : " records") +
                           " for protocol \"" + protocol + "\" written for every protocol: " +
                           std::string(ThemeFormatTitle(format)) + " lists have no protocols");
  if (!plan.Contents.Entries.empty()) plan.Contents.Icon = plan.Contents.Entries.front().Picture;
  report.Summary = std::to_string(plan.Contents.Entries.size()) + " entries and " +
                   std::to_string(plan.Files.size()) + " picture files written.";
  return plan;
}

ThemeReport ExportTheme(const ThemeExportSource& source, ThemeFormat format,
                        const std::string& folder, const CodePage& page,
                        const ThemePictureCodec& codec) {
  ThemePlan plan = PlanThemeExport(source, format, page);
  const std::filesystem::path base = sys::ToPath(folder);
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) throw FileCreateError(folder, error.message());
  // Pictures go first, so that one that fails to write ends the export before a list naming it is
  // saved.
  for (const ThemePlan::File& file : plan.Files) {
    const std::string path = sys::FromPath(base / sys::ToPath(file.Name));
    if (file.GifRecord >= 0) {
      fs::WritePictureFile(path, source.Records[file.GifRecord].gif);
    } else {
      fs::WritePictureFile(path, codec.EncodePng(source.Strip->GetImage(file.StripImage)));
    }
  }
  const std::string list =
      sys::FromPath(base / sys::ToPath(std::string(ThemeListFileName(format))));
  // Like the pictures, the list replaces a link planted in its place rather than writing where
  // the link points.
  fs::SaveOptions save;
  save.backup = false;
  save.followLinks = false;
  fs::SaveFile(list, WriteThemeList(format, plan.Contents), save);
  plan.Report.Summary = std::to_string(plan.Contents.Entries.size()) + " entries and " +
                        std::to_string(plan.Files.size()) + " picture files written to " + folder +
                        ".";
  return plan.Report;
}

}  // namespace gp
