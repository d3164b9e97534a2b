/*
 * Builds the ordered list of picture readers, picks one for a file and writes the list out as
 * dialog filters. LoadFile reads the bytes and cuts the extension from the path, then Load asks
 * the readers about the content before it compares extensions. Both passes run in list order and
 * stop at the first match, so a reader's position decides who wins when two would accept the same
 * file.
 */
#include "pictures/picture_readers.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "pictures/picture_reader_kinds.h"
#include "storage/file_system.h"

namespace gp {

PictureReaders PictureReaders::Standard() {
  PictureReaders list;
  for (StandardFormat format :
       {StandardFormat::Bitmap, StandardFormat::Icon, StandardFormat::Jpeg, StandardFormat::Targa,
        StandardFormat::Tiff, StandardFormat::PostScript, StandardFormat::Paintbrush,
        StandardFormat::AliasWavefront, StandardFormat::Sgi, StandardFormat::Photoshop,
        StandardFormat::PortableMap, StandardFormat::PhotoCd, StandardFormat::DrHalo,
        StandardFormat::Png, StandardFormat::Gif}) {
    // A format without a decoder gives null and is skipped, so the list holds no null from here;
    // the loops below call through its pointers unchecked.
    if (auto reader = MakeStandardReader(format)) list.Add(std::move(reader));
  }
  return list;
}

std::unique_ptr<PictureReader> MakeStandardReader(StandardFormat format) {
  switch (format) {
    case StandardFormat::Gif:
      return MakeGifReader();
    case StandardFormat::Targa:
    case StandardFormat::PostScript:
    case StandardFormat::Paintbrush:
    case StandardFormat::AliasWavefront:
    case StandardFormat::Sgi:
    case StandardFormat::Photoshop:
    case StandardFormat::PhotoCd:
    case StandardFormat::DrHalo:
      return MakeMagickReader(format);
    // The remaining formats go to Qt, whose factory answers null for a format it does not handle.
    default:
      return MakeQtReader(format);
  }
}

void PictureReaders::Add(std::unique_ptr<PictureReader> reader) {
  readers_.push_back(std::move(reader));
}

// Position 0 puts a reader ahead of the others in both passes of Load. A position past the end is
// clamped and appends.
void PictureReaders::Insert(size_t position, std::unique_ptr<PictureReader> reader) {
  position = std::min(position, readers_.size());
  readers_.insert(readers_.begin() + static_cast<std::ptrdiff_t>(position), std::move(reader));
}

Picture PictureReaders::LoadFile(const std::string& path) const {
  // A pipe or device chosen in the dialog is refused rather than waited on or read forever.
  const std::string bytes = fs::ReadWholeFile(path, kMaxPictureFileBytes);

  // The extension is what follows the last dot of the file name, not of a folder.
  std::string_view name(path);
  // Without this cut, "pics.old/face" would yield the extension "old/face"; with it the name is
  // "face" and the extension stays empty.
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  std::string_view extension;
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) extension = name.substr(dot + 1);
  return Load(bytes, extension);
}

Picture PictureReaders::Load(std::string_view bytes, std::string_view extension) const {
  // Content beats the name: TIFF bytes in a file called photo.png go to the TIFF reader. Once a
  // reader is chosen, its error goes to the caller and no other reader is tried.
  for (const auto& reader : readers_)
    if (reader->Recognises(bytes)) return reader->Load(bytes);

  std::string lower(extension);
  // The readers list their extensions in lower case, so "PNG" has to become "png" to match. The
  // unsigned char parameter keeps bytes above 127 within the range tolower accepts.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!lower.empty()) {
    for (const auto& reader : readers_) {
      const auto extensions = reader->Extensions();
      if (std::find(extensions.begin(), extensions.end(), lower) != extensions.end())
        return reader->Load(bytes);
    }
  }
  // The message shows the extension as the caller gave it, not the lowered copy.
  throw EPictureError("Unknown picture file extension (." + std::string(extension) + ")");
}

std::vector<FilterEntry> PictureReaders::OpenFilter() const {
  std::vector<FilterEntry> entries(1);
  entries[0].Description = "All";
  for (const auto& reader : readers_) {
    FilterEntry entry{reader->Description(), {}};
    for (const auto& extension : reader->Extensions()) entry.Patterns.push_back("*." + extension);
    // An extension shared by two readers appears once under "All" but stays in both readers' own
    // entries.
    for (const auto& pattern : entry.Patterns)
      if (std::find(entries[0].Patterns.begin(), entries[0].Patterns.end(), pattern) ==
          entries[0].Patterns.end())
        entries[0].Patterns.push_back(pattern);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<FilterEntry> PictureReaders::GifFilter() {
  auto gif = MakeGifReader();
  return {{"All", {"*.gif"}}, {gif->Description(), {"*.gif"}}};
}

// The separator goes in front of each entry but the first, so the text never ends in ";;".
std::string PictureReaders::QtFilterText(const std::vector<FilterEntry>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    if (!text.empty()) text += ";;";
    text += entry.Description + " (";
    for (size_t i = 0; i < entry.Patterns.size(); ++i) {
      if (i) text += ' ';
      text += entry.Patterns[i];
    }
    text += ')';
  }
  return text;
}

// Descriptions and pattern lists alternate between bars, so each entry adds exactly two fields,
// even when it has no patterns.
std::string PictureReaders::BarFilterText(const std::vector<FilterEntry>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    if (!text.empty()) text += '|';
    text += entry.Description + '|';
    for (size_t i = 0; i < entry.Patterns.size(); ++i) {
      if (i) text += ';';
      text += entry.Patterns[i];
    }
  }
  return text;
}

}  // namespace gp
