// What a package file holds and the operations that move package data between its tree and the
// editor: records under dataroot, the image strip under lists, the package settings. Shared by
// the main window and the command-line tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

class ImageList;

namespace gp {

// Element names (exact, case-sensitive).
inline constexpr std::string_view kDataRootElement = "dataroot";
inline constexpr std::string_view kListsElement = "lists";
inline constexpr std::string_view kSettingsElement = "settings";
inline constexpr std::string_view kRecordElement = "record";
inline constexpr std::string_view kExpressionElement = "Expression";
inline constexpr std::string_view kPasteTextElement = "PasteText";
inline constexpr std::string_view kProtoElement = "Proto";
inline constexpr std::string_view kImageElement = "Image";
inline constexpr std::string_view kImagesElement = "images";
inline constexpr std::string_view kImageIndexAttribute = "ImageIndex";

// Setting keys.
inline constexpr std::string_view kDataBaseNameKey = "DataBaseName";
inline constexpr std::string_view kDataBaseNotesKey = "DataBaseNotes";
inline constexpr std::string_view kPackageAuthorKey = "PackageAuthor";
inline constexpr std::string_view kImageWidthKey = "ImageWidth";
inline constexpr std::string_view kImageHeightKey = "ImageHeight";
inline constexpr std::string_view k32BitIconsKey = "32bit_Icons";
inline constexpr std::string_view kExportedKey = "Exported";

inline constexpr std::string_view kDefaultPackageName = "unnamed";
inline constexpr int kDefaultImageSize = 25;

inline constexpr std::string_view kPackageExtension = ".xgp";

}  // namespace gp

struct PackageSettings {
  std::string Name;
  std::string Notes;
  std::string Author;
};

// Name (default "unnamed"), notes, author, and the strip's width and height (25 when missing,
// not an integer, or a size the image list refuses). Setting the strip's size empties it, so
// call this before ReadImageStrip.
void ReadPackageSettings(const XmlDataFile& dataBase, PackageSettings& settings, ImageList& strip);
// DataBaseName, DataBaseNotes, PackageAuthor, ImageWidth, ImageHeight, in this order.
void WritePackageSettings(XmlDataFile& dataBase, const PackageSettings& settings,
                          const ImageList& strip);

namespace gp {

// A strip as read from its images element, when that element's text is exactly what writing the
// strip gives: as long as the strip keeps the stamp and the element that text, saving leaves the
// text as it stands instead of encoding every image again.
struct StoredStrip {
  std::uint64_t stamp = 0;  // the strip's ChangeStamp() after reading; 0 when there is none
  std::string_view text;    // the element's value it was read from
};

}  // namespace gp

// Empties strip, then reads the image-list stream stored in images (if any) into it. Throws the
// image list's read error when the stored stream cannot be read. False when the stored Base64
// did not decode cleanly (what decoded was read all the same). With stored, also finds out
// whether writing the strip back would give the stored text byte for byte (which costs one
// writing of the stream) and fills stored in when it would, else leaves it empty. Without
// makeImages (and with stored), a strip that is kept is not made into images: it gets the
// stream's size and colour depth and no images, for a caller that only writes it back.
bool ReadImageStrip(ImageList& strip, const XmlNode& images, gp::StoredStrip* stored = nullptr,
                    bool makeImages = true);
// ReadImageStrip from the package's lists/images, which is added empty when missing. Running out
// of memory raises gp::OutOfMemoryError naming the package's file and how large its strip is.
bool ReadPackageImageStrip(XmlDataFile& dataBase, ImageList& strip,
                           gp::StoredStrip* stored = nullptr, bool makeImages = true);
// Stores strip's image-list stream as a CDATA Base64 value; an empty strip leaves images empty.
// Nothing is done when stored says images already holds what that would store.
void WriteImageStrip(const ImageList& strip, XmlNode& images,
                     const gp::StoredStrip* stored = nullptr);

namespace gp {

// The bytes of a binary value (an Image or images element): its Base64 decoded with invalid
// characters ignored; whatever decoded before a fault is kept; empty when there is none.
std::string ReadBinaryValue(const XmlNode& element);
// Stores bytes as a CDATA Base64 value; empty bytes make the value empty (CData left unchanged).
void WriteBinaryValue(XmlNode& element, std::string_view bytes);

// The 32bit_Icons setting: "True"/"False" in any letter case or a number (zero is false);
// false when missing or unreadable.
bool Read32BitIcons(const XmlDataFile& dataBase);
void Write32BitIcons(XmlDataFile& dataBase, bool value);

}  // namespace gp
