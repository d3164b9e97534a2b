// A package file read whole or not at all, and written back: the one way in and out of a package
// for the editor, its Import and Export, and every command of the command-line tool.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imagelist/image_list.h"
#include "storage/file_system.h"
#include "storage/package_damage.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {

// What a package file holds, ready for use. The records point into dataBase's tree.
struct PackageContent {
  std::unique_ptr<XmlDataFile> dataBase;
  PackageSettings settings;
  // The image size the settings give (25 when missing or not a number), whatever the strip says.
  int settingsWidth = kDefaultImageSize;
  int settingsHeight = kDefaultImageSize;
  // Sized from the settings until a stored image-list stream replaces it.
  ImageList strip;
  // The record elements under dataroot, in document order; each has its Proto child (unless not
  // asked for), as the editor's record list gives every record one.
  std::vector<XmlNode*> records;
  // What the file holds that no package holds: the caller asks or warns, the reader does not.
  PackageDamage damage;
  // Filled in when asked for (PackageReadOptions::keepStoredStrip) and the stored strip can be
  // saved back as it stands.
  StoredStrip storedStrip;
};

struct PackageReadOptions {
  // A missing file is an error (gp::FileOpenError). Without it, a missing name is made into a new
  // package saved there at once, and an empty name gives a new package on no file, as the editor
  // opens them.
  bool mustExist = true;
  // Without it the strip stays empty at the settings' size: a damaged strip does not stop a
  // reader that has no use for the images.
  bool readStrip = true;
  // Each record gets its Proto child (see PackageContent::records). Without it the records stay
  // exactly as the file has them.
  bool addProto = true;
  // The strip's colour depth while no stored stream gives one (the image list's default when not
  // given).
  std::optional<std::uint16_t> stripFlags;
  // Finds out while reading whether the stored strip can be saved back as it stands (see
  // StoredStrip): one writing of the strip's stream now, for a save that encodes nothing.
  bool keepStoredStrip = false;
  // With keepStoredStrip: without it a strip that is kept gets the stream's size and colour
  // depth but no images (checked where they lie, not made), for a caller that writes the strip
  // back unchanged and has no other use for it.
  bool stripImages = true;
};

// Reads the package file: data file, settings, strip (when asked for) and records, and looks for
// damage. A strip that cannot be read at all is damage too (PackageDamage::stripUnreadable): the
// package is read without its images, so that its records can still be saved. Throws the message
// for the user (the file's open error, also for anything but a regular file or one over the size
// limit; running out of memory) and then gives nothing back.
PackageContent ReadPackageFile(const std::string& fileName, const PackageReadOptions& options = {});

struct PackageWriteOptions {
  // Name, notes and author; when null the tree keeps the ones it has.
  const PackageSettings* settings = nullptr;
  // The 32bit_Icons setting, written after the others; left as the tree has it when not given.
  std::optional<bool> icons32;
  // The previous file is kept under the name with extension ".bak".
  bool backup = true;
  // The text goes to the file in chunks while it is made instead of whole first
  // (XmlDataFile::SaveStreamed): a large write, such as a merge, then holds no copy of it.
  bool streamed = false;
  // The strip as it was read (PackageContent::storedStrip): left as it stands while unchanged.
  const StoredStrip* storedStrip = nullptr;
  // The file as it was read: another program's save since then is not written over
  // (gp::FileChangedError).
  std::optional<fs::FileStamp> unchangedSince;
  // In a folder this user may not write, the file is written over in place after a copy of it
  // goes into the user's data folder; without it such a save is refused.
  bool inPlace = false;
};

// Writes the settings, the strip's size and the strip itself into dataBase's tree, then saves it
// as fileName (dataBase's own file when empty) as gp::fs::SaveFile does, refusing a text larger
// than any reader takes back (fs::kMaxReadBytes). Throws gp::FileCreateError or
// gp::NoFileAssignedError; the file on disk is then as it was (but see
// PackageWriteOptions::inPlace).
fs::SaveResult WritePackageFile(XmlDataFile& dataBase, const ImageList& strip,
                                const std::string& fileName, const PackageWriteOptions& options);

// The value of the record's child element `name`; empty when it has none.
std::string RecordChildValue(const XmlNode& record, std::string_view name);

// The ImageIndex attribute as an integer; -1 when missing or not an integer.
int RecordImageIndex(const XmlNode& record);

// One record's fields as stored (code-page bytes).
struct RecordFields {
  std::string name;
  std::string expression;
  std::string pasteText;
  std::string proto;
  int imageIndex = -1;  // -1 when missing or not an integer
  std::string gif;      // the decoded bytes of the animated image; empty when none
};
RecordFields ReadRecordFields(const XmlNode& record);

}  // namespace gp
