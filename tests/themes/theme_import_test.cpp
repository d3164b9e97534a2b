// Importing themes that the tests write: records, pictures and the report; and the round trip
// import, export, import again for every format.
#include "themes/theme_import.h"

#include <gtest/gtest.h>

#include "pictures/gif_maker.h"
#include "platform/codepage/code_page.h"
#include "platform/imagelist/image_list.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/xml_data_file.h"
#include "theme_test_files.h"
#include "themes/theme_export.h"
#include "themes/theme_package.h"

namespace gp {
namespace {

using testing::BmpBytes;
using testing::Face;
using testing::FakePictureCodec;
using testing::ScratchFolder;
using testing::WriteFile;

// Find's result is dereferenced at once, so these tests depend on code page 1252 being available.
const CodePage& Western() { return *CodePage::Find(1252); }

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, which searches ImportedRecord's
// namespace gp but not an unnamed namespace inside it. That is why the unnamed namespace is closed
// before this function and opened again after it.
void PrintTo(const ImportedRecord& r, std::ostream* out) {
  *out << "{" << r.Name << ", " << r.Expression << ", " << r.PasteText << ", " << r.Proto << ", "
       << r.Picture << "}";
}

namespace {

// A small GIF: 16 x 16, two colours, index 0 transparent.
std::string SmallGif(int size = 16) {
  testing::GifFrameSpec frame;
  frame.Width = frame.Height = size;
  frame.Indices.assign(static_cast<std::size_t>(size) * size, 1);
  // Index 0 is transparent, but every pixel is index 1, so the decoded picture is a fully opaque
  // square.
  frame.TransparentIndex = 0;
  return testing::MakeGif(size, size, {0x000000, 0xFFCC00}, {frame});
}

// True when the expression matches `text` whole (from its first character to its last).
bool MatchesWhole(const std::string& expression, const std::string& text) {
  // MatchPos counts from 1, so position 1 together with a length equal to the text's means that
  // the first match covers all of it. A shorter alternative that matched first would make this
  // false.
  RegExpr engine;
  engine.SetExpression(expression);
  return engine.Exec(text) && engine.MatchPos(0) == 1 &&
         engine.MatchLen(0) == static_cast<int>(text.size());
}

// Looser than MatchesWhole: a hit on any part of the text counts. A false result therefore also
// rules out that a fragment of the text matches.
bool MatchesAnywhere(const std::string& expression, const std::string& text) {
  RegExpr engine;
  engine.SetExpression(expression);
  return engine.Exec(text);
}

// Imports a folder or list with the fake codec into square cells of the given size. The codec and
// the importer last only for this call, while the tests go on using the returned ThemeImport.
ThemeImport Import(const std::filesystem::path& where, int size = 16,
                   PictureFit fit = PictureFit::Scale) {
  const FakePictureCodec codec;
  return ThemeImporter(where.string(), codec).Build(Western(), size, size, fit);
}

TEST(ThemeImport, PidginSectionsGiveTheProtocolAndSharedPicturesEnterTheStripOnce) {
  const auto folder = ScratchFolder();
  // The files have PNG names but hold BMP bytes, which will do because they are read by the fake
  // codec and not by a real PNG decoder.
  WriteFile(folder / "happy.png", BmpBytes(Face(16, 16, 0xFFCC00)));
  WriteFile(folder / "sad.png", BmpBytes(Face(16, 16, 0x3366FF)));
  WriteFile(folder / "theme",
            "Name=Tiny\nDescription=Two faces\nAuthor=Me\n"
            "[default]\nhappy.png :) :-)\n! sad.png :(\n"
            "[XMPP]\nhappy.png :) =)\n"
            "[AIM]\nsad.png :-(\n");
  const ThemeImport import = Import(folder);
  EXPECT_EQ(import.Name, "Tiny");
  EXPECT_EQ(import.Notes, "Two faces");
  EXPECT_EQ(import.Author, "Me");
  // The expression puts the longest code first, while the paste text stays the first code listed:
  // ":) :-)" gives :-\)|:\) but pastes ":)". In the third record both codes have two characters,
  // so they keep their order. The last field is the strip index, which repeats for a shared
  // picture.
  const std::vector<ImportedRecord> expected = {
      {"happy", ":-\\)|:\\)", ":)", "", 0},
      {"sad", ":\\(", ":(", "", 1},
      {"happy", ":\\)|=\\)", ":)", "XMPP", 0},
      {"sad", ":-\\(", ":-(", "AIM", 1},
  };
  EXPECT_EQ(import.Records, expected);
  ASSERT_EQ(import.Pictures.size(), 2u);
  EXPECT_EQ(import.Pictures[0], Face(16, 16, 0xFFCC00));
  EXPECT_EQ(import.Report.Summary, "4 records made, 2 pictures added to the strip.");
  // The exclamation mark hides the sad.png entry in Pidgin. It still becomes a record, and the
  // note tells the user so.
  ASSERT_EQ(import.Report.Notes.size(), 1u);
  EXPECT_NE(import.Report.Notes[0].find("sad.png: hidden"), std::string::npos);
}

TEST(ThemeImport, KdeEmoticonWithSeveralStringsMatchesEachOfThemAndNothingElse) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "face-angel.png", BmpBytes(Face(16, 16, 0xFFFFFF)));
  WriteFile(folder / "face-cool.png", BmpBytes(Face(16, 16, 0x000000)));
  WriteFile(folder / "emoticons.xml",
            "<messaging-emoticon-map>\n"
            "<emoticon file=\"face-angel\"><string>O:)</string><string>(a)</string>"
            "<string>^j^</string><string>0:-)</string></emoticon>\n"
            "<emoticon file=\"face-cool\"><string>8-)</string><string>B-)</string></emoticon>\n"
            "</messaging-emoticon-map>\n");
  const ThemeImport import = Import(folder);
  // The list names its files without an extension, so two records also mean that face-angel and
  // face-cool were found as .png files.
  ASSERT_EQ(import.Records.size(), 2u);
  const ImportedRecord& angel = import.Records[0];
  EXPECT_EQ(angel.Name, "face-angel");
  EXPECT_EQ(angel.PasteText, "O:)");
  for (const char* code : {"O:)", "(a)", "^j^", "0:-)"})
    EXPECT_TRUE(MatchesWhole(angel.Expression, code)) << code;
  // Each text comes close to a code without containing one. The last two mix letter O and digit 0:
  // "O:)" and "0:-)" are codes, "0:)" and "O:-)" are not.
  for (const char* other : {"8-)", "B-)", "O:", "(a", "a", "j", "0:-", "0:)", "O:-)"})
    EXPECT_FALSE(MatchesAnywhere(angel.Expression, other)) << other;
}

// One theme per format, written with our writer over pictures the test makes: a GIF among them,
// a name where the format has names, a protocol section in Pidgin.
struct FormatCase {
  ThemeFormat format;
  std::string list;
};

// Writes the same small theme in the given format, adapting it to what the format can hold, so
// that nothing is lost merely because there is no place for it. The codes of the first entry
// contain characters that are special in expressions.
void WriteSmallTheme(const std::filesystem::path& folder, ThemeFormat format) {
  WriteFile(folder / "happy.png", BmpBytes(Face(16, 16, 0xFFCC00)));
  WriteFile(folder / "wink.gif", SmallGif());
  Theme theme;
  theme.Name = "Round";
  // KDE entries name a picture without its extension; the other formats give the full file name.
  const bool kde = format == ThemeFormat::Kde;
  const bool names = format == ThemeFormat::Adium || format == ThemeFormat::Xmpp;
  theme.Entries.push_back({kde ? "happy" : "happy.png",
                           {":-)", "(y)", "8-|", ":$", "^_^"},
                           names ? "Happy" : "",
                           "",
                           false,
                           0});
  theme.Entries.push_back(
      {kde ? "wink" : "wink.gif", {";)", ";-)"}, names ? "Wink" : "", "", false, 0});
  // A third entry, only where the format has protocols. It uses happy.png again, so the number of
  // pictures stays two in every format.
  if (ThemeFormatHasProtocols(format))
    theme.Entries.push_back({"happy.png", {"=)"}, "", "XMPP", false, 0});
  WriteFile(folder / std::string(ThemeListFileName(format)), WriteThemeList(format, theme));
}

TEST(ThemeImport, ImportExportImportGivesTheSameRecordsInEveryFormat) {
  const FakePictureCodec codec;
  for (ThemeFormat format :
       {ThemeFormat::Pidgin, ThemeFormat::Kde, ThemeFormat::Adium, ThemeFormat::Xmpp}) {
    SCOPED_TRACE(std::string(ThemeFormatKey(format)));
    // Each format gets its own folder, so that no list or picture of an earlier round can be
    // picked up.
    const auto folder = ScratchFolder("-" + std::string(ThemeFormatKey(format)));
    WriteSmallTheme(folder / "in", format);
    const ThemeImport first = Import(folder / "in");
    ASSERT_EQ(first.Records.size(), ThemeFormatHasProtocols(format) ? 3u : 2u);
    for (const char* code : {":-)", "(y)", "8-|", ":$", "^_^"})
      EXPECT_TRUE(MatchesWhole(first.Records[0].Expression, code)) << code;
    // Gifs runs parallel to Pictures, with an empty string for a still picture. Index 1 is
    // therefore wink.gif, and its bytes must be the original ones.
    ASSERT_EQ(first.Gifs.size(), 2u);
    EXPECT_EQ(first.Gifs[1], SmallGif());

    // The braces matter: with round brackets, XmlDataFile package(std::string()) would declare a
    // function instead of an object.
    XmlDataFile package{std::string()};
    ImageList strip(16, 16, ImageList::ilcColor32 | ImageList::ilcMask);
    AppendThemeImport(package, strip, first);
    ThemeExportSource source;
    source.Name = first.Name;
    source.Records = PackageThemeRecords(package);
    // The source only points to the strip, which must stay alive until ExportTheme has returned.
    source.Strip = &strip;
    const ThemeReport exported =
        ExportTheme(source, format, (folder / "out").string(), Western(), codec);
    // The second import could not equal the first if the export had left a record out, so this is
    // checked before, with the reasons in the message.
    EXPECT_TRUE(exported.Skipped.empty()) << exported.Text();

    const ThemeImport second = Import(folder / "out");
    // Comparing whole records covers name, expression, paste text, protocol and picture index at
    // once. Pictures and GIFs follow separately, since equal indices alone would not show that the
    // images survived.
    EXPECT_EQ(second.Records, first.Records);
    EXPECT_EQ(second.Pictures, first.Pictures);
    EXPECT_EQ(second.Gifs, first.Gifs);
  }
}

TEST(ThemeImport, ReportsWhatItLeftOutAndWhy) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "ok.png", BmpBytes(Face(16, 16, 0x00FF00)));
  WriteFile(folder / "broken.png", "not a picture");
  WriteFile(folder / "theme",
            "[default]\n"
            "ok.png :) \xE2\x98\xBA\n"  // the second code is not in code page 1252
            "missing.png :(\n"
            "broken.png :|\n"
            "../ok.png :/\n"
            "ok.png \xE2\x98\xBA\n");  // no code left
  const ThemeImport import = Import(folder);
  ASSERT_EQ(import.Records.size(), 1u);
  EXPECT_EQ(import.Records[0].Expression, ":\\)");
  const std::vector<std::string> expected = {
      "line 2 (ok.png): code \"\xE2\x98\xBA\" is not in code page 1252",
      "line 3 (missing.png): no such file",
      "line 4 (broken.png): Unknown picture format",
      "line 5 (../ok.png): the name leads out of the theme's folder",
      "line 6 (ok.png): code \"\xE2\x98\xBA\" is not in code page 1252",
      "line 6 (ok.png): none of its codes is left",
  };
  EXPECT_EQ(import.Report.Skipped, expected);
}

