#include "storage/package_file.h"

#include "platform/imagelist/image_list_error.h"
#include "storage/file_system.h"

namespace gp {

PackageContent ReadPackageFile(const std::string& fileName, const PackageReadOptions& options) {
  // A data file made on a missing name writes the skeleton there; a reader that must find a
  // package neither does that nor reports an empty package for a typing error.
  if (options.mustExist) fs::RequireExistingFile(fileName);
  PackageContent content;
  if (options.stripFlags)
    content.strip.Recreate(kDefaultImageSize, kDefaultImageSize, *options.stripFlags);
  content.dataBase = std::make_unique<XmlDataFile>(fileName, kStandardSkeleton);
  ReadPackageSettings(*content.dataBase, content.settings, content.strip);
  content.settingsWidth = content.strip.Width();
  content.settingsHeight = content.strip.Height();
  std::optional<bool> imagesDecode;
  std::string stripError;
  if (options.readStrip) {
    try {
      imagesDecode = ReadPackageImageStrip(*content.dataBase, content.strip,
                                           options.keepStoredStrip ? &content.storedStrip : nullptr,
                                           options.stripImages);
    } catch (const EImageListStreamError& e) {
      // The records are still worth having: the package opens without its images, as damage
      // the caller asks or warns about. The strip stays empty at the settings' size.
      stripError = e.what();
      content.storedStrip = {};
    }
  }
  content.damage = FindPackageDamage(*content.dataBase, imagesDecode);
  if (!stripError.empty()) {
    content.damage.stripUnreadable = true;
    content.damage.details.push_back("The image strip cannot be read (" + stripError +
                                     "): the package opens without its images.");
  }
  for (const auto& child : content.dataBase->DataRoot()->Children()) {
    if (child->Name() != kRecordElement) continue;
    if (options.addProto) GetOrAddChild(*child, kProtoElement);
    content.records.push_back(child);
  }
  return content;
}

fs::SaveResult WritePackageFile(XmlDataFile& dataBase, const ImageList& strip,
                                const std::string& fileName, const PackageWriteOptions& options) {
  if (options.settings != nullptr) {
    WritePackageSettings(dataBase, *options.settings, strip);
  } else {
    dataBase.WriteSetting(kImageWidthKey, SettingValue(strip.Width()));
    dataBase.WriteSetting(kImageHeightKey, SettingValue(strip.Height()));
  }
  if (options.icons32) Write32BitIcons(dataBase, *options.icons32);
  WriteImageStrip(strip, *GetOrAddChild(*dataBase.Lists(), kImagesElement), options.storedStrip);
  fs::SaveOptions save;
  save.backup = options.backup;
  save.unchangedSince = options.unchangedSince;
  save.inPlace = options.inPlace;
  // A package that no reader would take back is no save.
  save.maxBytes = fs::kMaxReadBytes;
  return dataBase.Save(fileName, save, options.streamed);
}

std::string RecordChildValue(const XmlNode& record, std::string_view name) {
  const XmlNode* child = record.FindChild(name);
  return child != nullptr ? std::string(child->Value()) : std::string();
}

int RecordImageIndex(const XmlNode& record) {
  return ReadAttribute(record, kImageIndexAttribute, SettingValue(-1)).ToIntDef(-1);
}

RecordFields ReadRecordFields(const XmlNode& record) {
  RecordFields fields;
  fields.name = record.Value();
  fields.expression = RecordChildValue(record, kExpressionElement);
  fields.pasteText = RecordChildValue(record, kPasteTextElement);
  fields.proto = RecordChildValue(record, kProtoElement);
  fields.imageIndex = RecordImageIndex(record);
  if (const XmlNode* image = record.FindChild(kImageElement)) fields.gif = ReadBinaryValue(*image);
  return fields;
}

}  // namespace gp
