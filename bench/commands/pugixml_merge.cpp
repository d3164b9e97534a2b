// The yardstick for grinpack merge: the same work done with pugixml and OpenSSL's Base64. Reads
// TARGET and SOURCE, appends SOURCE's strip bytes to TARGET's, moves every record over with its
// image index shifted, gives every record a Proto child, keeps TARGET as .bak and writes it anew.
//   pugixml_merge TARGET SOURCE
// pugixml moves nodes only within one document (append_move of another document's node does
// nothing), so both files are read into one buffer and parsed as one document: TARGET's top-level
// elements first, then SOURCE's. That is pugixml's cheapest way to move them, with no copy of a
// record and no second buffer.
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

long FileSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  return std::fseek(file, 0, SEEK_SET) == 0 ? size : -1;
}

// Both files one after the other in a buffer pugixml takes over; false when either cannot be read.
bool LoadBoth(pugi::xml_document& doc, const char* first, const char* second) {
  std::FILE* files[2] = {std::fopen(first, "rb"), std::fopen(second, "rb")};
  bool ok = files[0] && files[1];
  long sizes[2] = {ok ? FileSize(files[0]) : -1, ok ? FileSize(files[1]) : -1};
  ok = ok && sizes[0] >= 0 && sizes[1] >= 0;
  const std::size_t total = ok ? std::size_t(sizes[0]) + std::size_t(sizes[1]) : 0;
  char* buffer =
      ok ? static_cast<char*>(pugi::get_memory_allocation_function()(total + 1)) : nullptr;
  ok = buffer != nullptr;
  for (int k = 0; k < 2 && ok; ++k)
    ok = std::fread(buffer + (k ? sizes[0] : 0), 1, std::size_t(sizes[k]), files[k]) ==
         std::size_t(sizes[k]);
  for (std::FILE* file : files)
    if (file) std::fclose(file);
  if (!ok) {
    if (buffer) pugi::get_memory_deallocation_function()(buffer);
    return false;
  }
  return bool(doc.load_buffer_inplace_own(buffer, total));
}

pugi::xml_node Strip(pugi::xml_node lists) { return lists.child("images").first_child(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pugixml_merge TARGET SOURCE\n");
    return 2;
  }
  pugi::xml_document doc;
  if (!LoadBoth(doc, argv[1], argv[2])) {
    std::fprintf(stderr, "cannot read the packages\n");
    return 1;
  }
  pugi::xml_node dataRoot = doc.child("dataroot");
  pugi::xml_node targetLists = doc.child("lists");
  pugi::xml_node sourceRoot = dataRoot.next_sibling("dataroot");
  pugi::xml_node sourceLists = targetLists.next_sibling("lists");
  pugi::xml_node sourceSettings = doc.child("settings").next_sibling("settings");
  if (!sourceRoot || !sourceLists) {
    std::fprintf(stderr, "cannot read the packages\n");
    return 1;
  }

  // The strip: one image list after the other (25 x 25 images at 4 bytes, ~2.5 KB each).
  pugi::xml_node targetStrip = Strip(targetLists);
  const std::string targetBytes = Decode(targetStrip.value());
  const int firstNewImage = int(targetBytes.size() / 2500);
  targetStrip.set_value(Encode(targetBytes + Decode(Strip(sourceLists).value())).c_str());

  for (pugi::xml_node record = sourceRoot.child("record"); record;) {
    const pugi::xml_node next = record.next_sibling("record");
    pugi::xml_attribute index = record.attribute("ImageIndex");
    if (index && index.as_int() >= 0) index.set_value(firstNewImage + index.as_int());
    dataRoot.append_move(record);
    record = next;
  }
  doc.remove_child(sourceRoot);
  doc.remove_child(sourceLists);
  if (sourceSettings) doc.remove_child(sourceSettings);
  for (pugi::xml_node record = dataRoot.child("record"); record;
       record = record.next_sibling("record"))
    if (!record.child("Proto")) record.append_child("Proto");

  const std::string backup = std::string(argv[1]) + ".bak";
  std::remove(backup.c_str());
  if (std::rename(argv[1], backup.c_str()) != 0 ||
      !doc.save_file(argv[1], "  ", pugi::format_indent)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
