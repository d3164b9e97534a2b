/*
 * Checks the package format at the level of the XML tree: settings, records, the image strip and
 * single binary values, each written, read back and often compared byte for byte. A strip passes
 * through two steps in order: ReadPackageSettings gives the list its size, then ReadImageStrip
 * fills it from the images element. Saving runs the other way, with WriteImageStrip storing the
 * pictures and WritePackageSettings taking width and height from the same list. Since elements are
 * saved in the order they were added, the order of calls is part of what the byte comparisons
 * check.
 */
#include "storage/package_format.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "storage/base64.h"
#include "test_files.h"
#include "tree_dump.h"

namespace {

namespace fs = std::filesystem;
using gp::test::Dump;
using gp::test::Lines;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

// GP_SOURCE_DIR comes from the build, so the example is found whatever the working directory. The
// tests read this file and write their results to a scratch folder.
const fs::path kExample = fs::path(GP_SOURCE_DIR) / "examples" / "small-set.xgp";

// Builds a record with its children in the order Expression, PasteText, Proto, Image. The order
// must stay, because the saved bytes are compared with the example.
XmlNode* AddRecord(XmlDataFile& db, const std::string& name, const std::string& expression,
                   const std::string& paste, const std::string& proto) {
  XmlNode* record = db.DataRoot()->AddChild(std::string(gp::kRecordElement), name);
  UpdateValue(*GetOrAddChild(*record, gp::kExpressionElement), expression);
  UpdateValue(*GetOrAddChild(*record, gp::kPasteTextElement), paste);
  UpdateValue(*GetOrAddChild(*record, gp::kProtoElement), proto);
  GetOrAddChild(*record, gp::kImageElement);
  return record;
}

TEST(PackageFormat, ExampleBuiltThroughTheApiSavesToTheShippedBytes) {
  const fs::path dir = EmptyScratchDir();
  const std::string expected = ReadBytes(kExample);
  // Pins the example's length, so a changed copy, such as one whose CRLF line ends were converted,
  // stops the test before the tree is built.
  ASSERT_EQ(expected.size(), 680u);

  XmlDataFile db("");
  AddRecord(db, "Smile", ":-?\\)", ":-)", "");
  AddRecord(db, "Heart", "<3", "<3", "irc");
  // The strip holds no images; it is here for its 25 x 25 size, which the settings store.
  ImageList strip(25, 25, ImageList::ilcColor24 | ImageList::ilcMask);
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), gp::kImagesElement));
  // The three texts are name, notes and author in that order. The notes carry a line break and
  // double quotes, two things that a quoted value has to bring through intact.
  WritePackageSettings(db, {"Small set", "Two faces\r\nfor \"tests\"", ""}, strip);
  db.Save((dir / "small-set.xgp").string(), true);
  EXPECT_EQ(ReadBytes(dir / "small-set.xgp"), expected);

  // Read back and saved again: byte-identical, and the settings read as they were written.
  XmlDataFile read((dir / "small-set.xgp").string());
  PackageSettings settings;
  ImageList readStrip;
  // This must come before ReadImageStrip: the images element is empty, so the size of the
  // default-made list can come from nowhere but the settings.
  ReadPackageSettings(read, settings, readStrip);
  EXPECT_EQ(settings.Name, "Small set");
  EXPECT_EQ(settings.Notes, "Two faces\r\nfor \"tests\"");
  EXPECT_EQ(settings.Author, "");
  EXPECT_EQ(readStrip.Width(), 25);
  EXPECT_EQ(readStrip.Height(), 25);
  ReadImageStrip(readStrip, *read.Lists()->FindChild(gp::kImagesElement));
  EXPECT_EQ(readStrip.Count(), 0);
  // The less-than sign would open a tag if stored bare, so this shows that the value comes back as
  // it was given.
  EXPECT_EQ(read.DataRoot()->Child(1)->FindChild("Expression")->Value(), "<3");
  WritePackageSettings(read, settings, readStrip);
  read.Save((dir / "again.xgp").string(), false);
  EXPECT_EQ(ReadBytes(dir / "again.xgp"), expected);
}