#ifndef _WIN32
// A link planted in a theme's folder must not hand the import a file from elsewhere: a picture or
// a list that leads out is left out, one that stays inside is read.
TEST(ThemeImport, LinksLeadingOutOfTheFolderAreNotFollowed) {
  const auto root = ScratchFolder();
  const auto folder = root / "theme";
  std::filesystem::create_directories(folder / "sub");
  WriteFile(root / "secret.png", BmpBytes(Face(16, 16, 0xFF0000)));
  WriteFile(folder / "sub" / "ok.png", BmpBytes(Face(16, 16, 0x00FF00)));
  // The relative target is resolved from the theme folder, so it leads to root/secret.png, the
  // same file that the absolute link names. Both point to a readable picture, so a missing file
  // cannot be what keeps them out.
  std::filesystem::create_symlink("../secret.png", folder / "link.png");
  std::filesystem::create_symlink(root / "secret.png", folder / "absolute.png");
  // A link as such is no reason to refuse a picture: this one ends in a subfolder of the theme and
  // must be read.
  std::filesystem::create_symlink("sub/ok.png", folder / "inside.png");
  WriteFile(folder / "theme", "[default]\nlink.png :(\nabsolute.png :|\ninside.png :)\n");
  const ThemeImport import = Import(folder);
  ASSERT_EQ(import.Records.size(), 1u) << import.Report.Text();
  EXPECT_EQ(import.Records[0].Expression, ":\\)");
  const std::vector<std::string> expected = {
      "line 2 (link.png): the file is a link that leads out of the theme's folder",
      "line 3 (absolute.png): the file is a link that leads out of the theme's folder",
  };
  EXPECT_EQ(import.Report.Skipped, expected);

  // The list itself: a folder whose only list is a link out of it holds no list.
  const auto other = root / "other";
  // This folder gets nothing but the linked list. The import must then throw ThemeError as for a
  // folder with no list, not return an empty import.
  std::filesystem::create_directories(other);
  WriteFile(root / "outside-theme", "[default]\nok.png :)\n");
  std::filesystem::create_symlink("../outside-theme", other / "theme");
  EXPECT_THROW(Import(other), ThemeError);
}
#endif

