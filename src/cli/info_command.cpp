// grinpack info PACKAGE: the package's settings and what its strip and records hold.

#include <cstdio>

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"
#include "platform/codepage/code_page.h"

namespace gp {
namespace {

std::string ColourText(const ImageList& strip) {
  // Clearing the mask bit leaves just the colour setting to compare, so a masked strip takes the
  // same branch as an unmasked one; the mask is reported from Masked() further down.
  const uint16_t depth = strip.Flags() & ~ImageList::ilcMask;
  std::string text;
  if (depth == ImageList::ilcColorDDB) {
    text = "device colour (" + std::to_string(strip.BitsPerPixel()) + "-bit)";
  } else if (depth == ImageList::ilcColor) {
    text = "default colour (" + std::to_string(strip.BitsPerPixel()) + "-bit)";
  } else {
    text = std::to_string(strip.BitsPerPixel()) + "-bit";
  }
  text += strip.Masked() ? " with mask" : " without mask";
  // With four hex digits the text is 15 characters, so it and its terminating NUL fill the 16
  // bytes exactly. A longer format would be cut short by snprintf.
  char flags[16];
  std::snprintf(flags, sizeof flags, " (flags 0x%04X)", strip.Flags());
  return text + flags;
}

// Continuation lines of a multi-line value start under the value's first character.
std::string Indented(const std::string& text, std::size_t column) {
  std::string out;
  for (char ch : text) {
    out += ch;
    // The padding follows the line feed, so with column 17 "a\nb" puts b under a. A value that
    // ends in a line feed gets a last line of spaces.
    if (ch == '\n') out.append(column, ' ');
  }
  return out;
}

int RunInfo(const std::vector<std::string>& args, CliContext& context) {
  RequireArgumentCount("info", args, 1);
  const auto package = OpenPackage(args[0], true, context);
  const CodePage& page = context.codePage;
  std::size_t animated = 0;
  for (const XmlNode* record : package.records) {
    if (!ReadRecordFields(*record).gif.empty()) ++animated;
  }
  constexpr std::size_t kColumn = 17;
  auto line = [&](const char* label, const std::string& value) {
    std::string head = std::string(label) + ":";
    // Pads the label to the value column, but would also cut a label that is too long. "Animated
    // images:" is the longest at 16 characters, which leaves one space before its value.
    head.resize(kColumn, ' ');
    context.out << head << Indented(value, kColumn) << '\n';
  };
  const ImageList& strip = package.strip;
  line("File", args[0]);
  line("Name", EscapedText(page, package.settings.Name));
  line("Author", EscapedText(page, package.settings.Author));
  line("Notes", MultiLineText(page, package.settings.Notes));
  // This size comes from the settings, while "Strip size" below comes from the image list itself,
  // so a package where the two disagree shows both.
  line("Image size",
       std::to_string(package.settingsWidth) + " x " + std::to_string(package.settingsHeight));
  line("32-bit icons", Read32BitIcons(*package.dataBase) ? "True" : "False");
  line("Strip images", std::to_string(strip.Count()));
  line("Strip size", std::to_string(strip.Width()) + " x " + std::to_string(strip.Height()));
  line("Strip colour", ColourText(strip));
  // Only export files carry the date they were made.
  SettingValue exported;
  if (package.dataBase->FindSetting(kExportedKey, exported)) {
    line("Exported", EscapedText(page, exported.Text()));
  }
  line("Records", std::to_string(package.records.size()));
  line("Animated images", std::to_string(animated));
  line("Code page", page.Name());
  return 0;
}

}  // namespace

extern const CliCommand kInfoCommand = {"info", "PACKAGE",
                                        "the package's settings, strip and record counts", RunInfo};

}  // namespace gp
