#include "storage/package_format.h"

#include <memory>

#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "storage/storage_errors.h"

namespace {

// A size the image list refuses (zero, negative, huge) counts like one that is not a number: a
// damaged setting must not keep the package from opening, and a stored strip brings its own size.
void SetStripSide(ImageList& strip, void (ImageList::*set)(int), int side) {
  try {
    (strip.*set)(side);
  } catch (const gp::EImageListError&) {
    (strip.*set)(gp::kDefaultImageSize);
  }
}

}  // namespace

void ReadPackageSettings(const XmlDataFile& dataBase, PackageSettings& settings, ImageList& strip) {
  settings.Name =
      dataBase.ReadSetting(gp::kDataBaseNameKey, std::string(gp::kDefaultPackageName)).Text();
  settings.Notes = dataBase.ReadSetting(gp::kDataBaseNotesKey, std::string()).Text();
  settings.Author = dataBase.ReadSetting(gp::kPackageAuthorKey, std::string()).Text();
  SetStripSide(strip, &ImageList::SetWidth,
               dataBase.ReadSetting(gp::kImageWidthKey, gp::kDefaultImageSize)
                   .ToIntDef(gp::kDefaultImageSize));
  SetStripSide(strip, &ImageList::SetHeight,
               dataBase.ReadSetting(gp::kImageHeightKey, gp::kDefaultImageSize)
                   .ToIntDef(gp::kDefaultImageSize));
}

void WritePackageSettings(XmlDataFile& dataBase, const PackageSettings& settings,
                          const ImageList& strip) {
  dataBase.WriteSetting(gp::kDataBaseNameKey, settings.Name);
  dataBase.WriteSetting(gp::kDataBaseNotesKey, settings.Notes);
  dataBase.WriteSetting(gp::kPackageAuthorKey, settings.Author);
  dataBase.WriteSetting(gp::kImageWidthKey, static_cast<std::int32_t>(strip.Width()));
  dataBase.WriteSetting(gp::kImageHeightKey, static_cast<std::int32_t>(strip.Height()));
}

namespace {

// Whether text is what the encoder writes for bytes, given that the lenient decoder made bytes
// of text: then every character was in the alphabet (none was skipped, or the text would be
// longer than the encoding) and only the bits the last character carries beyond the bytes can
// still differ, which the encoder leaves 0.
bool IsEncodingOf(std::string_view text, std::string_view bytes) {
  if (text.size() != (bytes.size() + 2) / 3 * 4) return false;
  const std::size_t rest = bytes.size() % 3;
  if (rest == 0) return text.empty() || text.back() != '=';
  const std::string_view last = text.substr(text.size() - 4);
  std::string bits;
  Base64().Encode(bytes.substr(bytes.size() - rest), bits);
  return last == bits;
}

// A strip's bytes as the lenient decoder makes them, in a buffer not zero-filled first: the decoder
// writes every byte that is read afterwards, and the strip is the largest value a package holds.
struct DecodedStrip {
  std::unique_ptr<char[]> Data;
  std::size_t Size = 0;
  bool Decoded = true;
  explicit DecodedStrip(std::string_view text)
      : Data(std::make_unique_for_overwrite<char[]>(Base64::MaxDecodedSize(text.size()))) {
    Decoded = Base64().Decode(text, Data.get(), Size) == Base64::kOk;
  }
  std::string_view Bytes() const { return {Data.get(), Size}; }
};

}  // namespace

bool ReadImageStrip(ImageList& strip, const XmlNode& images, gp::StoredStrip* stored,
                    bool makeImages) {
  if (stored) *stored = {};
  strip.Clear();
  const DecodedStrip value(images.Value());
  const bool decoded = value.Decoded;
  const std::string_view bytes = value.Bytes();
  if (bytes.empty()) return decoded;
  const bool storedAsWritten =
      stored && decoded && images.CData() && IsEncodingOf(images.Value(), bytes);
  if (storedAsWritten && !makeImages && strip.ReadShapeOfWrittenStream(bytes) > 0) {
    *stored = {strip.ChangeStamp(), images.Value()};
    return decoded;
  }
  strip.ReadData(bytes);
  // The stream reader takes more than the writer writes (other layouts, other capacities, colour
  // under masked pixels): only a stream the writer would write again as it stands is kept.
  // An empty strip is written as an empty element, whatever stream it was read from.
  if (!storedAsWritten || strip.Count() == 0) return decoded;
  try {
    if (strip.WriteData() == bytes) *stored = {strip.ChangeStamp(), images.Value()};
  } catch (const std::exception&) {
    // A strip that cannot be written is kept from nothing; saving it says why.
  }
  return decoded;
}

bool ReadPackageImageStrip(XmlDataFile& dataBase, ImageList& strip, gp::StoredStrip* stored,
                           bool makeImages) {
  const XmlNode& images = *GetOrAddChild(*dataBase.Lists(), gp::kImagesElement);
  try {
    return ReadImageStrip(strip, images, stored, makeImages);
  } catch (const gp::EImageListMemoryError& e) {
    throw gp::OutOfMemoryError(dataBase.FileName(), "its image strip of " + e.Detail());
  } catch (const std::bad_alloc&) {
    throw gp::OutOfMemoryError(dataBase.FileName(), "its image strip");
  }
}

void WriteImageStrip(const ImageList& strip, XmlNode& images, const gp::StoredStrip* stored) {
  if (stored && stored->stamp != 0 && stored->stamp == strip.ChangeStamp() && images.CData() &&
      images.Value().data() == stored->text.data() && images.Value().size() == stored->text.size())
    return;
  images.SetValue(std::string());
  if (strip.Count() == 0) return;
  gp::WriteBinaryValue(images, strip.WriteData());
}

namespace gp {

std::string ReadBinaryValue(const XmlNode& element) {
  std::string bytes;
  if (element.Value().empty()) return bytes;
  Base64 codec;
  codec.IgnoreInvalid = true;
  // Whatever decoded before a fault is used; the code itself does not matter here.
  codec.Decode(element.Value(), bytes);
  return bytes;
}

void WriteBinaryValue(XmlNode& element, std::string_view bytes) {
  element.SetValue(std::string());
  if (bytes.empty()) return;
  Base64 codec;
  std::string text;
  codec.Encode(bytes, text);
  element.SetCData(true);
  element.SetValue(std::move(text));
}

bool Read32BitIcons(const XmlDataFile& dataBase) {
  SettingValue value;
  if (!dataBase.FindSetting(k32BitIconsKey, value)) return false;
  return TextToBoolDef(value.Text(), false);
}

void Write32BitIcons(XmlDataFile& dataBase, bool value) {
  dataBase.WriteSetting(k32BitIconsKey, value);
}

}  // namespace gp