TEST(ThemeImport, FindsPicturesByStemAndInAnotherLetterCase) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "Smile.PNG", BmpBytes(Face(16, 16, 0x00FF00)));
  WriteFile(folder / "wink.gif", SmallGif());
  // "smile" has to find Smile.PNG, which differs in letter case and has an extension, and "wink"
  // has to find a GIF, so the search cannot stop at one extension.
  WriteFile(folder / "emoticons.xml",
            "<messaging-emoticon-map><emoticon file=\"smile\"><string>:)</string></emoticon>"
            "<emoticon file=\"wink\"><string>;)</string></emoticon></messaging-emoticon-map>");
  const ThemeImport import = Import(folder);
  EXPECT_EQ(import.Records.size(), 2u) << import.Report.Text();
}

TEST(ThemeImport, PicturesOfAnotherSizeAreListedOnceAndBroughtToTheStripsSize) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "big.png", BmpBytes(Face(32, 16, 0xFF0000)));
  WriteFile(folder / "fit.png", BmpBytes(Face(16, 16, 0x00FF00)));
  // big.png is used by two entries, but the mismatch is reported per picture, so it must appear
  // once. fit.png already has the strip's size and must not appear.
  WriteFile(folder / "theme", "[default]\nbig.png :)\nfit.png :(\n[XMPP]\nbig.png :)\n");
  const FakePictureCodec codec;
  const ThemeImporter importer((folder).string(), codec);
  const std::vector<SizeMismatch> mismatches = importer.Mismatches(16, 16);
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(SizeMismatchText(mismatches), "big.png is 32x16");
  // The size of the first entry's picture as it is, not a square: both 32 and 16 are within the
  // strip's range.
  EXPECT_EQ(importer.FirstPictureSize(), std::make_pair(32, 16));

  // One importer is built twice with different fits, so Build must leave the pictures it holds at
  // their own size. Scaling shrinks 32x16 to 16x8 with 4 empty rows above and below; PadOrCrop
  // keeps the middle 16 columns at full height.
  const ThemeImport scaled = importer.Build(Western(), 16, 16, PictureFit::Scale);
  EXPECT_EQ(scaled.Pictures[0], FitPicture(Face(32, 16, 0xFF0000), 16, 16, PictureFit::Scale));
  EXPECT_EQ(scaled.Report.Notes, (std::vector<std::string>{"big.png (32x16) scaled to 16x16"}));
  const ThemeImport padded = importer.Build(Western(), 16, 16, PictureFit::PadOrCrop);
  EXPECT_EQ(padded.Pictures[0], FitPicture(Face(32, 16, 0xFF0000), 16, 16, PictureFit::PadOrCrop));
  // A picture that already fits comes through unchanged.
  EXPECT_EQ(padded.Pictures[1], Face(16, 16, 0x00FF00));
}

