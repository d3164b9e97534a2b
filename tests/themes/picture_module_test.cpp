// The theme commands with the pictures module the grinpack executable loads: pictures and the
// module's failures come back across its plain-data boundary, and a module that is not there is
// named in the commands' message.
#include "cli/picture_module.h"

#include <gtest/gtest.h>

#include "cli/theme_pictures.h"
#include "cli_run.h"
#include "pictures/theme_picture_codec_qt.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "theme_test_files.h"

namespace gp {
namespace {

using testing::Face;
using testing::Grinpack;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// The codec called directly in the test process, as the yardstick for what comes back through the
// module. The function-local static is built at first use and shared by later calls.
const QtThemePictureCodec& QtCodec() {
  static const QtThemePictureCodec codec;
  return codec;
}

// What the codec says of bytes it cannot read.
std::string DecodeError(const std::string& bytes, const char* extension) {
  try {
    QtCodec().Decode(bytes, extension);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

class PictureModule : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = ScratchFolder(); }
  // The codec source outlives the fixture, so it is cleared after each test; otherwise a module
  // chosen by one test would still serve the next.
  void TearDown() override { SetThemePictureCodecSource(nullptr); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(PictureModule, PicturesAndFailuresComeBackThroughTheModule) {
  // The first candidate does not exist, so the import works only if the search goes on to the
  // second path.
  UseThemePictureModule({Path("nowhere.so"), GP_THEME_PICTURE_MODULE_PATH});
  const PixelImage face = Face(16, 16, 0x3366FF);
  const std::string broken = "BM\x00\x01 not a bitmap";
  // The expected reason comes from decoding the same bytes directly, which checks that the text
  // survives the boundary without fixing its wording here. It must not be empty, or the search for
  // it in the output would prove nothing.
  const std::string reason = DecodeError(broken, "bmp");
  ASSERT_FALSE(reason.empty());
  WriteFile(folder_ / "theme" / "face.png", QtCodec().EncodePng(face));
  WriteFile(folder_ / "theme" / "broken.bmp", broken);
  WriteFile(folder_ / "theme" / "theme", "Name=Module\n[default]\nface.png :)\nbroken.bmp :(\n");

  const auto imported = Grinpack({"import-theme", Path("theme"), Path("out.xgp")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  // Of the two entries one becomes a record; the unreadable picture is reported but does not make
  // the command fail.
  EXPECT_NE(imported.out.find("1 records made, 1 pictures added to the strip."), std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("(broken.bmp): " + reason), std::string::npos) << imported.out;
  XmlDataFile package(Path("out.xgp"));
  ImageList strip;
  ReadImageStrip(strip, *package.Lists()->FindChild(kImagesElement));
  ASSERT_EQ(strip.Count(), 1);
  EXPECT_EQ(strip.GetImage(0), face);

  // The way back uses the module's encoder. The exported file is decoded and compared by pixels,
  // so the PNG bytes themselves may differ from the input.
  const auto exported = Grinpack({"export-theme", Path("out.xgp"), "pidgin", Path("pidgin")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(QtCodec().Decode(ReadFile(folder_ / "pidgin" / "face.png"), "png"), face);
}

TEST_F(PictureModule, WithoutTheModuleTheCommandsNameTheFileTheyLookedFor) {
  WriteFile(folder_ / "theme" / "theme", "Name=Module\n[default]\nface.png :)\n");
  WriteFile(folder_ / "none.xgp", "");
  // The only candidate is a file that the test never creates, so neither command can get a codec.
  UseThemePictureModule({Path("grinpack-pictures.so")});
  const std::string missing = std::string(" (") + kThemePictureModuleFile + " not found)";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"import-theme", Path("theme"), Path("out.xgp")},
       "this build of grinpack cannot read pictures" + missing},
      {{"export-theme", Path("none.xgp"), "pidgin", Path("out")},
       "this build of grinpack cannot write pictures" + missing},
  };
  for (const Case& c : cases) {
    const auto run = Grinpack(c.args);
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Both commands must fail before they create their output file or folder.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out.xgp"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

}  // namespace
}  // namespace gp
