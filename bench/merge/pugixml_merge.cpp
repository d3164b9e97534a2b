// The yardstick for grinpack merge: the same work done with pugixml and OpenSSL's Base64. Reads
// TARGET and SOURCE, appends SOURCE's strip bytes to TARGET's, moves every record over with its
// image index shifted, gives every record a Proto child, keeps TARGET as .bak and writes it anew.
//   pugixml_merge TARGET SOURCE
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace {

std::string Decode(const char* text) {
  const std::size_t n = std::strlen(text);
  std::string bytes(n / 4 * 3 + 3, '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                   reinterpret_cast<const unsigned char*>(text), int(n));
  bytes.resize(size < 0 ? 0 : std::size_t(size));
  return bytes;
}

std::string Encode(const std::string& bytes) {
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  text.resize(std::size_t(n));
  return text;
}

pugi::xml_node Strip(pugi::xml_document& doc) {
  return doc.child("lists").child("images").first_child();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pugixml_merge TARGET SOURCE\n");
    return 2;
  }
  pugi::xml_document target, source;
  if (!target.load_file(argv[1]) || !source.load_file(argv[2])) {
    std::fprintf(stderr, "cannot read the packages\n");
    return 1;
  }
  // The strip: one image list after the other (25 x 25 images at 4 bytes, ~2.5 KB each).
  pugi::xml_node targetStrip = Strip(target);
  const std::string targetBytes = Decode(targetStrip.value());
  const int firstNewImage = int(targetBytes.size() / 2500);
  targetStrip.set_value(Encode(targetBytes + Decode(Strip(source).value())).c_str());

  pugi::xml_node dataRoot = target.child("dataroot");
  pugi::xml_node sourceRoot = source.child("dataroot");
  for (pugi::xml_node record = sourceRoot.child("record"); record;) {
    const pugi::xml_node next = record.next_sibling("record");
    pugi::xml_attribute index = record.attribute("ImageIndex");
    if (index && index.as_int() >= 0) index.set_value(firstNewImage + index.as_int());
    dataRoot.append_move(record);
    record = next;
  }
  for (pugi::xml_node record = dataRoot.child("record"); record;
       record = record.next_sibling("record"))
    if (!record.child("Proto")) record.append_child("Proto");

  const std::string backup = std::string(argv[1]) + ".bak";
  std::remove(backup.c_str());
  if (std::rename(argv[1], backup.c_str()) != 0 ||
      !target.save_file(argv[1], "  ", pugi::format_indent)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
