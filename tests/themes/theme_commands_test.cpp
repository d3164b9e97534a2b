// grinpack import-theme and export-theme, in-process, on real PNG and GIF files.
#include <gtest/gtest.h>

#include "cli/theme_pictures.h"
#include "cli_run.h"
#include "pictures/gif_maker.h"
#include "pictures/theme_picture_codec_qt.h"
#include "platform/imagelist/image_list.h"
#include "storage/file_system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "theme_test_files.h"
#include "themes/theme_package.h"

namespace gp {
namespace {

using testing::Face;
using testing::Grinpack;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// Returns a pointer, unlike a plain accessor, because the function itself is handed to
// SetThemePictureCodecSource as the source that is asked for the codec.
const ThemePictureCodec* QtCodec() {
  static const QtThemePictureCodec codec;
  return &codec;
}

// Two equal frames of 16 x 16 = 256 palette indices. Index 0, the transparent one, is used for
// pixel (0, 0) alone; the other 255 pixels are index 1, the green 0x00CC00. The import test checks
// one pixel of each kind.
std::string Gif() {
  testing::GifFrameSpec frame;
  frame.Width = frame.Height = 16;
  frame.Indices.assign(256, 1);
  frame.Indices[0] = 0;
  frame.TransparentIndex = 0;
  return testing::MakeGif(16, 16, {0x000000, 0x00CC00}, {frame, frame}, true);
}

// Each test starts with a fresh folder, an installed codec and a small Pidgin theme: three entries
// over two pictures, since happy.png is listed in both sections. The record and picture counts in
// the tests follow from this.
class ThemeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThemePictureCodecSource(&QtCodec);
    folder_ = ScratchFolder();
    WriteFile(folder_ / "theme" / "happy.png", QtCodec()->EncodePng(Face(16, 16, 0xFFCC00)));
    WriteFile(folder_ / "theme" / "dance.gif", Gif());
    // The C++ literal halves the backslashes: four in the source are two in the list file.
    WriteFile(folder_ / "theme" / "theme",
              "Name=Tiny\nAuthor=Me\n[default]\nhappy.png :-) (y)\ndance.gif \\\\o/\n"
              "[XMPP]\nhappy.png 8-|\n");
  }
  void TearDown() override { SetThemePictureCodecSource(nullptr); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(ThemeCommands, ImportThemeMakesAPackageThatKeepsAlphaAndGifBytes) {
  const auto run = Grinpack({"import-theme", Path("theme"), Path("out.xgp")});
  ASSERT_EQ(run.code, 0) << run.err;
  // Three entries give three records, but happy.png enters the strip once, hence two pictures.
  EXPECT_EQ(run.out, "3 records made, 2 pictures added to the strip.\n");
  XmlDataFile package(Path("out.xgp"));
  EXPECT_EQ(package.ReadSetting(kDataBaseNameKey, {}).Text(), "Tiny");
  EXPECT_TRUE(Read32BitIcons(package));
  ImageList strip;
  ReadImageStrip(strip, *package.Lists()->FindChild(kImagesElement));
  ASSERT_EQ(strip.Count(), 2);
  EXPECT_EQ(strip.Width(), 16);
  EXPECT_EQ(strip.GetImage(0), Face(16, 16, 0xFFCC00));
  // The GIF's frame 0, its transparent colour left out.
  EXPECT_EQ(strip.GetImage(1).Pixel(0, 0), 0u);
  // Pixel (1, 0) has palette index 1, so it must come out as 0x00CC00 with full alpha.
  EXPECT_EQ(strip.GetImage(1).Pixel(1, 0), 0xFF00CC00u);
  const std::vector<RecordFields> records = PackageThemeRecords(package);
  ASSERT_EQ(records.size(), 3u);
  // Records keep the order of the list, so index 1 is dance.gif, whose bytes must be stored
  // unchanged.
  EXPECT_EQ(records[1].gif, Gif());
  EXPECT_EQ(records[2].proto, "XMPP");
  // The XMPP entry points back to the image that the first entry put into the strip.
  EXPECT_EQ(records[2].imageIndex, 0);
}

// The protocol is not compared, because the formats other than Pidgin have no place for it and the
// XMPP entry would lose it on the way.
TEST_F(ThemeCommands, ExportThemeThenImportGivesTheSameRecords) {
  ASSERT_EQ(Grinpack({"import-theme", Path("theme"), Path("first.xgp")}).code, 0);
  for (const char* format : {"pidgin", "kde", "adium", "xmpp"}) {
    SCOPED_TRACE(format);
    const std::string out = Path(format);
    const auto exported = Grinpack({"export-theme", Path("first.xgp"), format, out});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(ReadFile(std::filesystem::path(out) / "dance.gif"), Gif());
    const std::string again = out + ".xgp";
    // The import is not told the format; it has to recognise it from the exported folder.
    ASSERT_EQ(Grinpack({"import-theme", out, again}).code, 0);
    const auto first = PackageThemeRecords(XmlDataFile(Path("first.xgp")));
    const auto second = PackageThemeRecords(XmlDataFile(again));
    // An assertion that stops the test, because the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(second[i].expression, first[i].expression);
      EXPECT_EQ(second[i].pasteText, first[i].pasteText);
      EXPECT_EQ(second[i].gif, first[i].gif);
    }
  }
}

TEST_F(ThemeCommands, ImportThemeIntoAnExistingPackageAppendsAndKeepsABackup) {
  ASSERT_EQ(Grinpack({"import-theme", Path("theme"), Path("out.xgp")}).code, 0);
  // The package's bytes before the second import; the backup must equal these, not the package
  // after the change.
  const std::string before = ReadFile(folder_ / "out.xgp");
  ASSERT_EQ(Grinpack({"import-theme", "--pad", Path("theme"), Path("out.xgp")}).code, 0);
  EXPECT_EQ(ReadFile(folder_ / "out.bak"), before);
  // Three records from each of the two imports; entries that are already there are added again,
  // not merged.
  EXPECT_EQ(PackageThemeRecords(XmlDataFile(Path("out.xgp"))).size(), 6u);
}

TEST_F(ThemeCommands, ImportThemeLeavesADamagedPackageAsItIs) {
  // One complete record followed by a tag cut off in the middle, as in a file that was not written
  // to its end.
  const std::string cut = "<dataroot>\r\n  <record>\r\n    \"Theirs\"\r\n  </record>\r\n  <rec";
  WriteFile(folder_ / "cut.xgp", cut);
  const auto run = Grinpack({"import-theme", Path("theme"), Path("cut.xgp")});
  EXPECT_EQ(run.code, 1);
  // rfind with position 0 can match only at the start, so a result of 0 means that the output
  // begins with this warning.
  EXPECT_EQ(
      run.err.rfind("grinpack: warning: " + Path("cut.xgp") + ": This package looks damaged\n", 0),
      0u)
      << run.err;
  EXPECT_NE(run.err.find(Path("cut.xgp") + " was left as it is"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(folder_ / "cut.xgp"), cut);
  // With nothing written there is nothing to back up, so no backup file may appear either.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "cut.bak"));
}

TEST_F(ThemeCommands, FailuresSayWhatWentWrong) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // Exit code 2 stands for a wrong command line, such as an unknown format or too few arguments; 1
  // stands for a command that was understood but failed.
  const Case cases[] = {
      {{"export-theme", Path("none.xgp"), "msn", Path("x")}, 2, "unknown theme format \"msn\""},
      {{"import-theme", Path("nowhere"), Path("out.xgp")}, 1, "No such file or directory"},
      {{"import-theme", Path("theme")}, 2, "missing arguments"},
  };
  for (const Case& c : cases) {
    const auto run = Grinpack(c.args);
    EXPECT_EQ(run.code, c.code) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::FileExists(Path("out.xgp")));
  // The same theme imports well in the other tests, so without a codec source the missing codec is
  // the only cause of this failure.
  SetThemePictureCodecSource(nullptr);
  const auto run = Grinpack({"import-theme", Path("theme"), Path("out.xgp")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cannot read pictures"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace gp
