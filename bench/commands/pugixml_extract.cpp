// The yardstick for grinpack extract: pugixml reads the package, OpenSSL decodes each record's
// animated image, and each goes to DIR/anim-NNN.gif with one open, one write and one close.
//   pugixml_extract PACKAGE DIR
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pugixml_extract PACKAGE DIR\n");
    return 2;
  }
  pugi::xml_document doc;
  if (!doc.load_file(argv[1])) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string bytes;
  int index = 0;
  for (pugi::xml_node record : doc.child("dataroot").children("record")) {
    const char* text = record.child("Image").child_value();
    const std::size_t n = std::strlen(text);
    if (n > 0) {
      bytes.resize(n / 4 * 3 + 3);
      int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                 reinterpret_cast<const unsigned char*>(text), int(n));
      if (size < 0) size = 0;
      // EVP_DecodeBlock counts the padding as bytes.
      if (n >= 1 && text[n - 1] == '=') --size;
      if (n >= 2 && text[n - 2] == '=') --size;
      char name[64];
      std::snprintf(name, sizeof name, "/anim-%03d.gif", index);
      const std::string path = std::string(argv[2]) + name;
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), std::size_t(size)) != size || ::close(fd) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
    ++index;
  }
  return 0;
}
