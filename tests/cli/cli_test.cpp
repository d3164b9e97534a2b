/*
 * Runs the tool's commands in the test process and compares exit codes, printed text and the files
 * they leave, byte for byte where data is only passed through. A test puts its input in an empty
 * scratch folder, with BuildPackage or WriteFile or by saving a package itself, calls Grinpack,
 * and reads the results back through ReadFile and ReadBmp. The exit codes tell the outcomes apart:
 * 0 for done, 1 for a failure, 2 for a wrong command line and 3 for done with a damage warning.
 * The active code page belongs to the process and outlives a run, so a test that sets it must put
 * it back.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command.h"
#include "cli_run.h"
#include "crafted_files.h"
#include "empty_scratch_dir.h"
#include "platform/codepage/code_page.h"
#include "platform/imagelist/bmp_codec.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {
namespace {

namespace stdfs = std::filesystem;

// Commands here only read this package. A test that needs a target to write to makes a copy first,
// so the file can serve as the reference for byte comparisons.
const std::string kSmallSet = std::string(GP_SOURCE_DIR) + "/examples/small-set.xgp";

using testing::CliRun;
using testing::EmptyScratchDir;
using testing::Grinpack;

// Binary mode keeps CR LF as it is stored. A file that does not exist reads as an empty string, so
// a missing output shows up as a failed comparison and not as an exception.
std::string ReadFile(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const stdfs::path& path, std::string_view bytes) {
  // The stream is a temporary that is closed at the end of this statement, so the bytes are in the
  // file before the next command reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a literal, inner zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the zero that ends the literal, so one is taken off: "\0" has N = 2 and gives a
  // string of one zero byte. Building the string from the pointer alone would stop at the first
  // zero.
  return std::string(literal, N - 1);
}

// Two tiny GIF streams; the tool passes them through untouched.
const std::string kGifA = Bytes(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;");
// The extra bytes come after the semicolon that ends a GIF and start with a zero. They survive
// only if the stored length is kept, not if the data is parsed as a GIF or handled as a C string.
const std::string kGifB = kGifA + Bytes("\0\x01\x02 more bytes");

constexpr uint32_t kKey = 0x00FF00;  // the transparent colour of the pictures below
// What the tests expect in an extracted bitmap wherever the strip's picture is transparent: 254,
// 1, 254.
constexpr uint32_t kPurple = 0xFE01FE;

// Picture n of the built strip: a solid colour with a transparent 2 by 2 corner at the top left.
PixelImage StripPicture(int n, int size) {
  // Every n gives another colour, 0x102030, 0x204060, 0x306090 for the first three, so pictures
  // written in the wrong order would be noticed. None of these equals the key colour.
  PixelImage picture(size, size, Opaque(0x102030u * static_cast<uint32_t>(n + 1)));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, Opaque(kKey));
  }
  return picture;
}

// A package with a 16 by 16 strip of `images` pictures and three records: a Cyrillic one
// (code page 1251) with image 1 and a GIF, one with no image and text that needs escapes, and one
// with only a GIF.
void BuildPackage(const stdfs::path& path, int images = 3) {
  XmlDataFile db("");
  XmlNode& root = *db.DataRoot();
  XmlNode* cat = root.AddChild("record", std::string("\xCA\xEE\xF2"));
  cat->AddAttribute("ImageIndex", SettingValue(1));
  cat->AddChild("Expression", std::string(":\xEA\xEE\xF2:"));
  cat->AddChild("PasteText", std::string("=^.^="));
  cat->AddChild("Proto", std::string("icq"));
  WriteBinaryValue(*cat->AddChild("Image"), kGifA);
  XmlNode* plain = root.AddChild("record", std::string("Tab\tand\\slash"));
  plain->AddChild("PasteText", std::string("two\r\nlines"));
  XmlNode* anim = root.AddChild("record", std::string("Anim"));
  // An index that is not a number: list is expected to show it as -1, the same as for a record
  // without the attribute.
  anim->AddAttribute("ImageIndex", SettingValue(std::string("x")));
  WriteBinaryValue(*anim->AddChild("Image"), kGifB);

  ImageList strip(16, 16, ImageList::ilcColor24 | ImageList::ilcMask);
  // AddMasked turns the pixels of the key colour into the transparent part, which is how the 2 by
  // 2 corner ends up in the mask.
  for (int n = 0; n < images; ++n) strip.AddMasked(StripPicture(n, 16), kKey);
  // These texts are bytes of page 1251, not UTF-8, as a package stores them. The notes hold a line
  // break so that info has to print more than one line.
  PackageSettings settings{std::string("\xCA\xEE\xF2\xFB"), std::string("line one\r\nline two"),
                           std::string("Me")};
  WritePackageSettings(db, settings, strip);
  db.WriteSetting(kExportedKey, SettingValue("22.12.2026"));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), kImagesElement));
  db.Save(path.string());
}

TEST(CliInfo, DescribesTheExamplePackage) {
  // The page is named on the command line because info prints it; without that the last line would
  // depend on the page active in the process.
  const CliRun run = Grinpack({"--code-page", "1252", "info", kSmallSet});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "File:            " + kSmallSet +
                         "\n"
                         "Name:            Small set\n"
                         "Author:          \n"
                         "Notes:           Two faces\n"
                         "                 for \"tests\"\n"
                         "Image size:      25 x 25\n"
                         "32-bit icons:    False\n"
                         "Strip images:    0\n"
                         "Strip size:      25 x 25\n"
                         "Strip colour:    device colour (32-bit) with mask (flags 0x00FF)\n"
                         "Records:         2\n"
                         "Animated images: 0\n"
                         "Code page:       Windows-1252 (Western European)\n");
}

TEST(CliList, ListsTheExamplePackage) {
  const CliRun run = Grinpack({"list", kSmallSet});
  ASSERT_EQ(run.code, 0) << run.err;
  // A backslash is doubled in the output, so the stored expression `:-?\)` is printed with two.
  // Without an image index the column shows -1.
  EXPECT_EQ(run.out,
            "#\tName\tExpression\tPasteText\tProto\tImageIndex\tGIF bytes\n"
            "0\tSmile\t:-?\\\\)\t:-)\t\t-1\t0\n"
            "1\tHeart\t<3\t<3\tirc\t-1\t0\n");
}

TEST(CliInfo, CountsStripAndAnimatedImagesOfABuiltPackage) {
  const stdfs::path dir = EmptyScratchDir();
  BuildPackage(dir / "built.xgp");
  // This run gives the page in the form with an equals sign and after the command name; other
  // tests put it first and as a separate argument.
  const CliRun run = Grinpack({"info", "--code-page=1251", (dir / "built.xgp").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* expected :
       {"Name:            Коты\n", "Author:          Me\n",
        "Notes:           line one\n                 line two\n", "Image size:      16 x 16\n",
        "Strip images:    3\n", "Strip size:      16 x 16\n",
        "Strip colour:    24-bit with mask (flags 0x0019)\n", "Exported:        22.12.2026\n",
        "Records:         3\n", "Animated images: 2\n",
        "Code page:       Windows-1251 (Cyrillic)\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin:\n" << run.out;
  }
  // The same bytes read through another page come out as that page's characters.
  const CliRun western = Grinpack({"info", "--code-page", "1252", (dir / "built.xgp").string()});
  // The four name bytes CA EE F2 FB are Cyrillic letters in page 1251 and accented Latin ones in
  // 1252, so the page decides only how they are shown.
  EXPECT_NE(western.out.find("Name:            Êîòû\n"), std::string::npos) << western.out;
}

TEST(CliInfo, UsesTheActivePageUnlessOneIsChosen) {
  // The page set below is shared by every later test in this process. The checks in between are
  // EXPECT and not ASSERT, since an ASSERT that failed would return before the old page is
  // restored.
  const int before = ActiveCodePage().Number();
  SetActiveCodePage(1250);
  const CliRun chosen = Grinpack({"--code-page", "1251", "info", kSmallSet});
  EXPECT_NE(chosen.out.find("Code page:       Windows-1251 (Cyrillic)\n"), std::string::npos);
  EXPECT_EQ(ActiveCodePage().Number(), 1250);  // the choice lasts for the one command
  const CliRun active = Grinpack({"info", kSmallSet});
  EXPECT_NE(active.out.find("Code page:       Windows-1250 (Central European)\n"),
            std::string::npos);
  SetActiveCodePage(before);
}

TEST(CliList, ShowsEveryFieldOfABuiltPackageOnOneLine) {
  const stdfs::path dir = EmptyScratchDir();
  BuildPackage(dir / "built.xgp");
  const CliRun run = Grinpack({"--code-page", "1251", "list", (dir / "built.xgp").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // Tabs separate the columns and a line break ends a record, so both have to be escaped inside a
  // value: the tab in the second name is printed as \t and the CR LF in its paste text as \r\n.
  // The backslash is doubled to keep the escapes unambiguous.
  EXPECT_EQ(run.out,
            "#\tName\tExpression\tPasteText\tProto\tImageIndex\tGIF bytes\n"
            "0\tКот\t:кот:\t=^.^=\ticq\t1\t" +
                std::to_string(kGifA.size()) +
                "\n"
                "1\tTab\\tand\\\\slash\t\ttwo\\r\\nlines\t\t-1\t0\n"
                "2\tAnim\t\t\t\t-1\t" +
                std::to_string(kGifB.size()) + "\n");
}

TEST(CliExtract, WritesEveryStripImageAndEveryGif) {
  const stdfs::path dir = EmptyScratchDir();
  BuildPackage(dir / "built.xgp");
  const stdfs::path out = dir / "new" / "folder";  // created on the way
  const CliRun run = Grinpack({"extract", (dir / "built.xgp").string(), out.string()});
  ASSERT_EQ(run.code, 0) << run.err;

  std::vector<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(out)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no set order, so the names are sorted before they
  // are compared.
  std::sort(names.begin(), names.end());
  // GIFs are numbered by record and not by how many were written: record 1 has none, so
  // anim-001.gif is absent. Strip pictures have their own numbering from 000.
  EXPECT_EQ(names, (std::vector<std::string>{"000.bmp", "001.bmp", "002.bmp", "anim-000.gif",
                                             "anim-002.gif"}));
  for (int n = 0; n < 3; ++n) {
    const BmpImage bmp = ReadBmp(ReadFile(out / ("00" + std::to_string(n) + ".bmp")));
    ASSERT_EQ(bmp.Image.Width, 16);
    ASSERT_EQ(bmp.Image.Height, 16);
    const PixelImage expected = StripPicture(n, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The corner was painted in the key colour and became transparent, so it has to come out
        // purple and not green.
        const uint32_t want = x < 2 && y < 2 ? kPurple : RgbOf(expected.Pixel(x, y));
        ASSERT_EQ(RgbOf(bmp.Image.Pixel(x, y)), want) << n << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(ReadFile(out / "anim-000.gif"), kGifA);
  EXPECT_EQ(ReadFile(out / "anim-002.gif"), kGifB);
}

TEST(CliExtract, NumbersPastThreeDigitsAsTheyAre) {
  const stdfs::path dir = EmptyScratchDir();
  XmlDataFile db("");
  ImageList strip(8, 8, ImageList::ilcColor24 | ImageList::ilcMask);
  // Picture n is painted in colour n, so a pixel of an extracted file tells which picture it came
  // from.
  for (int n = 0; n < 1001; ++n) strip.Add(PixelImage(8, 8, Opaque(static_cast<uint32_t>(n))));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), kImagesElement));
  db.Save((dir / "many.xgp").string());

  ASSERT_EQ(Grinpack({"extract", (dir / "many.xgp").string(), (dir / "out").string()}).code, 0);
  std::size_t count = 0;
  for (const auto& entry : stdfs::directory_iterator(dir / "out")) {
    (void)entry;
    ++count;
  }
  // The exact count shows that no two pictures were written under the same name, as could happen
  // if numbers were cut to three digits.
  EXPECT_EQ(count, 1001u);
  for (const char* name :
       {"000.bmp", "009.bmp", "010.bmp", "099.bmp", "100.bmp", "999.bmp", "1000.bmp"}) {
    EXPECT_TRUE(stdfs::exists(dir / "out" / name)) << name;
  }
  // The last picture must hold colour 1000, which proves that the longer name belongs to index
  // 1000.
  EXPECT_EQ(RgbOf(ReadBmp(ReadFile(dir / "out" / "1000.bmp")).Image.Pixel(0, 0)), 1000u);
}

// The image-list streams in the shared fixtures come from the real platform list; a package that
// carries one must come out as the platform drew it (transparent parts in 254, 1, 254).
class CliExtractFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(CliExtractFixture, DrawsStoredStreamsAsThePlatformDid) {
  const std::string base = std::string(GP_FIXTURES_DIR) + "/imagelist/" + GetParam();
  const stdfs::path dir = EmptyScratchDir();
  XmlDataFile db("");
  // The recorded stream goes into the package as raw bytes, without passing through ImageList
  // here, so it is first decoded by the command under test.
  WriteBinaryValue(*GetOrAddChild(*db.Lists(), kImagesElement), ReadFile(base + ".il"));
  db.Save((dir / "fixture.xgp").string());
  ASSERT_EQ(Grinpack({"extract", (dir / "fixture.xgp").string(), (dir / "out").string()}).code, 0);

  std::istringstream dump(ReadFile(base + ".dump"));
  std::string word;
  int count = 0, cx = 0, cy = 0;
  // The header alternates labels and numbers: the labels are read into `word` and dropped, leaving
  // the count, the width and the height.
  dump >> word >> count >> word >> cx >> word >> cy;
  // A dump that is missing or cannot be parsed leaves the count at 0, and the loop below would
  // then pass without comparing a single picture.
  ASSERT_GT(count, 0);
  for (int n = 0; n < count; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.bmp", n);
    const BmpImage bmp = ReadBmp(ReadFile(dir / "out" / name));
    ASSERT_EQ(bmp.Image.Width, cx);
    ASSERT_EQ(bmp.Image.Height, cy);
    std::vector<uint32_t> colours;
    dump >> word >> word;  // "image n"
    for (int i = 0; i < cx * cy; ++i) {
      dump >> word;
      // Each colour in the dump is a hexadecimal word. They come row by row, so pixel x, y is
      // found at y * cx + x.
      colours.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    dump >> word;  // "mask"
    for (int y = 0; y < cy; ++y) {
      dump >> word;
      for (int x = 0; x < cx; ++x) {
        // A mask row is one word with a digit for each pixel, where 1 marks a transparent one. The
        // colour stored under such a pixel is ignored and purple expected instead.
        const uint32_t want = word[x] == '1' ? kPurple : colours[y * cx + x];
        ASSERT_EQ(RgbOf(bmp.Image.Pixel(x, y)), want) << name << " at " << x << "," << y;
      }
    }
  }
  EXPECT_FALSE(stdfs::exists(dir / "out" / (std::to_string(count) + ".bmp")));
}

INSTANTIATE_TEST_SUITE_P(Streams, CliExtractFixture,
                         ::testing::Values("c24m_25x25_5", "c32m_16x16_3", "ddbm_25x25_5"));

TEST(CliResave, KeepsTheExamplePackageByteForByte) {
  const stdfs::path dir = EmptyScratchDir();
  const std::string original = ReadFile(kSmallSet);
  // If the example were missing, it and the copy could both read as empty and compare equal. The
  // fixed size rules that out.
  ASSERT_EQ(original.size(), 680u);
  const CliRun run = Grinpack({"resave", kSmallSet, (dir / "copy.xgp").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "copy.xgp"), original);
  EXPECT_FALSE(stdfs::exists(dir / "copy.bak"));  // no backup of a file that was not there
  EXPECT_EQ(ReadFile(kSmallSet), original);
}

TEST(CliResave, KeepsThePreviousFileAsBackup) {
  const stdfs::path dir = EmptyScratchDir();
  WriteFile(dir / "target.xgp", "old target");
  WriteFile(dir / "target.bak", "older backup");
  ASSERT_EQ(Grinpack({"resave", kSmallSet, (dir / "target.xgp").string()}).code, 0);
  EXPECT_EQ(ReadFile(dir / "target.xgp"), ReadFile(kSmallSet));
  // Only one backup is kept: the target's previous content takes the place of the older backup,
  // which is lost.
  EXPECT_EQ(ReadFile(dir / "target.bak"), "old target");
}

TEST(CliResave, KeepsStripAndGifsOfABuiltPackage) {
  const stdfs::path dir = EmptyScratchDir();
  BuildPackage(dir / "built.xgp");
  ASSERT_EQ(Grinpack({"resave", (dir / "built.xgp").string(), (dir / "again.xgp").string()}).code,
            0);
  // The strip stream and the GIFs come back unchanged; the two records without a protocol gain
  // the empty Proto element that the editor's record list gives every record.
  std::string expected = ReadFile(dir / "built.xgp");
  const std::string end = "\r\n  </record>";
  // The first record already has a Proto element, so its end is only the place from which the
  // search for the others starts.
  const std::size_t first = expected.find(end);
  ASSERT_NE(first, std::string::npos);
  // The inserted text is 15 characters long: 2 for the line break, 4 for the indent and 9 for the
  // element. It pushes the end of the record that far on, so the next search starts after the end
  // just handled; a smaller step would find the same record again.
  for (std::size_t at = expected.find(end, first + 1); at != std::string::npos;
       at = expected.find(end, at + end.size() + 15)) {
    expected.insert(at, "\r\n    <Proto />");
  }
  EXPECT_EQ(ReadFile(dir / "again.xgp"), expected);
  // Saved once, the package is stable.
  ASSERT_EQ(Grinpack({"resave", (dir / "again.xgp").string(), (dir / "third.xgp").string()}).code,
            0);
  EXPECT_EQ(ReadFile(dir / "third.xgp"), expected);
}

TEST(CliResave, CompletesABarePackageAsTheEditorDoes) {
  const stdfs::path dir = EmptyScratchDir();
  WriteFile(dir / "bare.xgp",
            "<dataroot>\r\n  <record>\r\n    \"Bare\"\r\n  </record>\r\n"
            "</dataroot>\r\n<lists />\r\n<settings />\r\n");
  // Source and target are the same path, so the package has to be read completely before it is
  // written. The previous content goes to bare.bak.
  ASSERT_EQ(Grinpack({"resave", (dir / "bare.xgp").string(), (dir / "bare.xgp").string()}).code, 0);
  // Whatever the bare file lacks is filled in: an empty Proto for the record, an empty images
  // list, the name "unnamed" and a picture size of 25 by 25. The record's missing Expression and
  // PasteText are not added.
  EXPECT_EQ(ReadFile(dir / "bare.xgp"),
            "<dataroot>\r\n  <record>\r\n    \"Bare\"\r\n    <Proto />\r\n  </record>\r\n"
            "</dataroot>\r\n<lists>\r\n  <images />\r\n</lists>\r\n<settings>\r\n"
            "  <DataBaseName>\r\n    \"unnamed\"\r\n  </DataBaseName>\r\n  <DataBaseNotes />\r\n"
            "  <PackageAuthor />\r\n  <ImageWidth>\r\n    \"25\"\r\n  </ImageWidth>\r\n"
            "  <ImageHeight>\r\n    \"25\"\r\n  </ImageHeight>\r\n</settings>\r\n");
  EXPECT_TRUE(stdfs::exists(dir / "bare.bak"));
}

TEST(CliHelp, ListsEveryCommand) {
  const CliRun run = Grinpack({"--help"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.out.rfind("Usage: grinpack", 0), 0u);
  // The expected lines are made from the command table itself, so a command added there without a
  // line in the help makes this test fail.
  for (const CliCommand* command : CommandTable()) {
    EXPECT_NE(
        run.out.find("  " + std::string(command->name) + " " + std::string(command->arguments)),
        std::string::npos)
        << command->name;
  }
  EXPECT_EQ(Grinpack({"help"}).out, run.out);
  const CliRun usage = Grinpack({"extract", "--help"});
  EXPECT_EQ(usage.code, 0);
  EXPECT_EQ(usage.out.rfind("Usage: grinpack [--code-page N] extract PACKAGE DIR\n", 0), 0u);
  EXPECT_EQ(Grinpack({"help", "extract"}).out, usage.out);
}

TEST(CliHelp, ListsTheExitCodes) {
  const std::string help = Grinpack({"--help"}).out;
  // The lines are looked for from this heading on, so the same words elsewhere in the help do not
  // count.
  const std::size_t codes = help.find("\nExit codes:\n");
  ASSERT_NE(codes, std::string::npos) << help;
  for (const char* line :
       {"  0  done\n", "  1  the command failed", "  2  the command line is wrong",
        "  3  done, but a package read looks damaged or not like a package"})
    EXPECT_NE(help.find(line, codes), std::string::npos) << line;
}

// Files that read but hold what no package holds: the command does its work, says so on
// standard error and ends with exit code 3.
struct DamageCase {
  // The label becomes part of the test's name, so it has to be unique and made of letters and
  // digits only.
  const char* label;
  std::vector<std::string> args;  // "@" stands for the scratch folder
  int code;
  std::string warning;  // all of stderr, "@" for the scratch folder
  // An empty text here is found in any output, so such a case checks only the exit code and
  // stderr.
  const char* output;   // a part of stdout
};

class CliDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CliDamage, WarnsAndExitsWithThree) {
  const stdfs::path dir = EmptyScratchDir();
  // The eight signature bytes of a PNG come first, which puts the first zero byte at offset 8, the
  // offset named in the expected warning.
  WriteFile(dir / "picture.xgp", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
  const std::string example = ReadFile(kSmallSet);
  // The cut falls inside settings, after dataroot and lists have been closed. So just one element
  // is left open and both records can still be read.
  WriteFile(dir / "cut.xgp", example.substr(0, example.find("<PackageAuthor")));
  WriteFile(dir / "target.xgp", example);
  // A whole package follows the zero byte, yet the case expects 0 records, because reading ends at
  // the first NUL. Bytes is needed here: a plain "\0" would add nothing to the string.
  WriteFile(dir / "nul-first.xgp", Bytes("\0") + example);
  WriteFile(dir / "zeroed.xgp", std::string(512, '\0'));
  auto inScratch = [&dir](const std::string& text) {
    std::string out;
    // Every @ is replaced, wherever it stands, because the expected warnings have it in the middle
    // of a line. The same function fills in the arguments, so both name the same path.
    for (const char c : text) out += c == '@' ? dir.string() + "/" : std::string(1, c);
    return out;
  };
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(inScratch(arg));
  const CliRun run = Grinpack(args);
  EXPECT_EQ(run.code, GetParam().code) << run.err;
  EXPECT_EQ(run.err, inScratch(GetParam().warning));
  EXPECT_NE(run.out.find(GetParam().output), std::string::npos) << run.out;
}

const std::string kCutWarning =
    "grinpack: warning: @cut.xgp: This package looks damaged\n"
    "  1 element is not closed at the end of the file (settings): the file may be cut short.\n";

const std::string kNulFirstDetails =
    "  No dataroot, lists or settings element at the top level.\n"
    "  A NUL byte at offset 0, which a text file does not hold: the rest of the file was not "
    "read.\n";

// The last case is the counterpart: an undamaged package must give exit code 0 and nothing at all
// on stderr. The merge case shows that a damaged source is still merged, with the warning, into a
// sound target.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliDamage,
    ::testing::Values(
        DamageCase{"InfoOfAPicture",
                   {"info", "@picture.xgp"},
                   3,
                   "grinpack: warning: @picture.xgp: This file does not look like a package\n"
                   "  No dataroot, lists or settings element at the top level.\n"
                   "  A NUL byte at offset 8, which a text file does not hold: the rest of the "
                   "file was not read.\n",
                   "Records:         0\n"},
        DamageCase{"ListOfACutPackage", {"list", "@cut.xgp"}, 3, kCutWarning, "1\tHeart"},
        DamageCase{"InfoOfAFileThatBeginsWithNul",
                   {"info", "@nul-first.xgp"},
                   3,
                   "grinpack: warning: @nul-first.xgp: This file does not look like a package\n" +
                       kNulFirstDetails,
                   "Records:         0\n"},
        DamageCase{"ListOfAZeroedFile",
                   {"list", "@zeroed.xgp"},
                   3,
                   "grinpack: warning: @zeroed.xgp: This file does not look like a package\n" +
                       kNulFirstDetails,
                   ""},
        DamageCase{"MergeOfACutSource",
                   {"merge", "@target.xgp", "@cut.xgp"},
                   3,
                   kCutWarning,
                   "Merged 2 records"},
        DamageCase{"InfoOfAWholePackage", {"info", kSmallSet}, 0, "", "Records:         2\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

struct ErrorCase {
  const char* label;
  std::vector<std::string> args;  // "@" stands for the scratch folder
  int code;
  // Only the start is compared, because what follows can hold the scratch path or the system's own
  // wording.
  const char* message;  // expected at the start of stderr
};

class CliErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliErrors, FailWithAClearMessage) {
  const stdfs::path dir = EmptyScratchDir();
  WriteFile(dir / "empty.xgp", "");
  WriteFile(dir / "a-file", "x");
  std::string deep;
  // Each element opens inside the one before and none is closed. Open elements alone would give a
  // damage warning and code 3; nesting this deep has to fail the read with code 1.
  for (int i = 0; i < 257; ++i) deep += "<a>";
  WriteFile(dir / "deep.xgp", deep);
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    // Here @ counts only as the first character of an argument. The check for an empty argument
    // comes first, so arg[0] is looked at only when there is one.
    args.push_back(arg.empty() || arg[0] != '@' ? arg : (dir / arg.substr(1)).string());
  }
  const CliRun run = Grinpack(args);
  EXPECT_EQ(run.code, GetParam().code);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(GetParam().message, 0), 0u) << run.err;
  // A failed command never leaves a package behind where it read.
  EXPECT_FALSE(stdfs::exists(dir / "missing.xgp"));
}

const std::string kFolder = std::string(GP_SOURCE_DIR) + "/examples";

// Code 2 belongs to mistakes that show in the command line itself, code 1 to files that cannot be
// read or written. "-x.xgp" after "--" gives 1: it is taken as a file name, which does not exist,
// and not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrors,
    ::testing::Values(
        ErrorCase{"NoArguments", {}, 2, "Usage: grinpack"},
        ErrorCase{"UnknownCommand", {"frobnicate"}, 2, "grinpack: unknown command \"frobnicate\""},
        ErrorCase{"UnknownOption",
                  {"--fast", "info", kSmallSet},
                  2,
                  "grinpack: unknown option \"--fast\""},
        ErrorCase{
            "MissingArgument", {"info"}, 2, "grinpack: missing arguments for \"info\"\nUsage:"},
        ErrorCase{"ExtraArgument",
                  {"list", kSmallSet, "more"},
                  2,
                  "grinpack: too many arguments for \"list\": \"more\""},
        ErrorCase{"ExtractWithoutFolder", {"extract", kSmallSet}, 2, "grinpack: missing arguments"},
        ErrorCase{"UnsupportedCodePage",
                  {"--code-page", "437", "info", kSmallSet},
                  2,
                  "grinpack: unsupported code page \"437\""},
        ErrorCase{"CodePageWithoutNumber",
                  {"info", kSmallSet, "--code-page"},
                  2,
                  "grinpack: --code-page needs a number"},
        ErrorCase{"MissingPackage", {"info", "@missing.xgp"}, 1, "grinpack: Cannot open file \""},
        ErrorCase{
            "MissingPackageToList", {"list", "@missing.xgp"}, 1, "grinpack: Cannot open file"},
        ErrorCase{"MissingPackageToResave",
                  {"resave", "@missing.xgp", "@out.xgp"},
                  1,
                  "grinpack: Cannot open file"},
        ErrorCase{"DashDashEndsOptions",
                  {"info", "--", "-x.xgp"},
                  1,
                  "grinpack: Cannot open file \"-x.xgp\". No such file or directory"},
        ErrorCase{"FolderAsPackage", {"info", kFolder}, 1, "grinpack: Cannot open file"},
        ErrorCase{
            "EmptyPackage", {"list", "@empty.xgp"}, 1, "grinpack: List index out of bounds (0)"},
        ErrorCase{"TooDeep", {"info", "@deep.xgp"}, 1, "grinpack: Cannot read file \""},
        ErrorCase{"ExtractOntoAFile",
                  {"extract", kSmallSet, "@a-file"},
                  1,
                  "grinpack: Cannot create folder"},
        ErrorCase{"ResaveIntoMissingFolder",
                  {"resave", kSmallSet, "@no/such/dir/out.xgp"},
                  1,
                  "grinpack: Cannot create file"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

// A strip whose Base64 decodes to bytes that are no image-list stream: the records are still
// there, so every command reads the package without its images, with the damage warning and exit
// code 3. A copy saved from it keeps the records; the damaged file itself is not written over.
TEST(CliErrors, APackageWhoseStripCannotBeReadIsReadWithoutItsImages) {
  const stdfs::path dir = EmptyScratchDir();
  const std::string broken = (dir / "broken.xgp").string();
  const std::string text =
      "<dataroot>\r\n  <record ImageIndex=\"0\">\r\n    \"Only\"\r\n  </record>\r\n</dataroot>\r\n"
      "<lists>\r\n  <images>\r\n    <![CDATA[SUxKdW5r]]>\r\n  </images>\r\n</lists>\r\n"
      "<settings />\r\n";
  WriteFile(broken, text);
  const std::string warning =
      "grinpack: warning: " + broken +
      ": This package looks damaged\n  The image strip cannot be read (Failed to read ImageList "
      "data from stream): the package opens without its images.\n";

  const CliRun list = Grinpack({"list", broken});
  // The same damaged file gives 0 here and 3 from info below, because the damage is noticed only
  // by a command that reads the strip.
  EXPECT_EQ(list.code, 0) << list.err;  // list reads no strip
  EXPECT_NE(list.out.find("0\tOnly\t\t\t\t0\t0\n"), std::string::npos) << list.out;
  const CliRun info = Grinpack({"info", broken});
  EXPECT_EQ(info.code, 3);
  EXPECT_EQ(info.err, warning);
  EXPECT_NE(info.out.find("Records:         1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Strip images:    0\n"), std::string::npos) << info.out;

  const std::string rescued = (dir / "rescued.xgp").string();
  // The copy is written even though the warning is given. The list and info runs on it end with 0,
  // so the damage is not carried over into the saved file.
  const CliRun resave = Grinpack({"resave", broken, rescued});
  EXPECT_EQ(resave.code, 3);
  EXPECT_EQ(resave.err, warning);
  const CliRun again = Grinpack({"list", rescued});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("0\tOnly\t"), std::string::npos) << again.out;
  EXPECT_EQ(Grinpack({"info", rescued}).code, 0);

  // Here the damaged package is the target, which merge would have to write back without its
  // images. It fails instead, and the file must still hold the exact bytes written above.
  const CliRun merge = Grinpack({"merge", broken, kSmallSet});
  EXPECT_EQ(merge.code, 1);
  EXPECT_EQ(ReadFile(broken), text);

  // A strip that declares more images than a package can store is such a strip too.
  const std::string overlong = test::WriteOverlongStripPackage((dir / "long.xgp").string());
  const CliRun longInfo = Grinpack({"info", overlong});
  EXPECT_EQ(longInfo.code, 3);
  EXPECT_NE(longInfo.err.find(test::kOverlongStripMessage), std::string::npos) << longInfo.err;
}

// Files that must not be read whole, as a package to read and as a source to merge: each fails at
// once with exit code 1 and a message that says why, and the merge target stays as it was.
TEST(CliErrors, FilesThatAreNoPackagesFailWithTheirCause) {
  const stdfs::path dir = EmptyScratchDir();
  // The file is 300 MiB long against a limit of 256 MiB. Being sparse, it has that length without
  // taking up the space on disk.
  const std::string huge = test::MakeSparseFile((dir / "huge.xgp").string(), test::kHugeFileBytes);
  const std::string target = (dir / "target.xgp").string();
  WriteFile(target, ReadFile(kSmallSet));
  const std::string notRegular = "\". Not a regular file\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases = {
      {{"info", huge},
       "grinpack: Cannot open file \"" + huge +
           "\". File too large (314572800 bytes; at most 268435456 bytes are read)\n"},
  };
#ifndef _WIN32
  // Opening a pipe for reading waits until something opens it for writing, which never happens
  // here. If the kind of file were not checked before such an open, the test would hang and not
  // fail.
  const std::string pipe = test::MakeFifo((dir / "pipe.xgp").string());
  cases.push_back({{"info", pipe}, "grinpack: Cannot open file \"" + pipe + notRegular});
  // This device never ends and reports no length, so the size limit alone would not stop the read.
  cases.push_back({{"list", "/dev/zero"}, "grinpack: Cannot open file \"/dev/zero" + notRegular});
  cases.push_back({{"merge", target, pipe}, "grinpack: Cannot open file \"" + pipe + notRegular});
#endif
  for (const Case& c : cases) {
    const CliRun run = Grinpack(c.args);
    EXPECT_EQ(run.code, 1) << c.args[1];
    EXPECT_EQ(run.err, c.err);
  }
  // The merge above failed on its source, so the target must be unchanged.
  EXPECT_EQ(ReadFile(target), ReadFile(kSmallSet));
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// grinpack info with 40 MB of address space to spare, for a child process: its error goes to
// stderr and its exit code is grinpack's.
[[noreturn]] void InfoWithLittleMemory(const std::string& package) {
  long pages = 0;
  // The first number in statm is the size of the process's address space in pages. Times the page
  // size it is what is already in use, and the 40 MiB are added to that, because the limit covers
  // the whole address space.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t{40} << 20);
  const rlimit rl{limit, limit};
  ::setrlimit(RLIMIT_AS, &rl);
  const CliRun run = Grinpack({"info", package});
  // The parent matches its pattern against what the child writes to stderr, so the message has to
  // be passed on from the captured text.
  std::cerr << run.err;
  // Ends the child at once, without running exit handlers or static destructors, and passes on the
  // tool's code as the exit status.
  std::_Exit(run.code);
}
#endif

// A strip within the limits that still does not fit in memory: the message names the file and the
// strip's size, not "std::bad_alloc". The address space is limited in a child process only.
TEST(CliErrors, RunningOutOfMemoryNamesTheFileAndWhatWasTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#elif defined(_WIN32)
  GTEST_SKIP() << "limits the address space the POSIX way";
#else
  const stdfs::path dir = EmptyScratchDir();
  // 16 Mi pixels in 4 MB of bitmaps: 64 MB for each bitmap once decoded, and as much for the cells.
  const std::string package =
      test::WriteText((dir / "big.xgp").string(),
                      test::StripPackageText(test::CurrentLayoutStream(4, 2048, 2048), 2048, 2048));
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // In the threadsafe style the child starts the test program anew and runs this test again up to
  // here, so it builds the package itself. The file's 4 MB fit into the 40 MB to spare, the 64 MB
  // of one decoded bitmap do not.
  EXPECT_EXIT(InfoWithLittleMemory(package), ::testing::ExitedWithCode(1),
              "grinpack: Not enough memory to read \".*big.xgp\": its image strip of 4 images of "
              "2048 by 2048 pixels is too large");
#endif
}

}  // namespace
}  // namespace gp