TEST(PackageFormat, ShippedExampleReadsAndWritesBackUnchanged) {
  XmlTree tree;
  tree.LoadFromFile(kExample.string());
  EXPECT_EQ(tree.GetText(), ReadBytes(kExample));
}

TEST(PackageFormat, SkeletonOpensAsAnUnnamedEmptyPackageAndSavingAddsTheSettings) {
  const fs::path file = EmptyScratchDir() / "bare.xgp";
  WriteBytes(file, Lines({"<dataroot />", "<lists />", "<settings />"}));
  XmlDataFile db(file.string());
  // Filled with other values first to show that missing settings overwrite them with defaults. The
  // 16 x 16 strip below likewise becomes 25 x 25.
  PackageSettings settings{"x", "y", "z"};
  ImageList strip(16, 16, ImageList::ilcColor24 | ImageList::ilcMask);
  ReadPackageSettings(db, settings, strip);
  EXPECT_EQ(settings.Name, "unnamed");
  EXPECT_EQ(settings.Notes, "");
  EXPECT_EQ(settings.Author, "");
  EXPECT_EQ(strip.Width(), 25);
  EXPECT_EQ(strip.Height(), 25);
  // The bare lists element has no images child yet, so this adds one, and the saved text then
  // contains it.
  XmlNode* images = GetOrAddChild(*db.Lists(), gp::kImagesElement);
  ReadImageStrip(strip, *images);
  EXPECT_EQ(strip.Count(), 0);
  EXPECT_EQ(db.DataRoot()->ChildCount(), 0u);

  WriteImageStrip(strip, *images);
  // Empty notes and author are still written, as empty elements, so a saved package lists all five
  // keys.
  WritePackageSettings(db, settings, strip);
  db.Save();
  EXPECT_EQ(
      ReadBytes(file),
      Lines({"<dataroot />", "<lists>", "  <images />", "</lists>", "<settings>",
             "  <DataBaseName>", "    \"unnamed\"", "  </DataBaseName>", "  <DataBaseNotes />",
             "  <PackageAuthor />", "  <ImageWidth>", "    \"25\"", "  </ImageWidth>",
             "  <ImageHeight>", "    \"25\"", "  </ImageHeight>", "</settings>"}));
}

TEST(PackageFormat, RecordsWithoutNameOrChildren) {
  XmlDataFile db("");
  XmlNode* unnamed = db.DataRoot()->AddChild("record");
  unnamed->AddChild("Proto");
  db.DataRoot()->AddChild("record");
  // Index 0 must appear in the text: it names the first image and does not mean that there is
  // none.
  WriteAttribute(*db.DataRoot()->AddChild("record", "Smile"), gp::kImageIndexAttribute, 0);
  EXPECT_EQ(db.DataRoot()->NodeText(0),
            Lines({"<dataroot>", "  <record>", "    <Proto />", "  </record>", "  <record />",
                   "  <record ImageIndex=\"0\">", "    \"Smile\"", "  </record>", "</dataroot>"}));
}

// One settings text with the size it should give. The text is placed raw inside the settings
// element, so each case writes its own tags and quotes.
struct SizeCase {
  const char* what;
  std::string settings;
  int width;
  int height;
};

class PackageSettingsSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PackageSettingsSize, ReadsTheIntegerOr25) {
  PackageSettings settings;
  ImageList strip;
  XmlDataFile parsed("", "<dataroot /><lists /><settings>" + GetParam().settings + "</settings>");
  ReadPackageSettings(parsed, settings, strip);
  EXPECT_EQ(strip.Width(), GetParam().width);
  EXPECT_EQ(strip.Height(), GetParam().height);
}