TEST(ThemeImport, FirstPictureSizeStaysInTheStripsRange) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "huge.png", BmpBytes(Face(64, 4, 0xFF0000)));
  WriteFile(folder / "theme", "[default]\nhuge.png :)\n");
  const FakePictureCodec codec;
  // Each side is limited by itself, without keeping the proportions: the width 64 comes down to 32
  // and the height 4 goes up to 8.
  EXPECT_EQ(ThemeImporter(folder.string(), codec).FirstPictureSize(), std::make_pair(32, 8));
}

TEST(ThemeImport, AGifTooLargeForAnAnimatedImageKeepsOnlyItsPicture) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "big.gif", SmallGif(80));
  WriteFile(folder / "theme", "[default]\nbig.gif :)\n");
  const ThemeImport import = Import(folder);
  ASSERT_EQ(import.Gifs.size(), 1u);
  // The entry in Gifs stays, but empty, so that the list remains parallel to Pictures.
  EXPECT_TRUE(import.Gifs[0].empty());
  // The picture is also scaled from 80x80 to 16x16, which is noted too, so only the last note is
  // compared.
  EXPECT_EQ(import.Report.Notes.back(),
            "big.gif (80x80): too large for an animated image, only its picture is kept");
}

TEST(RecordsFromPictures, OneRecordPerFileNamedAfterItWithItsGif) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "grin.png", BmpBytes(Face(16, 16, 0xFFCC00)));
  WriteFile(folder / "dance.gif", SmallGif());
  WriteFile(folder / "notes.txt", "text");
  const FakePictureCodec codec;
  // Without a theme list there are no codes, so expression and paste text stay empty and the name
  // is the file name without its extension. The text file is reported and does not stop the
  // others; its message has no line number, as there is no list to refer to.
  const ThemeImport import = ThemeImporter::FromPictureFiles(
                                 {(folder / "grin.png").string(), (folder / "dance.gif").string(),
                                  (folder / "notes.txt").string()},
                                 codec)
                                 .Build(Western(), 16, 16, PictureFit::Scale);
  const std::vector<ImportedRecord> expected = {{"grin", "", "", "", 0}, {"dance", "", "", "", 1}};
  EXPECT_EQ(import.Records, expected);
  // One entry per accepted picture: empty for the PNG, the original bytes for the GIF.
  EXPECT_EQ(import.Gifs, (std::vector<std::string>{"", SmallGif()}));
  EXPECT_EQ(import.Report.Skipped, (std::vector<std::string>{"notes.txt: Unknown picture format"}));
}

