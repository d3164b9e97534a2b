/*
 * Adds an import's pictures to the end of the strip and its records to the package tree, and reads
 * a package's records back as plain fields. Both containers are changed in place, and the image
 * indexes written to the records depend on the strip's length before the import.
 */
#include "themes/theme_package.h"

#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"
#include "storage/xml_tree.h"
#include "themes/theme_import.h"

namespace gp {

std::vector<TvelXMLNode*> AppendThemeImport(TXMLDataBase& package, TImageList& strip,
                                            const ThemeImport& import) {
  // Must be read before AddImages: with 10 images in the strip, a record using imported picture 2
  // gets index 12.
  const int firstImage = strip.Count();
  // Into the strip in one step: one change for whoever shows it, not one per picture.
  TImageList pictures(strip.Width(), strip.Height(), TImageList::ilcColor32 | TImageList::ilcMask);
  for (const TPixelImage& picture : import.Pictures) pictures.AddWithAlpha(picture);
  strip.AddImages(pictures);
  std::vector<TvelXMLNode*> added;
  for (const ImportedRecord& record : import.Records) {
    TvelXMLNode* node = package.DataRoot()->AddChild(std::string(kRecordElement), record.Name);
    node->AddChild(std::string(kExpressionElement), record.Expression);
    node->AddChild(std::string(kPasteTextElement), record.PasteText);
    node->AddChild(std::string(kProtoElement), record.Proto);
    TvelXMLNode* image = node->AddChild(std::string(kImageElement));
    if (record.Picture >= 0) {
      WriteAttribute(*node, kImageIndexAttribute, TSettingValue(firstImage + record.Picture));
      // Gifs needs an element for every picture; a still picture has an empty one.
      WriteBinaryValue(*image, import.Gifs[record.Picture]);
    } else {
      WriteAttribute(*node, kImageIndexAttribute, TSettingValue(-1));
    }
    added.push_back(node);
  }
  return added;
}

std::vector<RecordFields> PackageThemeRecords(const TXMLDataBase& package) {
  std::vector<RecordFields> records;
  for (const auto& child : package.DataRoot()->Children())
    if (child->Name() == kRecordElement) records.push_back(ReadRecordFields(*child));
  return records;
}

}  // namespace gp
