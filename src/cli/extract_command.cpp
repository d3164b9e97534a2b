// grinpack extract PACKAGE DIR: the strip as 000.bmp, 001.bmp ... and every record's animated
// image as anim-NNN.gif, as the editor's "Save all images" and "Save GIF" write them.

#include <cstdio>
#include <filesystem>

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "editing/strip_images.h"
#include "platform/system/system.h"
#include "storage/file_system.h"

namespace gp {
namespace {

// The index zero-padded to three digits; wider numbers as they are.
std::string Numbered(std::string_view prefix, std::size_t index, std::string_view extension) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%03zu", index);
  return std::string(prefix) + digits + std::string(extension);
}

int RunExtract(const std::vector<std::string>& args, CliContext& context) {
  RequireArgumentCount("extract", args, 2);
  const auto package = OpenPackage(args[0], true, context);
  const std::filesystem::path folder = sys::ToPath(args[1]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    throw std::runtime_error(
        "Cannot create folder \"" + args[1] + "\"." +
        (ec ? " " + sys::ErrorText(static_cast<unsigned long>(ec.value())) : std::string()));
  }

  // The same files, names and colours as the editor's "Save all images".
  const ImageList& strip = package.strip;
  SaveAllImages(strip, sys::FromPath(folder),
                static_cast<char>(std::filesystem::path::preferred_separator));
  std::size_t gifs = 0;
  for (std::size_t i = 0; i < package.records.size(); ++i) {
    const RecordFields fields = ReadRecordFields(*package.records[i]);
    if (fields.gif.empty()) continue;
    fs::WritePictureFile(sys::FromPath(folder / Numbered("anim-", i, ".gif")), fields.gif);
    ++gifs;
  }
  context.out << "Wrote " << strip.Count() << " bitmap(s) and " << gifs << " GIF file(s) to "
              << args[1] << '\n';
  return 0;
}

}  // namespace

extern const CliCommand kExtractCommand = {
    "extract", "PACKAGE DIR",
    "strip images to DIR/000.bmp ..., animated images to DIR/anim-NNN.gif", RunExtract};

}  // namespace gp
