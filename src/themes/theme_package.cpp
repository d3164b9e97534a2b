/*
 * Writes a finished import into a package and reads a package's records back as plain fields.
 * Appending puts the pictures into the strip first, then adds one element per record under the
 * data root, and the two are tied together by the strip position where the new pictures begin.
 */
#include "themes/theme_package.h"

#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"
#include "themes/theme_import.h"

namespace gp {

std::vector<XmlNode*> AppendThemeImport(XmlDataFile& package, ImageList& strip,
                                        const ThemeImport& import) {
  // Must be read before the pictures go in, because it turns an index into the import into a strip
  // index. With 12 pictures already there, a record whose Picture is 2 gets 14.
  const int firstImage = strip.Count();
  // Into the strip in one step: one change for whoever shows it, not one per picture.
  ImageList pictures(strip.Width(), strip.Height(), ImageList::ilcColor32 | ImageList::ilcMask);
  for (const PixelImage& picture : import.Pictures) pictures.AddWithAlpha(picture);
  strip.AddImages(pictures);
  std::vector<XmlNode*> added;
  for (const ImportedRecord& record : import.Records) {
    XmlNode* node = package.DataRoot()->AddChild(std::string(kRecordElement), record.Name);
    node->AddChild(std::string(kExpressionElement), record.Expression);
    node->AddChild(std::string(kPasteTextElement), record.PasteText);
    node->AddChild(std::string(kProtoElement), record.Proto);
    XmlNode* image = node->AddChild(std::string(kImageElement));
    if (record.Picture >= 0) {
      WriteAttribute(*node, kImageIndexAttribute, SettingValue(firstImage + record.Picture));
      // Gifs runs parallel to Pictures, so the same index serves both; a picture without GIF data
      // has an empty string here.
      WriteBinaryValue(*image, import.Gifs[record.Picture]);
    } else {
      // A record without a picture still gets its Image element, and -1 as its index.
      WriteAttribute(*node, kImageIndexAttribute, SettingValue(-1));
    }
    added.push_back(node);
  }
  return added;
}

std::vector<RecordFields> PackageThemeRecords(const XmlDataFile& package) {
  std::vector<RecordFields> records;
  for (const auto& child : package.DataRoot()->Children())
    if (child->Name() == kRecordElement) records.push_back(ReadRecordFields(*child));
  return records;
}

}  // namespace gp
