// The theme commands with the pictures module the grinpack executable loads: pictures and the
// module's failures come back across its plain-data boundary.
#include "cli/picture_module.h"

#include <gtest/gtest.h>

#include "cli/theme_pictures.h"
#include "cli_run.h"
#include "pictures/theme_picture_codec_qt.h"
#include "platform/imagelist/image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"
#include "theme_test_files.h"

namespace gp {
namespace {

using testing::Face;
using testing::Grinpack;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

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
  void TearDown() override { SetThemePictureCodecSource(nullptr); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(PictureModule, PicturesAndFailuresComeBackThroughTheModule) {
  UseThemePictureModule({Path("nowhere.so"), GP_THEME_PICTURE_MODULE_PATH});
  const TPixelImage face = Face(16, 16, 0x3366FF);
  const std::string broken = "BM\x00\x01 not a bitmap";
  const std::string reason = DecodeError(broken, "bmp");
  ASSERT_FALSE(reason.empty());
  WriteFile(folder_ / "theme" / "face.png", QtCodec().EncodePng(face));
  WriteFile(folder_ / "theme" / "broken.bmp", broken);
  WriteFile(folder_ / "theme" / "theme", "Name=Module\n[default]\nface.png :)\nbroken.bmp :(\n");

  const auto imported = Grinpack({"import-theme", Path("theme"), Path("out.xgp")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_NE(imported.out.find("1 records made, 1 pictures added to the strip."), std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find("(broken.bmp): " + reason), std::string::npos) << imported.out;
  TXMLDataBase package(Path("out.xgp"));
  TImageList strip;
  ReadImageStrip(strip, *package.Lists()->FindChild(kImagesElement));
  ASSERT_EQ(strip.Count(), 1);
  EXPECT_EQ(strip.GetImage(0), face);

  const auto exported = Grinpack({"export-theme", Path("out.xgp"), "pidgin", Path("pidgin")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(QtCodec().Decode(ReadFile(folder_ / "pidgin" / "face.png"), "png"), face);
}

}  // namespace
}  // namespace gp
