#pragma once
// Copying records between packages: Import appends every record of another package file with
// that package's whole image strip; Export writes copies of chosen records, with exactly the
// static images they use, into a package file of their own. Both work on the tree: imported records
// move out of the file's tree, exported ones are cloned, and their image indices are renumbered so
// each still points at its own picture.
// Shared by the main window and the command-line tool.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/file_system.h"

class ImageList;
class XmlDataFile;
class XmlNode;

namespace gp {

struct PackageDamage;

// Asked when the file to import, or the existing file to export onto, holds what no package
// holds (FindPackageDamage); false stops the command with nothing changed.
using DamageQuestion = std::function<bool(const PackageDamage&)>;

// Appends every `record` of the package file `fileName`, and every image of its strip, to the
// package: imported image k becomes strip image strip.Count() + k (at the top left of a cell of
// the strip's size, cut or padded with transparency) and the records' indices follow. `scratch`
// receives the imported strip. Returns the number of records appended.
// Throws the file's read error (also for a missing file, which is never created), or the image
// list's read error before anything has changed. A file that looks damaged is imported only when
// `askDamaged` (when given) says so; otherwise nothing changes, `scratch` is left empty and the
// result is -1.
int ImportPackage(XmlDataFile& package, ImageList& strip, ImageList& scratch,
                  const std::string& fileName, const DamageQuestion& askDamaged = {});

// Writes copies of `records` (in this order) into the package file `fileName` without a backup.
// An existing file keeps its settings and lists but loses its records and images; a new one is
// created. Each copy gets the index of its image in the file's new strip, which holds every used
// strip image once, in order of first use; a record without a valid image gets -1. Settings
// written: "Exported" := exportedDate, then the strip's width and height. Nothing is saved when
// `records` is empty. `scratch` is re-created at the strip's size and colour depth,
// collects the images, and is empty again afterwards.
// An existing file that looks damaged is replaced only when `askDamaged` says so (without one,
// never): there is no backup, and it may be all that is left of a package someone wants back.
// Returns false when it was left as it was for that reason.
// How Export saves its file: by default without a backup, as the window's Export does once its
// file dialog has asked about replacing the file.
struct ExportSave {
  bool backup = false;
  // As PackageWriteOptions has them.
  std::optional<fs::FileStamp> unchangedSince;
  bool inPlace = false;
};
// With `result`, what the save did beyond saving goes there.
bool ExportRecords(const std::vector<const XmlNode*>& records, const ImageList& strip,
                   ImageList& scratch, const std::string& fileName, const std::string& exportedDate,
                   const DamageQuestion& askDamaged = {}, const ExportSave& save = {},
                   fs::SaveResult* result = nullptr);

// Appends image `index` of `source` to `target`, drawn at the top left of a cell of target's size:
// cut at the right and bottom when larger, padded with transparent pixels when smaller.
void AppendImageInCell(ImageList& target, const ImageList& source, int index);

}  // namespace gp