// Width and height fall back separately: the last case reads 8 for the width and 25 for the absent
// height. A value may also be a proper integer and still be refused, as 0, -3 and 2000000000 are.
INSTANTIATE_TEST_SUITE_P(
    Settings, PackageSettingsSize,
    ::testing::Values(
        SizeCase{"both", "<ImageWidth>\"16\"</ImageWidth><ImageHeight>\"32\"</ImageHeight>", 16,
                 32},
        SizeCase{"missing", "", 25, 25},
        SizeCase{"not a number", "<ImageWidth>\"wide\"</ImageWidth><ImageHeight>\"\"</ImageHeight>",
                 25, 25},
        SizeCase{"keys in another case",
                 "<imagewidth>\"16\"</imagewidth><IMAGEHEIGHT>\"16\"</IMAGEHEIGHT>", 25, 25},
        SizeCase{"sizes the image list refuses",
                 "<ImageWidth>\"0\"</ImageWidth><ImageHeight>\"-3\"</ImageHeight>", 25, 25},
        SizeCase{"huge", "<ImageWidth>\"2000000000\"</ImageWidth>", 25, 25},
        SizeCase{"first of two wins",
                 "<ImageWidth>\"8\"</ImageWidth><ImageWidth>\"9\"</ImageWidth>", 8, 25}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST(PackageFormat, SettingsKeysAreCaseSensitive) {
  XmlDataFile db("",
                 "<dataroot /><lists /><settings><databasename>\"x\"</databasename>"
                 "<DataBaseNotes>\"n\"</DataBaseNotes></settings>");
  PackageSettings settings;
  ImageList strip;
  ReadPackageSettings(db, settings, strip);
  // The lower-case key counts as absent, so the name falls back to its default while the correctly
  // spelled notes are read.
  EXPECT_EQ(settings.Name, "unnamed");
  EXPECT_EQ(settings.Notes, "n");
}

TEST(PackageFormat, ImageStripRoundTripsThroughCDataBase64) {
  ImageList strip(8, 8, ImageList::ilcColor24 | ImageList::ilcMask);
  // The picture is 16 wide and the list holds images 8 wide, so one Add cuts it into 16 / 8 = 2
  // images.
  gp::PixelImage picture(16, 8, 0xFF336699u);
  strip.Add(picture);
  ASSERT_EQ(strip.Count(), 2);

  XmlTree tree;
  XmlNode* lists = tree.AddChild("lists");
  XmlNode* images = lists->AddChild("images");
  WriteImageStrip(strip, *images);
  EXPECT_TRUE(images->CData());
  std::string encoded;
  Base64().Encode(strip.WriteData(), encoded);
  EXPECT_EQ(images->Value(), encoded);
  EXPECT_EQ(lists->NodeText(0), Lines({"<lists>", "  <images>"}) + "    <![CDATA[" + encoded +
                                    "]]>\r\n" + Lines({"  </images>", "</lists>"}));

  // Read back from the text, also when stored as quoted text broken over lines.
  XmlTree read;
  read.SetText(tree.GetText());
  // Made with 25 x 25 on purpose: a stored stream carries its own size, so the list must end up 8
  // x 8.
  ImageList back(25, 25, ImageList::ilcColor24 | ImageList::ilcMask);
  ReadImageStrip(back, *read.Child(0)->Child(0));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Width(), 8);
  EXPECT_EQ(back.WriteData(), strip.WriteData());

  // The break comes after 10 characters, two into the third group of four, so the decoder has to
  // skip white space inside a group and not just between groups.
  XmlNode quoted("images", nullptr, encoded.substr(0, 10) + "\r\n \t" + encoded.substr(10));
  ImageList fromQuoted;
  ReadImageStrip(fromQuoted, quoted);
  EXPECT_EQ(fromQuoted.WriteData(), strip.WriteData());

  // An empty strip empties the element again.
  WriteImageStrip(ImageList(8, 8, ImageList::ilcColor24), *images);
  // A list without images is stored as no value at all, not as a stream that counts zero images.
  EXPECT_EQ(images->Value(), "");
  EXPECT_EQ(images->NodeText(0), "<images />\r\n");
}

TEST(PackageFormat, CutShortImagesGiveAnEmptyStripOfTheSettingsSize) {
  ImageList strip(8, 8, ImageList::ilcColor24 | ImageList::ilcMask);
  strip.Add(gp::PixelImage(8, 8));
  std::string encoded;
  Base64().Encode(strip.WriteData(), encoded);
  // Whole base64 has a length divisible by 4, so taking 5 off leaves a remainder of 3 and a last
  // group that cannot be complete.
  encoded.resize(encoded.size() - 5);
  ASSERT_NE(encoded.size() % 4, 0u);
  XmlNode images("images", nullptr, encoded);
  ImageList target(25, 25, ImageList::ilcColor24 | ImageList::ilcMask);
  // The image added here must be gone afterwards, which shows that a failed decode clears the list
  // and does not just leave it alone.
  target.Add(gp::PixelImage(25, 25));
  ReadImageStrip(target, images);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.Width(), 25);
  EXPECT_EQ(target.Height(), 25);
}