TEST(ThemeImport, AListThatCannotBeFoundOrReadIsAnError) {
  const auto folder = ScratchFolder();
  const FakePictureCodec codec;
  // The folder is still empty here, so there is no list to find. The file written next exists but
  // has a root element of no known theme format.
  EXPECT_THROW(ThemeImporter(folder.string(), codec), ThemeError);
  WriteFile(folder / "list.xml", "<html/>");
  EXPECT_THROW(ThemeImporter((folder / "list.xml").string(), codec), ThemeError);
  // Expects just std::exception, because a file that cannot be opened need not be reported as a
  // ThemeError.
  EXPECT_THROW(ThemeImporter((folder / "none.xml").string(), codec), std::exception);
}

TEST(ThemeImport, AppendsRecordsAfterThePackagesOwnWithTheirImages) {
  const auto folder = ScratchFolder();
  WriteFile(folder / "happy.png", BmpBytes(Face(16, 16, 0xFFCC00)));
  WriteFile(folder / "wink.gif", SmallGif());
  WriteFile(folder / "theme", "[default]\nhappy.png :)\nwink.gif ;)\n[AIM]\nhappy.png :-)\n");
  XmlDataFile package{std::string()};
  package.DataRoot()->AddChild("record", SettingValue("Mine"));
  // The strip's cells are 16 x 16, the size that Import builds for by default. The image added
  // next is the package's own and takes index 0.
  ImageList strip(16, 16, ImageList::ilcColor32 | ImageList::ilcMask);
  strip.AddWithAlpha(Face(16, 16, 0x123456));
  AppendThemeImport(package, strip, Import(folder));
  const std::vector<RecordFields> records = PackageThemeRecords(package);
  // One record of the package's own plus the three imported ones. The imported ones start at index
  // 1.
  ASSERT_EQ(records.size(), 4u);
  // Picture indices in an import count from 0 and are shifted by the images already in the strip:
  // with one image there, 0 becomes 1 and 1 becomes 2.
  EXPECT_EQ(records[1].imageIndex, 1);
  EXPECT_EQ(records[2].imageIndex, 2);
  EXPECT_EQ(records[2].gif, SmallGif());
  // The AIM entry shares happy.png with the first imported record, so it gets the same shifted
  // index. The strip therefore grows by two images, from 1 to 3, and not by three.
  EXPECT_EQ(records[3].imageIndex, 1);
  EXPECT_EQ(records[3].proto, "AIM");
  EXPECT_EQ(strip.Count(), 3);
  EXPECT_EQ(strip.GetImage(1), Face(16, 16, 0xFFCC00));
}

}  // namespace
}  // namespace gp
