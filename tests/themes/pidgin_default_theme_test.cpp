// The whole default smiley theme of the installed Pidgin (Debian's pidgin-data), imported with
// the pictures layer's codec. Skipped where the package is missing, except on CI, which installs
// it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "pictures/theme_picture_codec_qt.h"
#include "platform/codepage/code_page.h"
#include "platform/imagelist/image_list.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/file_system.h"
#include "storage/xml_data_file.h"
#include "themes/theme_import.h"
#include "themes/theme_package.h"

namespace gp {
namespace {

const std::filesystem::path kDefaultTheme = "/usr/share/pixmaps/pidgin/emotes/default";

bool MatchesWhole(const std::string& expression, const std::string& text) {
  RegExpr engine;
  engine.SetExpression(expression);
  return engine.Exec(text) && engine.MatchPos(0) == 1 &&
         engine.MatchLen(0) == static_cast<int>(text.size());
}

// The colour of a pixel nobody sees is not kept: a masked strip stores it as 0.
PixelImage Visible(PixelImage image) {
  for (uint32_t& pixel : image.Pixels)
    if (AlphaOf(pixel) == 0) pixel = 0;
  return image;
}

TEST(PidginDefaultTheme, EveryEntryOfEverySectionBecomesARecord) {
  if (!std::filesystem::exists(kDefaultTheme / "theme")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "pidgin-data is not installed";
    GTEST_SKIP() << "pidgin-data is not installed";
  }
  const CodePage& page = *CodePage::Find(1252);
  const QtThemePictureCodec codec;
  const ThemeImporter importer(kDefaultTheme.string(), codec);
  const std::vector<ThemeEntry>& entries = importer.Contents().Entries;
  // Debian 12's pidgin-data (2.14.12): [default], [XMPP], [AIM] and [ICQ].
  EXPECT_EQ(entries.size(), 110u);
  const ThemeImport import = importer.Build(page, 24, 24, PictureFit::Scale);
  EXPECT_TRUE(import.Report.Skipped.empty()) << import.Report.Text();
  ASSERT_EQ(import.Records.size(), entries.size());

  XmlDataFile package{std::string()};
  ImageList strip(24, 24, ImageList::ilcColor32 | ImageList::ilcMask);
  AppendThemeImport(package, strip, import);

  std::set<std::string> distinct;
  std::vector<bool> seen(static_cast<std::size_t>(strip.Count()), false);
  bool halfTransparent = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ThemeEntry& entry = entries[i];
    const ImportedRecord& record = import.Records[i];
    SCOPED_TRACE(entry.Picture + " line " + std::to_string(entry.Line));
    EXPECT_EQ(record.Proto, entry.Protocol);
    for (const std::string& code : entry.Codes)
      EXPECT_TRUE(MatchesWhole(record.Expression, page.FromUtf8(code))) << code;
    // The strip image holds this entry's own picture, alpha and all.
    const std::string file = (kDefaultTheme / entry.Picture).string();
    const PixelImage picture = codec.Decode(fs::ReadWholeFile(file), "png");
    ASSERT_GE(record.Picture, 0);
    EXPECT_EQ(strip.GetImage(record.Picture), Visible(picture));
    seen[record.Picture] = true;
    distinct.insert(entry.Picture);
    for (uint32_t pixel : picture.Pixels)
      halfTransparent = halfTransparent || (AlphaOf(pixel) > 0 && AlphaOf(pixel) < 255);
  }
  EXPECT_EQ(strip.Count(), static_cast<int>(distinct.size()));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
  EXPECT_TRUE(halfTransparent) << "no picture shows whether alpha is kept";
}

}  // namespace
}  // namespace gp
