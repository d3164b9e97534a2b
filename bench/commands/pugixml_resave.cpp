// The yardstick for grinpack resave: pugixml reads the package and writes it back indented, the
// way grinpack saves: the whole text first, in one reserved string, then the file in one write.
// With --fsync it also saves the way grinpack does on disk: into a temporary file beside OUT,
// flushed to disk, then renamed over OUT.
//   pugixml_resave [--fsync] IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace {

bool WriteFile(const std::string& name, const std::string& text, bool sync) {
  if (!sync) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    return out && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
           std::fclose(out) == 0;
  }
  const std::string temp = name + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written && ::rename(temp.c_str(), name.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sync = argc == 4 && !std::strcmp(argv[1], "--fsync");
  if (argc != 3 && !sync) {
    std::fprintf(stderr, "usage: pugixml_resave [--fsync] IN OUT\n");
    return 2;
  }
  const char* in = argv[argc - 2];
  const char* out = argv[argc - 1];
  pugi::xml_document doc;
  if (!doc.load_file(in)) {
    std::fprintf(stderr, "cannot read %s\n", in);
    return 1;
  }
  struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } writer;
  // The text written back measures about what was read.
  std::FILE* file = std::fopen(in, "rb");
  if (file && std::fseek(file, 0, SEEK_END) == 0)
    writer.text.reserve(std::size_t(std::ftell(file)) + 4096);
  if (file) std::fclose(file);
  doc.save(writer, "  ", pugi::format_indent);
  if (!WriteFile(out, writer.text, sync)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return 0;
}
