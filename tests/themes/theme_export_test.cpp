// Writing a package's records as a theme: what goes into the list, which picture files are
// written, and what the report says about the records left out.
#include "themes/theme_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage/code_page.h"
#include "platform/imagelist/image_list.h"
#include "theme_test_files.h"

namespace gp {
namespace {

using testing::Face;
using testing::FakePictureCodec;
using testing::ReadFile;
using testing::ScratchFolder;

// Find's result is dereferenced at once, so these tests depend on code page 1252 being available.
const CodePage& Western() { return *CodePage::Find(1252); }

// Image i is a face coloured 0x100000 * (i + 1): 0x100000 for the first, 0x200000 for the second,
// so that images can be told apart. Up to 15 images stay within 24 bits of colour. Tests give
// ThemeExportSource a pointer to the strip, so this object must outlive the source's use.
struct StripWith {
  ImageList strip{16, 16, ImageList::ilcColor32 | ImageList::ilcMask};
  explicit StripWith(int images) {
    for (int i = 0; i < images; ++i) strip.AddWithAlpha(Face(16, 16, 0x100000u * (i + 1)));
  }
};

// Fills only the fields that the export tests vary; a GIF is set afterwards by the test that needs
// one.
RecordFields Record(std::string name, std::string expression, int image, std::string paste = {},
                    std::string proto = {}) {
  RecordFields record;
  record.name = std::move(name);
  record.expression = std::move(expression);
  record.imageIndex = image;
  record.pasteText = std::move(paste);
  record.proto = std::move(proto);
  return record;
}

TEST(ThemeExport, RecordsThatAreNotPlainCodesAreListedAndLeftOut) {
  StripWith images(2);
  ThemeExportSource source;
  source.Strip = &images.strip;
  // One record for each way to go: an optional character that is no plain code, a valid
  // alternation, no image (-1), and an index beyond the strip's two images (7).
  source.Records = {Record("Smile", ":-?\\)", 0), Record("Heart", "&lt;3|<3", 1),
                    Record("Blank", ":o", -1), Record("Far", ":o", 7)};
  const ThemePlan plan = PlanThemeExport(source, ThemeFormat::Pidgin, Western());
  ASSERT_EQ(plan.Contents.Entries.size(), 1u);
  // The text &lt; in an expression is five ordinary characters here and must not be turned into a
  // less-than sign.
  EXPECT_EQ(plan.Contents.Entries[0].Codes, (std::vector<std::string>{"&lt;3", "<3"}));
  const std::vector<std::string> skipped = {
      "record 0 \"Smile\": its expression is not a plain list of codes (\"?\" is not a literal "
      "character)",
      "record 2 \"Blank\": it has no picture",
      "record 3 \"Far\": it has no picture",
  };
  // Records are numbered from 0 by their place in the source, so the exported record 1 leaves a
  // gap in the numbers.
  EXPECT_EQ(plan.Report.Skipped, skipped);
}

TEST(ThemeExport, PasteTextComesFirstAndCodesKeepTheExpressionsOrderOtherwise) {
  StripWith images(1);
  ThemeExportSource source;
  source.Strip = &images.strip;
  // The paste text is the last code of the expression. It moves to the front and is not repeated,
  // while the other two keep their order.
  source.Records = {Record("Smile", ":-\\)\\)|:-\\)|:\\)", 0, ":)")};
  const ThemePlan plan = PlanThemeExport(source, ThemeFormat::Kde, Western());
  ASSERT_EQ(plan.Contents.Entries.size(), 1u);
  EXPECT_EQ(plan.Contents.Entries[0].Codes, (std::vector<std::string>{":)", ":-))", ":-)"}));
}

TEST(ThemeExport, FormatsKeyedByPictureGiveEachEntryItsOwnFile) {
  StripWith images(2);
  ThemeExportSource source;
  source.Strip = &images.strip;
  // Four names that test file naming: two that differ only in letter case and would collide on a
  // file system that ignores it, one with a path separator, and one that is empty. They share two
  // strip images.
  source.Records = {Record("Smile", ":\\)", 0), Record("smile", "=\\)", 0, "", "XMPP"),
                    Record("Sm/ile", ";\\)", 1), Record("", "x", 1)};
  struct Case {
    ThemeFormat format;
    std::vector<std::string> pictures;
    std::size_t files;
  };
  // Pidgin and XMPP may name one file in several entries, so two images make two files, each named
  // after the first record that uses it. KDE and Adium need four files: the second smile gets -2,
  // the slash becomes an underscore, and the empty name becomes emoticon.
  const Case cases[] = {
      {ThemeFormat::Pidgin, {"Smile.png", "Smile.png", "Sm_ile.png", "Sm_ile.png"}, 2},
      {ThemeFormat::Xmpp, {"Smile.png", "Smile.png", "Sm_ile.png", "Sm_ile.png"}, 2},
      {ThemeFormat::Kde, {"Smile.png", "smile-2.png", "Sm_ile.png", "emoticon.png"}, 4},
      {ThemeFormat::Adium, {"Smile.png", "smile-2.png", "Sm_ile.png", "emoticon.png"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ThemeFormatKey(c.format)));
    const ThemePlan plan = PlanThemeExport(source, c.format, Western());
    std::vector<std::string> pictures;
    for (const ThemeEntry& entry : plan.Contents.Entries) pictures.push_back(entry.Picture);
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(plan.Files.size(), c.files);
    // Only Pidgin has a place for the protocol; the others say where it went.
    EXPECT_EQ(plan.Contents.Entries[1].Protocol,
              c.format == ThemeFormat::Pidgin ? "XMPP" : std::string());
    // The one note is for the single record with a protocol, in the formats that cannot hold it.
    EXPECT_EQ(plan.Report.Notes.size(), c.format == ThemeFormat::Pidgin ? 0u : 1u);
  }
}

TEST(ThemeExport, WritesStripPicturesWithTheirAlphaAndGifsAsStored) {
  StripWith images(1);
  ThemeExportSource source;
  source.Name = "Caf\xE9";  // code page 1252
  source.Strip = &images.strip;
  source.Records = {Record("Smile", ":\\)", 0)};
  // Image index -1 would leave the record out, as for Blank above, but a stored GIF is enough to
  // export it.
  RecordFields animated = Record("Dance", "\\\\o/", -1);
  // The length 10 is given because the literal holds zero bytes, at which a plain C string would
  // end: six characters of signature, then width and height as two bytes each, 16 and 16.
  animated.gif = std::string("GIF89a\x10\0\x10\0", 10) + " stored bytes";
  source.Records.push_back(animated);
  // The test creates neither new nor set, so the export has to make the nested folders itself.
  const auto folder = ScratchFolder() / "new" / "set";
  const FakePictureCodec codec;
  const ThemeReport report =
      ExportTheme(source, ThemeFormat::Xmpp, folder.string(), Western(), codec);
  EXPECT_EQ(report.Summary, "2 entries and 2 picture files written to " + folder.string() + ".");
  EXPECT_EQ(codec.Decode(ReadFile(folder / "Smile.png"), "png"), Face(16, 16, 0x100000));
  // The stored bytes are no complete GIF, so they can match only if they are copied without
  // decoding and encoding.
  EXPECT_EQ(ReadFile(folder / "Dance.gif"), animated.gif);
  const Theme theme = ReadThemeList(ThemeFormat::Xmpp, ReadFile(folder / "icondef.xml"));
  // The name's single byte E9 in code page 1252 becomes the two bytes C3 A9 in the UTF-8 list.
  EXPECT_EQ(theme.Name, "Caf\xC3\xA9");
  ASSERT_EQ(theme.Entries.size(), 2u);
  EXPECT_EQ(theme.Entries[1].Codes, (std::vector<std::string>{"\\o/"}));
}

#ifndef _WIN32
// Links planted in the folder a theme goes to, by whoever could write there: each is replaced by
// the theme's own file, and what it pointed to (existing or not) is never written.
TEST(ThemeExport, LinksPlantedInTheFolderAreReplacedNotFollowed) {
  StripWith images(1);
  ThemeExportSource source;
  source.Strip = &images.strip;
  source.Records = {Record("Smile", ":\\)", 0)};
  const auto root = ScratchFolder();
  const auto folder = root / "set";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(root / "elsewhere");
  testing::WriteFile(root / "elsewhere" / "victim", "not yours");
  // A relative target is resolved from the link's own folder, so this one leads to
  // root/elsewhere/victim, which exists. The next link is absolute and its target does not exist.
  std::filesystem::create_symlink("../elsewhere/victim", folder / "icondef.xml");
  std::filesystem::create_symlink(root / "elsewhere" / "made", folder / "Smile.png");
  const FakePictureCodec codec;
  ExportTheme(source, ThemeFormat::Xmpp, folder.string(), Western(), codec);
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "icondef.xml"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "Smile.png"));
  // The list must also be readable as a regular file, not merely have lost its link.
  EXPECT_EQ(ReadThemeList(ThemeFormat::Xmpp, ReadFile(folder / "icondef.xml")).Entries.size(), 1u);
  EXPECT_EQ(ReadFile(root / "elsewhere" / "victim"), "not yours");
  // Opening the dangling link for writing would have created this file.
  EXPECT_FALSE(std::filesystem::exists(root / "elsewhere" / "made"));
}
#endif

}  // namespace
}  // namespace gp
