/*
 * Turns what was noticed while a data file was read into sentences for the user. FindPackageDamage
 * collects them in a fixed order: missing top-level elements, a NUL byte, unclosed elements, then
 * the images value. stripUnreadable stays false here; ReadPackageFile sets it and appends its own
 * line afterwards.
 */
#include "storage/package_damage.h"

#include "storage/base64.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {

namespace {

// "a", "a or b", "a, b or c".
std::string OrList(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

std::string UnclosedSentence(const std::vector<std::string>& names) {
  // A deep file would make a sentence of hundreds of names; the outer ones say where it broke off.
  constexpr std::size_t kShown = 4;
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
    if (i > 0) list += ", ";
    list += names[i].empty() ? "(no name)" : names[i];
  }
  if (names.size() > kShown) list += ", ...";
  // Counts all the names, not just those shown: six names list four, then ", ...", and still say
  // "6 elements are".
  const std::string count = std::to_string(names.size());
  return (names.size() == 1 ? "1 element is" : count + " elements are") +
         " not closed at the end of the file (" + list + "): the file may be cut short.";
}

bool ImagesDecode(const XmlDataFile& dataBase) {
  const XmlNode* images = dataBase.Lists()->FindChild(kImagesElement);
  // A package without images is whole, so a missing or empty value passes.
  if (!images || images->Value().empty()) return true;
  Base64 codec;
  codec.IgnoreInvalid = true;
  std::string bytes;
  return codec.Decode(images->Value(), bytes) == Base64::kOk;
}

}  // namespace

// With no details this still gives the damaged question, so Any() has to be asked first.
const char* PackageDamage::Question() const {
  return notAPackage ? kNotAPackageQuestion : kDamagedPackageQuestion;
}

std::string PackageDamage::DetailText() const {
  std::string text;
  for (const std::string& line : details) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

PackageDamage FindPackageDamage(const XmlDataFile& dataBase, std::optional<bool> imagesDecode) {
  PackageDamage damage;
  const std::vector<std::string>& added = dataBase.AddedTopLevel();
  // Reading tolerates missing parts: only a text with none of the three is something else.
  damage.notAPackage = added.size() == 3;
  // One or two missing elements add no line, so they alone leave Any() false.
  if (damage.notAPackage)
    damage.details.push_back("No " + OrList(added) + " element at the top level.");

  const TextDamage& text = dataBase.Tree().ReadDamage();
  if (text.nulOffset != TextDamage::kNone)
    damage.details.push_back("A NUL byte at offset " + std::to_string(text.nulOffset) +
                             ", which a text file does not hold: the rest of the file was not "
                             "read.");
  if (!text.unclosed.empty()) damage.details.push_back(UnclosedSentence(text.unclosed));

  // A given false counts as damage without decoding again. After a strip read that threw,
  // ReadPackageFile passes no value, so the text is decoded here.
  if (!(imagesDecode ? *imagesDecode : ImagesDecode(dataBase)))
    damage.details.push_back(
        "The image strip's data (images) does not decode: the strip may lack images.");
  return damage;
}

}  // namespace gp
