// The yardstick for grinpack resave: pugixml reads the package and writes it back indented, the
// way grinpack saves: the whole text first, in one reserved string, then the file in one write.
//   pugixml_resave IN OUT
#include <cstdio>
#include <pugixml.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pugixml_resave IN OUT\n");
    return 2;
  }
  pugi::xml_document doc;
  if (!doc.load_file(argv[1])) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } writer;
  // The text written back measures about what was read.
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in && std::fseek(in, 0, SEEK_END) == 0)
    writer.text.reserve(std::size_t(std::ftell(in)) + 4096);
  if (in) std::fclose(in);
  doc.save(writer, "  ", pugi::format_indent);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(writer.text.data(), 1, writer.text.size(), out) != writer.text.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
