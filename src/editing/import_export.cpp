#include "editing/import_export.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/package_damage.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

namespace gp {

namespace {

// Clears the scratch list on every way out, so a failed export leaves it empty as well.
class ScratchClearer {
 public:
  explicit ScratchClearer(ImageList& list) : list_(list) {}
  ~ScratchClearer() { list_.Clear(); }
  ScratchClearer(const ScratchClearer&) = delete;
  ScratchClearer& operator=(const ScratchClearer&) = delete;

 private:
  ImageList& list_;
};

// An imported record is saved with its values quoted, also those its file held as CDATA, as a
// copy made by CloneNode is. `pending` is scratch space kept between records.
void WriteWithoutCData(XmlNode& record, std::vector<XmlNode*>& pending) {
  pending.assign(1, &record);
  while (!pending.empty()) {
    XmlNode* node = pending.back();
    pending.pop_back();
    node->SetCData(false);
    for (const auto& child : node->Children()) pending.push_back(child);
  }
}

}  // namespace

void AppendImageInCell(ImageList& target, const ImageList& source, int index) {
  if (source.Width() == target.Width() && source.Height() == target.Height()) {
    target.AddImage(source, index);
    return;
  }
  const PixelImage picture = source.GetImage(index);
  PixelImage cell(target.Width(), target.Height(), 0x00000000u);
  const int width = std::min(picture.Width, cell.Width);
  const int height = std::min(picture.Height, cell.Height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) cell.SetPixel(x, y, picture.Pixel(x, y));
  }
  target.AddWithAlpha(cell);
}

int ImportPackage(XmlDataFile& package, ImageList& strip, ImageList& scratch,
                  const std::string& fileName, const DamageQuestion& askDamaged) {
  const int firstNewImage = strip.Count();
  // The file must exist: importing only ever reads. The records come as their file has them;
  // the document gives them their Proto child when it lists them.
  PackageReadOptions read;
  read.addProto = false;
  PackageContent source = ReadPackageFile(fileName, read);
  scratch = std::move(source.strip);
  if (askDamaged && source.damage.Any() && !askDamaged(source.damage)) {
    scratch.Clear();
    return -1;
  }
  // A strip that could not be saved any more is refused while nothing has changed.
  strip.RequireRoomFor(scratch.Count());
  {
    // One change for all of them: whoever shows the strip rebuilds it once, not once per image.
    ImageListUpdate update(strip);
    for (int k = 0; k < scratch.Count(); ++k) AppendImageInCell(strip, scratch, k);
  }

  // The source tree is this function's alone, so its records move over rather than being
  // copied: a large import then holds two sets of records at its peak, not three.
  int imported = 0;
  XmlNode& dataRoot = *package.DataRoot();
  std::vector<XmlNode*> pending;
  source.records.clear();
  for (std::unique_ptr<XmlNode>& record : source.dataBase->DataRoot()->TakeChildren()) {
    if (record->Name() != kRecordElement) continue;
    WriteWithoutCData(*record, pending);
    const int index = RecordImageIndex(*record);
    // Without the source's strip its records' pictures are gone: an index would point at one of
    // this package's own.
    if (source.damage.stripUnreadable) {
      WriteAttribute(*record, kImageIndexAttribute, SettingValue(-1));
    } else if (index >= 0) {
      // An index this far beyond any strip named no image in its package; the sum would not fit.
      const bool fits = index <= std::numeric_limits<int>::max() - firstNewImage;
      WriteAttribute(*record, kImageIndexAttribute,
                     SettingValue(fits ? firstNewImage + index : -1));
    }
    dataRoot.AppendChild(std::move(record));
    ++imported;
  }
  return imported;
}

bool ExportRecords(const std::vector<const XmlNode*>& records, const ImageList& strip,
                   ImageList& scratch, const std::string& fileName, const std::string& exportedDate,
                   const DamageQuestion& askDamaged, const ExportSave& save,
                   fs::SaveResult* result) {
  // Not a read: the file's records go, a missing file is made, and only its settings and lists
  // are kept.
  XmlDataFile target(fileName, kStandardSkeleton);
  if (const PackageDamage damage = FindPackageDamage(target); damage.Any()) {
    if (!askDamaged || !askDamaged(damage)) return false;
  }
  target.DataRoot()->DeleteChildren();

  ScratchClearer clearScratch(scratch);
  // Also the strip's colour depth: the scratch list may still have an imported package's, and
  // copying into it would reduce the exported images' colours or flatten their alpha.
  scratch.Recreate(strip.Width(), strip.Height(), strip.Flags());

  // Position in this list = the image's index in the export file.
  std::vector<int> usedImages;
  for (const XmlNode* record : records) {
    XmlNode* copy = target.DataRoot()->AppendChild(CloneNode(*record));
    const int index = RecordImageIndex(*record);
    if (index < 0 || index >= strip.Count()) {
      WriteAttribute(*copy, kImageIndexAttribute, SettingValue(-1));
      continue;
    }
    auto found = std::find(usedImages.begin(), usedImages.end(), index);
    if (found == usedImages.end()) {
      usedImages.push_back(index);
      scratch.AddImage(strip, index);
      found = usedImages.end() - 1;
    }
    WriteAttribute(*copy, kImageIndexAttribute,
                   SettingValue(static_cast<int>(found - usedImages.begin())));
  }

  if (target.DataRoot()->ChildCount() == 0) return true;
  target.WriteSetting(kExportedKey, SettingValue(exportedDate));
  // The file's own name, settings and 32bit_Icons stay as they were.
  PackageWriteOptions write;
  write.backup = save.backup;
  write.unchangedSince = save.unchangedSince;
  write.inPlace = save.inPlace;
  fs::SaveResult saved = WritePackageFile(target, scratch, {}, write);
  if (result) *result = std::move(saved);
  return true;
}

}  // namespace gp