TEST(PackageFormat, BrokenImageStreamRaisesTheImageListError) {
  // Unlike the cut value above, this decodes without fault to eight bytes, so the error comes from
  // the image list and is thrown on to the caller.
  XmlNode images("images", nullptr, "QUJDREVGR0g=");  // "ABCDEFGH"
  ImageList strip;
  EXPECT_THROW(ReadImageStrip(strip, images), std::runtime_error);
}

TEST(PackageFormat, BinaryValueHelpers) {
  XmlNode image("Image");
  gp::WriteBinaryValue(image, "GIF89a");
  EXPECT_TRUE(image.CData());
  EXPECT_EQ(image.Value(), "R0lGODlh");
  EXPECT_EQ(gp::ReadBinaryValue(image), "GIF89a");
  // Stray characters are ignored; a fault keeps what decoded before it.
  image.SetValue("R0lG\r\nODlh");
  EXPECT_EQ(gp::ReadBinaryValue(image), "GIF89a");
  // R0lG decodes to "GIF" and OD== to the single byte "8". The padding ends the data, so the group
  // after it is the fault, and "GIF8" remains.
  image.SetValue("R0lGOD==R0lG");
  EXPECT_EQ(gp::ReadBinaryValue(image), "GIF8");
  gp::WriteBinaryValue(image, "");
  EXPECT_EQ(image.Value(), "");
  EXPECT_EQ(gp::ReadBinaryValue(image), "");
}

struct BoolSettingCase {
  const char* stored;  // nullptr: no setting
  bool value;
};

class ThirtyTwoBitIcons : public ::testing::TestWithParam<BoolSettingCase> {};

TEST_P(ThirtyTwoBitIcons, ReadsAsABoolean) {
  XmlDataFile db("");
  // A null case writes no setting, which tests the default of false for packages that lack the
  // key.
  if (GetParam().stored) db.WriteSetting(gp::k32BitIconsKey, GetParam().stored);
  EXPECT_EQ(gp::Read32BitIcons(db), GetParam().value);
}

// The words match in any case. Other text is tried as a number, where non-zero means true, as with
// -3; text that is neither, such as "maybe", gives false.
INSTANTIATE_TEST_SUITE_P(
    Values, ThirtyTwoBitIcons,
    ::testing::Values(BoolSettingCase{nullptr, false}, BoolSettingCase{"True", true},
                      BoolSettingCase{"tRUE", true}, BoolSettingCase{"False", false},
                      BoolSettingCase{"1", true}, BoolSettingCase{"0", false},
                      BoolSettingCase{"-3", true}, BoolSettingCase{"maybe", false}));

TEST(PackageFormat, Write32BitIconsStoresTrueOrFalse) {
  XmlDataFile db("");
  gp::Write32BitIcons(db, true);
  EXPECT_EQ(db.Settings()->FindChild(gp::k32BitIconsKey)->Value(), "True");
  // The second write has to replace the stored value; the lookup below would otherwise still find
  // "True".
  gp::Write32BitIcons(db, false);
  EXPECT_EQ(db.Settings()->FindChild(gp::k32BitIconsKey)->Value(), "False");
}

}  // namespace
