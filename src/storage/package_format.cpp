#include "storage/package_format.h"

#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "storage/storage_errors.h"

namespace {

// A size the image list refuses (zero, negative, huge) counts like one that is not a number: a
// damaged setting must not keep the package from opening, and a stored strip brings its own size.
void SetStripSide(TImageList& strip, void (TImageList::*set)(int), int side) {
  try {
    (strip.*set)(side);
  } catch (const gp::EImageListError&) {
    (strip.*set)(gp::kDefaultImageSize);
  }
}

}  // namespace

void ReadPackageSettings(const TXMLDataBase& dataBase, TPackageSettings& settings,
                         TImageList& strip) {
  settings.Name =
      dataBase.ReadSetting(gp::kDataBaseNameKey, std::string(gp::kDefaultPackageName)).Text();
  settings.Notes = dataBase.ReadSetting(gp::kDataBaseNotesKey, std::string()).Text();
  settings.Author = dataBase.ReadSetting(gp::kPackageAuthorKey, std::string()).Text();
  SetStripSide(strip, &TImageList::SetWidth,
               dataBase.ReadSetting(gp::kImageWidthKey, gp::kDefaultImageSize)
                   .ToIntDef(gp::kDefaultImageSize));
  SetStripSide(strip, &TImageList::SetHeight,
               dataBase.ReadSetting(gp::kImageHeightKey, gp::kDefaultImageSize)
                   .ToIntDef(gp::kDefaultImageSize));
}

void WritePackageSettings(TXMLDataBase& dataBase, const TPackageSettings& settings,
                          const TImageList& strip) {
  dataBase.WriteSetting(gp::kDataBaseNameKey, settings.Name);
  dataBase.WriteSetting(gp::kDataBaseNotesKey, settings.Notes);
  dataBase.WriteSetting(gp::kPackageAuthorKey, settings.Author);
  dataBase.WriteSetting(gp::kImageWidthKey, static_cast<std::int32_t>(strip.Width()));
  dataBase.WriteSetting(gp::kImageHeightKey, static_cast<std::int32_t>(strip.Height()));
}

bool ReadImageStrip(TImageList& strip, const TvelXMLNode& images) {
  strip.Clear();
  bool decoded = true;
  const std::string bytes = gp::ReadBinaryValue(images, decoded);
  if (!bytes.empty()) strip.ReadData(bytes);
  return decoded;
}

bool ReadPackageImageStrip(TXMLDataBase& dataBase, TImageList& strip) {
  const TvelXMLNode& images = *GetOrAddChild(*dataBase.Lists(), gp::kImagesElement);
  try {
    return ReadImageStrip(strip, images);
  } catch (const gp::EImageListMemoryError& e) {
    throw gp::OutOfMemoryError(dataBase.FileName(), "its image strip of " + e.Detail());
  } catch (const std::bad_alloc&) {
    throw gp::OutOfMemoryError(dataBase.FileName(), "its image strip");
  }
}

void WriteImageStrip(const TImageList& strip, TvelXMLNode& images) {
  images.SetValue(std::string());
  if (strip.Count() == 0) return;
  gp::WriteBinaryValue(images, strip.WriteData());
}

namespace gp {

std::string ReadBinaryValue(const TvelXMLNode& element) {
  bool decoded = true;
  // Whatever decoded before a fault is used; the fault itself does not matter here.
  return ReadBinaryValue(element, decoded);
}

std::string ReadBinaryValue(const TvelXMLNode& element, bool& decoded) {
  std::string bytes;
  decoded = true;
  if (element.Value().empty()) return bytes;
  TBase64 codec;
  codec.IgnoreInvalid = true;
  decoded = codec.Decode(element.Value(), bytes) == TBase64::kOk;
  return bytes;
}

void WriteBinaryValue(TvelXMLNode& element, std::string_view bytes) {
  element.SetValue(std::string());
  if (bytes.empty()) return;
  TBase64 codec;
  std::string text;
  codec.Encode(bytes, text);
  element.SetCData(true);
  element.SetValue(std::move(text));
}

bool Read32BitIcons(const TXMLDataBase& dataBase) {
  TSettingValue value;
  if (!dataBase.FindSetting(k32BitIconsKey, value)) return false;
  return TextToBoolDef(value.Text(), false);
}

void Write32BitIcons(TXMLDataBase& dataBase, bool value) {
  dataBase.WriteSetting(k32BitIconsKey, value);
}

}  // namespace gp
