// Import and export of records between package files, on real files in a scratch folder.
#include "editing/import_export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "crafted_files.h"
#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "platform_reader.h"
#include "storage/package_damage.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

namespace fs = std::filesystem;
using gp::PixelImage;

namespace {

// The flags of most strips here. The mask is what lets a strip say which pixels are transparent,
// and the padding tests read that back through GetTransparency.
constexpr uint16_t kMaskedDeviceColour = ImageList::ilcColorDDB | ImageList::ilcMask;

// A distinct opaque colour per image, so images can be told apart after a round trip.
uint32_t ColourOf(int image) { return gp::Opaque(0x100000u * (image + 1) + 0x0300u * image + 7u); }

// Image i is filled with ColourOf(i), so one corner pixel is enough to identify it later: image 0
// has RGB 0x100007, image 1 has 0x200307. A count of 0 gives a strip with no images that still has
// its cell size and flags, which an import needs to fit incoming images.
ImageList MakeStrip(int count, int size = 25) {
  ImageList strip(size, size, kMaskedDeviceColour);
  for (int i = 0; i < count; ++i) strip.Add(PixelImage(size, size, ColourOf(i)));
  return strip;
}

// The colour of image i's top-left pixel.
uint32_t CornerColour(const ImageList& list, int i) { return list.GetImage(i).Pixel(0, 0); }

// Shared ground of the import and export tests: builds packages in memory or on disk, and reads
// saved ones back as records, index texts, decoded strips or raw bytes.
class ImportExportTest : public ::testing::Test {
 protected:
  // File names such as export.xgp repeat between tests, and an export treats a file that is
  // already there differently from a new one, so a test must not find what another left behind.
  void SetUp() override { dir_ = gp::testing::EmptyScratchDir(); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Adds a record; imageIndex std::nullopt leaves the attribute out.
  static XmlNode* AddRecord(XmlDataFile& db, const std::string& name,
                            std::optional<int> imageIndex) {
    // The name is the record's own value, and with a colon before it also the text of its
    // Expression child. Tests recognise records by both.
    XmlNode* record = db.DataRoot()->AddChild("record", SettingValue(name));
    record->AddChild("Expression", SettingValue(":" + name));
    // An index of -1 is written out like any other number. Only nullopt leaves the attribute out,
    // and imports keep those two cases apart.
    if (imageIndex) WriteAttribute(*record, "ImageIndex", SettingValue(*imageIndex));
    return record;
  }

  // Writes a package file holding `strip` and one record per entry of `indices`.
  std::string WritePackage(const std::string& name, const ImageList& strip,
                           const std::vector<std::optional<int>>& indices) {
    const std::string path = PathOf(name);
    XmlDataFile db(path);
    // Records are named r0, r1 and so on by position. Their indices are not checked against the
    // strip, so a test can write one that names no image.
    for (size_t i = 0; i < indices.size(); ++i) AddRecord(db, "r" + std::to_string(i), indices[i]);
    WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    db.Save();
    return path;
  }

  // The pointers lead into db's own tree, so db must outlive the vector. Names are compared
  // exactly: an element called "Record" is not a record here.
  static std::vector<const XmlNode*> Records(const XmlDataFile& db) {
    std::vector<const XmlNode*> records;
    for (const auto& child : db.DataRoot()->Children())
      if (child->Name() == "record") records.push_back(child);
    return records;
  }

  // "none" stands for a missing attribute, so that a comparison can tell it from a stored "-1".
  static std::string IndexText(const XmlNode& record) {
    const XmlAttribute* attribute = record.FindAttribute("ImageIndex");
    return attribute ? attribute->Value().Text() : "none";
  }

  // A package without an images element gives a default-constructed list with a count of 0, so
  // callers check Count before they ask for a picture.
  static ImageList ReadStrip(const XmlDataFile& db) {
    ImageList strip;
    const XmlNode* images = db.Lists()->FindChild("images");
    if (images) ReadImageStrip(strip, *images);
    return strip;
  }

  // The image-list stream that a saved package holds, as the client's platform will read it.
  static std::string StoredStrip(const std::string& path) {
    // Hands out the stored bytes without passing them through ImageList, so the platform's reader
    // judges what was really saved and not a stream written anew.
    const XmlDataFile db(path);
    const XmlNode* images = db.Lists()->FindChild("images");
    return images ? gp::ReadBinaryValue(*images) : std::string();
  }

  static std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the \r\n line ends that the tests compare. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

struct ExportCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from the other labels of its suite.
  const char* label;
  std::vector<std::optional<int>> indices;   // of the exported records, top to bottom
  std::vector<std::string> expectedIndices;  // in the export file
  std::vector<int> expectedImages;           // strip images the export file holds, in order
};

class ExportRenumbering : public ImportExportTest,
                          public ::testing::WithParamInterface<ExportCase> {};

// Traced for {4, -1, 4}: the first record brings image 4 into the export as image 0, the second
// has no image and stays -1, and the third finds image 4 already copied and gets 0 again. The file
// then holds three records and one image.
TEST_P(ExportRenumbering, CopiesEachUsedImageOnceInOrderOfFirstUse) {
  const ExportCase& c = GetParam();
  XmlDataFile package("");
  for (size_t i = 0; i < c.indices.size(); ++i)
    AddRecord(package, "r" + std::to_string(i), c.indices[i]);
  const ImageList strip = MakeStrip(8);
  ImageList scratch;

  const std::string out = PathOf("export.xgp");
  gp::ExportRecords(Records(package), strip, scratch, out, "22.12.2026");

  XmlDataFile exported(out);
  const auto records = Records(exported);
  // An assertion that stops the test, because the loop below indexes both vectors with the same
  // counter.
  ASSERT_EQ(records.size(), c.expectedIndices.size());
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(IndexText(*records[i]), c.expectedIndices[i]) << "record " << i;
  const ImageList exportedStrip = ReadStrip(exported);
  ASSERT_EQ(exportedStrip.Count(), static_cast<int>(c.expectedImages.size()));
  for (size_t i = 0; i < c.expectedImages.size(); ++i)
    EXPECT_EQ(CornerColour(exportedStrip, static_cast<int>(i)), ColourOf(c.expectedImages[i]));
  // With no images there is no stored stream for the platform's reader to read.
  if (!c.expectedImages.empty()) gp::test::ExpectPlatformReaderAgrees(StoredStrip(out));
  EXPECT_EQ(scratch.Count(), 0) << "the scratch list is emptied after the export";
}

// {7, 2} becomes 0 and 1 with image 7 first, so the order is that of the records, not of the
// strip. Index 9 lies past the eight images of the strip and is written as -1, just like a missing
// index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRenumbering,
    ::testing::Values(ExportCase{"SameImageTwice", {4, -1, 4}, {"0", "-1", "0"}, {4}},
                      ExportCase{"OrderOfFirstUse", {7, 2}, {"0", "1"}, {7, 2}},
                      ExportCase{
                          "OutsideStripAndMissing", {9, std::nullopt, 3}, {"-1", "-1", "0"}, {3}},
                      ExportCase{"NoImagesAtAll", {-1, std::nullopt}, {"-1", "-1"}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ImportExportTest, ExportWithoutImagesWritesAnEmptyImagesElementAndTheThreeSettings) {
  XmlDataFile package("");
  AddRecord(package, "plain", std::nullopt);
  ImageList scratch;
  const std::string out = PathOf("plain.xgp");

  // The strip is 16 by 16 although no image is taken from it: the two size settings come from the
  // strip's cells, not from the images copied. The date text goes into the file exactly as passed.
  gp::ExportRecords(Records(package), MakeStrip(2, 16), scratch, out, "12/22/26");

  const std::string text = ReadBytes(out);
  EXPECT_NE(text.find("<lists>\r\n  <images />\r\n</lists>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<settings>\r\n  <Exported>\r\n    \"12/22/26\"\r\n  </Exported>\r\n"
                      "  <ImageWidth>\r\n    \"16\"\r\n  </ImageWidth>\r\n"
                      "  <ImageHeight>\r\n    \"16\"\r\n  </ImageHeight>\r\n</settings>\r\n"),
            std::string::npos)
      << text;
  // The record had no ImageIndex at all. An export writes -1 in that case, while an import leaves
  // a missing attribute missing.
  EXPECT_NE(text.find("<record ImageIndex=\"-1\">"), std::string::npos);
}

TEST_F(ImportExportTest, ExportOntoAnExistingPackageKeepsItsOtherSettingsAndMakesNoBackup) {
  const std::string out = WritePackage("existing.xgp", MakeStrip(3), {0, 1, 2});
  {
    XmlDataFile existing(out);
    existing.WriteSetting("DataBaseName", SettingValue("Kept name"));
    existing.WriteSetting("DataBaseNotes", SettingValue("Kept notes"));
    existing.WriteSetting("PackageAuthor", SettingValue("Kept author"));
    // Differs from the strip's real width of 25, so the checks below can see that the export
    // overwrites this setting instead of keeping it.
    existing.WriteSetting("ImageWidth", SettingValue(99));
    existing.WriteSetting("32bit_Icons", SettingValue(true));
    existing.Save();
  }
  XmlDataFile package("");
  AddRecord(package, "new", 5);
  ImageList scratch;

  gp::ExportRecords(Records(package), MakeStrip(6), scratch, out, "today");

  XmlDataFile exported(out);
  const auto records = Records(exported);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->Value(), "new");
  EXPECT_EQ(IndexText(*records[0]), "0");
  const ImageList strip = ReadStrip(exported);
  ASSERT_EQ(strip.Count(), 1);
  EXPECT_EQ(CornerColour(strip, 0), ColourOf(5));
  std::vector<std::string> keys, values;
  for (const auto& s : exported.Settings()->Children()) {
    keys.emplace_back(s->Name());
    values.emplace_back(s->Value());
  }
  // The order shows how settings are written: ImageWidth existed and is changed in place as the
  // fourth, while Exported and ImageHeight did not exist and are added at the end.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"DataBaseName", "DataBaseNotes", "PackageAuthor",
                                      "ImageWidth", "32bit_Icons", "Exported", "ImageHeight"}));
  EXPECT_EQ(values, (std::vector<std::string>{"Kept name", "Kept notes", "Kept author", "25",
                                              "True", "today", "25"}));
  EXPECT_FALSE(fs::exists(PathOf("existing.bak")));
}

TEST_F(ImportExportTest, ExportAfterImportAndTwiceHoldsOnlyTheExportedRecordsImages) {
  XmlDataFile package("");
  ImageList strip = MakeStrip(2);
  ImageList scratch;
  const std::string other = WritePackage("other.xgp", MakeStrip(4), {3});
  // The import turns the record's index 3 into 5, because the open strip already held two images.
  // That record is records[0] below, and "own", which uses image 1, is records[1].
  gp::ImportPackage(package, strip, scratch, other);  // strip now 6 images, record -> 5
  AddRecord(package, "own", 1);

  const auto records = Records(package);
  ASSERT_EQ(records.size(), 2u);
  for (const char* name : {"first.xgp", "second.xgp"}) {
    // Both rounds share one scratch list. If the first export left its image there, the second
    // file would hold two images, and its record's picture would no longer be image 0.
    gp::ExportRecords({records[1]}, strip, scratch, PathOf(name), "d");
    XmlDataFile exported(PathOf(name));
    const ImageList exportedStrip = ReadStrip(exported);
    ASSERT_EQ(exportedStrip.Count(), 1) << name;
    EXPECT_EQ(CornerColour(exportedStrip, 0), ColourOf(1)) << name;
  }
}

// The export file's strip has the open strip's colour depth and its pixels unchanged, whatever an
// earlier import left in the scratch list: exporting must not reduce colours or flatten alpha.
struct ExportDepthCase {
  const char* label;
  uint16_t stripFlags;
  uint32_t pixel;               // ARGB of the exported image's top-left pixel
  uint16_t scratchFlagsBefore;  // the scratch list's flags before the export
};

class ExportColourDepth : public ImportExportTest,
                          public ::testing::WithParamInterface<ExportDepthCase> {};

TEST_P(ExportColourDepth, ExportFileKeepsTheStripsDepthAndPixels) {
  const ExportDepthCase& c = GetParam();
  ImageList strip(25, 25, c.stripFlags);
  // The picture is one plain colour apart from its top-left pixel, which carries the value that a
  // lower depth or a lost alpha would change.
  PixelImage picture(25, 25, gp::Opaque(0x204060));
  picture.SetPixel(0, 0, c.pixel);
  strip.AddWithAlpha(picture);
  XmlDataFile package("");
  AddRecord(package, "r", 0);
  // The scratch list starts with another cell size and, in two of the cases, another depth than
  // the strip. The export has to give it the strip's shape before it copies anything.
  ImageList scratch(16, 16, c.scratchFlagsBefore);

  gp::ExportRecords(Records(package), strip, scratch, PathOf("depth.xgp"), "d");

  const ImageList exported = ReadStrip(XmlDataFile(PathOf("depth.xgp")));
  ASSERT_EQ(exported.Count(), 1);
  EXPECT_EQ(exported.Flags(), c.stripFlags);
  // Compared with the strip's image and not with picture, since storing in a 16-bit strip may
  // already round the colours. What counts is that exporting adds no further change.
  EXPECT_EQ(exported.GetImage(0).Pixels, strip.GetImage(0).Pixels);
  gp::test::ExpectPlatformReaderAgrees(StoredStrip(PathOf("depth.xgp")));
}

// In the four-bit case the scratch list is shallower than the strip, so a copy made at the scratch
// list's own depth would lose colours. In the 32-bit case it lacks the strip's depth, which would
// cost the half-transparent pixel its alpha 0x80.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportColourDepth,
    ::testing::Values(ExportDepthCase{"HalfTransparent32BitStrip",
                                      ImageList::ilcColor32 | ImageList::ilcMask,
                                      gp::MakeArgb(0x80, 0x12, 0x34, 0x56), kMaskedDeviceColour},
                      ExportDepthCase{"DeviceColourAfterAFourBitImport", kMaskedDeviceColour,
                                      gp::Opaque(0x123456),
                                      ImageList::ilcColor4 | ImageList::ilcMask},
                      ExportDepthCase{"SixteenBitStrip", ImageList::ilcColor16 | ImageList::ilcMask,
                                      gp::Opaque(0x123456), kMaskedDeviceColour}),
    [](const auto& info) { return std::string(info.param.label); });

// With no records at all not even the images element, the date or the sizes are written. One
// record without a picture is enough to get them, as the test of the three settings shows.
TEST_F(ImportExportTest, NothingSelectedWritesNothingToANewFileButItsSkeleton) {
  ImageList scratch;
  const std::string out = PathOf("empty-export.xgp");
  gp::ExportRecords({}, MakeStrip(1), scratch, out, "d");
  EXPECT_EQ(ReadBytes(out), "<dataroot />\r\n<lists />\r\n<settings />\r\n");
}

TEST_F(ImportExportTest, ImportAppendsWholeStripAndRenumbersRecords) {
  XmlDataFile package("");
  AddRecord(package, "mine", 1);
  ImageList strip = MakeStrip(5);
  ImageList scratch;
  const std::string other = WritePackage("three.xgp", MakeStrip(3), {0, 2, -1, std::nullopt});

  // The result counts records, not images: four records come in with three images.
  EXPECT_EQ(gp::ImportPackage(package, strip, scratch, other), 4);

  // All three images are appended, also image 1, which no incoming record uses. That is why
  // renumbering is a plain addition of the old count: 0 becomes 5 and 2 becomes 7, while -1 and a
  // missing index stay as they are.
  ASSERT_EQ(strip.Count(), 8);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(CornerColour(strip, 5 + k), ColourOf(k));
  std::vector<std::string> indices;
  for (const XmlNode* r : Records(package)) indices.push_back(IndexText(*r));
  EXPECT_EQ(indices, (std::vector<std::string>{"1", "5", "7", "-1", "none"}));
  // An imported record must hang in the open package's tree, with that package's data root as its
  // parent, not in the tree of the file it was read from.
  EXPECT_EQ(Records(package)[1]->Parent(), package.DataRoot());
}

// An index far past any strip names no image in its package; the sum with the images already
// there does not fit an integer, and the record comes in with no image instead of a wrapped one.
TEST_F(ImportExportTest, AnIndexTooLargeToRenumberComesInAsNoImage) {
  XmlDataFile package("");
  ImageList strip = MakeStrip(5);
  ImageList scratch;
  constexpr int kMost = std::numeric_limits<int>::max();
  // Five images are already there, so kMost - 5 is the largest index that still fits: it becomes
  // kMost. One more, kMost - 4, would pass the limit and becomes -1, as does kMost itself. Index 0
  // becomes 5 as usual.
  const std::string other = WritePackage("far.xgp", MakeStrip(1), {kMost, kMost - 5, kMost - 4, 0});

  EXPECT_EQ(gp::ImportPackage(package, strip, scratch, other), 4);

  std::vector<std::string> indices;
  for (const XmlNode* r : Records(package)) indices.push_back(IndexText(*r));
  EXPECT_EQ(indices, (std::vector<std::string>{"-1", std::to_string(kMost), "-1", "5"}));
}

TEST_F(ImportExportTest, ImportTakesRecordsOnlyNotOtherElementsOrSettings) {
  const std::string other = WritePackage("mixed.xgp", MakeStrip(1), {0});
  {
    XmlDataFile db(other);
    db.DataRoot()->AddChild("Record", SettingValue("wrong case"));
    db.WriteSetting("DataBaseName", SettingValue("Theirs"));
    db.Save();
  }
  XmlDataFile package("");
  ImageList strip = MakeStrip(0);
  ImageList scratch;
  EXPECT_EQ(gp::ImportPackage(package, strip, scratch, other), 1);
  // Counts all children of the data root, not only those called "record", so the element with the
  // capital letter would show up here.
  EXPECT_EQ(package.DataRoot()->ChildCount(), 1u);
  EXPECT_EQ(package.Settings()->ChildCount(), 0u);
}

TEST_F(ImportExportTest, SmallerImagesArePaddedWithTransparencyLargerOnesCut) {
  ImageList small(16, 16, kMaskedDeviceColour);
  small.Add(PixelImage(16, 16, gp::Opaque(0x112233)));
  ImageList large(32, 32, kMaskedDeviceColour);
  PixelImage big(32, 32, gp::Opaque(0x445566));
  // Marks the last column that a 25-pixel cell can keep. Finding it again at the same place shows
  // that a larger picture is cut at the right and bottom, not scaled or centred.
  big.SetPixel(24, 0, gp::Opaque(0x778899));
  large.Add(big);

  ImageList strip = MakeStrip(0);
  gp::AppendImageInCell(strip, small, 0);
  gp::AppendImageInCell(strip, large, 0);

  ASSERT_EQ(strip.Count(), 2);
  ASSERT_EQ(strip.Width(), 25);
  // One entry per pixel, row after row, so pixel (x, y) is at y * 25 + x; 1 means transparent.
  // Entry 15 * 25 + 15 is the last pixel of the 16 by 16 picture, and the entry after it is
  // already padding.
  const auto padded = strip.GetTransparency(0);
  EXPECT_EQ(padded[0], 0);  // inside the 16x16 picture
  EXPECT_EQ(padded[15 * 25 + 15], 0);
  EXPECT_EQ(padded[15 * 25 + 16], 1);  // right of it
  EXPECT_EQ(padded[16 * 25 + 0], 1);   // below it
  EXPECT_EQ(gp::RgbOf(strip.GetImage(0).Pixel(3, 3)), 0x112233u);
  const PixelImage cut = strip.GetImage(1);
  EXPECT_EQ(gp::RgbOf(cut.Pixel(24, 24)), 0x445566u);
  EXPECT_EQ(gp::RgbOf(cut.Pixel(24, 0)), 0x778899u);
}

TEST_F(ImportExportTest, ImportOfSixteenPixelPackageIntoTwentyFiveStrip) {
  const std::string other = WritePackage("sixteen.xgp", MakeStrip(2, 16), {1});
  XmlDataFile package("");
  ImageList strip = MakeStrip(1);
  ImageList scratch;
  gp::ImportPackage(package, strip, scratch, other);
  // One image was there and two come in, though the only record uses just the second. Its index 1
  // becomes 2.
  ASSERT_EQ(strip.Count(), 3);
  EXPECT_EQ(strip.Width(), 25);
  EXPECT_EQ(gp::RgbOf(strip.GetImage(2).Pixel(15, 15)), gp::RgbOf(ColourOf(1)));
  // The last pixel of the cell, outside the 16 by 16 picture, which sits in the top-left corner.
  EXPECT_EQ(strip.GetTransparency(2)[24 * 25 + 24], 1);
  EXPECT_EQ(IndexText(*Records(package)[0]), "2");
}

// Values a file holds as CDATA are saved quoted once imported, as every imported record's are.
TEST_F(ImportExportTest, ImportedRecordsAreSavedWithQuotedValuesAlsoWhereTheirFileHadCData) {
  const std::string other = WritePackage("cdata.xgp", MakeStrip(1), {0});
  {
    XmlDataFile db(other);
    XmlNode* record = db.DataRoot()->Child(0);
    // Marks the record's own value, and the next line the value of its Expression child, so both
    // kinds of value are covered.
    record->SetCData(true);
    record->Child(0)->SetCData(true);
    db.Save();
  }
  // Makes sure the file really holds CDATA; without it the check below would pass without proving
  // anything.
  ASSERT_NE(ReadBytes(other).find("<![CDATA[:r0]]>"), std::string::npos);
  XmlDataFile package("");
  ImageList strip = MakeStrip(2);
  ImageList scratch;
  ASSERT_EQ(gp::ImportPackage(package, strip, scratch, other), 1);
  EXPECT_EQ(package.DataRoot()->NodeText(0),
            "<dataroot>\r\n  <record ImageIndex=\"2\">\r\n    \"r0\"\r\n    <Expression>\r\n"
            "      \":r0\"\r\n    </Expression>\r\n  </record>\r\n</dataroot>\r\n");
}

TEST_F(ImportExportTest, ImportingTheOpenPackagesOwnFileAppendsACopyOfEverything) {
  const std::string path = WritePackage("own.xgp", MakeStrip(2), {0, 1});
  XmlDataFile package(path);
  // The strip is passed to imports and exports beside the package, so it has to be read from the
  // package first.
  ImageList strip = ReadStrip(package);
  ImageList scratch;
  gp::ImportPackage(package, strip, scratch, path);
  std::vector<std::string> indices;
  for (const XmlNode* r : Records(package)) indices.push_back(IndexText(*r));
  // The file is read again as if it were another package: its indices 0 and 1 become 2 and 3, and
  // the last image is a copy of image 1.
  EXPECT_EQ(indices, (std::vector<std::string>{"0", "1", "2", "3"}));
  ASSERT_EQ(strip.Count(), 4);
  EXPECT_EQ(CornerColour(strip, 3), ColourOf(1));
}

TEST_F(ImportExportTest, ExportOntoTheOpenPackagesFileLeavesThePackageInMemory) {
  const std::string path = WritePackage("open.xgp", MakeStrip(3), {0, 1, 2});
  XmlDataFile package(path);
  const ImageList strip = ReadStrip(package);
  const std::string before = package.Tree().GetText();
  ImageList scratch;

  // The target is the file the package was loaded from. Only the file may change: the package
  // keeps its three records in memory, as the text taken before shows.
  gp::ExportRecords({Records(package)[2]}, strip, scratch, path, "d");

  EXPECT_EQ(package.Tree().GetText(), before);
  XmlDataFile onDisk(path);
  EXPECT_EQ(Records(onDisk).size(), 1u);
  package.Save({}, true);  // the next save writes the package in full, the export goes to .bak
  EXPECT_EQ(Records(XmlDataFile(path)).size(), 3u);
  EXPECT_EQ(Records(XmlDataFile(PathOf("open.bak"))).size(), 1u);
}

TEST_F(ImportExportTest, UnreadableImportFilesFailAndLeaveThePackageAsItWas) {
  const std::string empty = PathOf("empty.xgp");
  std::ofstream(empty).close();
  // The error is only a part of the expected message, so the rest of the wording may change
  // freely.
  struct Case {
    std::string file;
    std::string error;
  };
  // The folder's message comes from strerror, so it matches the text of the system the test runs
  // on. The number in the last message is the size of the sparse file, 300 MiB.
  std::vector<Case> cases = {
      Case{empty, "List index out of bounds (0)"},
      Case{PathOf("missing.xgp"), "missing.xgp"},
      Case{dir_.string(), std::strerror(EISDIR)},
      Case{gp::test::MakeSparseFile(PathOf("huge.xgp"), gp::test::kHugeFileBytes),
           "File too large (314572800 bytes"},
  };
#ifndef _WIN32
  // Opening a pipe that has no writer can block, and /dev/zero has no end, so both have to be
  // turned down by their kind before any reading starts.
  cases.push_back(Case{gp::test::MakeFifo(PathOf("pipe.xgp")), "Not a regular file"});
  cases.push_back(Case{"/dev/zero", "Not a regular file"});
#endif
  for (const Case& c : cases) {
    XmlDataFile package("");
    AddRecord(package, "mine", 0);
    ImageList strip = MakeStrip(2);
    ImageList scratch;
    const std::string before = package.Tree().GetText();
    try {
      gp::ImportPackage(package, strip, scratch, c.file);
      // Records the failure without throwing, so the checks below and the remaining cases still
      // run.
      ADD_FAILURE() << c.file << " imported";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_EQ(package.Tree().GetText(), before) << c.file;
    EXPECT_EQ(strip.Count(), 2) << c.file;
  }
}

// A strip that cannot be read leaves the records: they come without pictures (ImageIndex -1, not
// an index into the package's own strip), once the damage question has been answered.
TEST_F(ImportExportTest, ImportOfAPackageWhoseStripCannotBeReadTakesItsRecordsWithoutImages) {
  const std::string damaged = PathOf("damaged.xgp");
  {
    XmlDataFile db(damaged);
    AddRecord(db, "x", 0);
    GetOrAddChild(*db.Lists(), "images")->SetValue(SettingValue("SUwBAQAAAAAEAA=="));
    db.Save();
  }
  // Runs the import with the question declined and then accepted, with a new package and strip for
  // each answer.
  for (const bool open : {false, true}) {
    XmlDataFile package("");
    AddRecord(package, "mine", 0);
    ImageList strip = MakeStrip(2);
    ImageList scratch;
    const std::string before = package.Tree().GetText();
    std::vector<std::string> asked;
    const int imported =
        gp::ImportPackage(package, strip, scratch, damaged, [&](const gp::PackageDamage& damage) {
          asked.push_back(damage.DetailText());
          return open;
        });
    // Stops the test unless the question came exactly once; the next line relies on there being an
    // entry.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("The image strip cannot be read"), std::string::npos) << asked[0];
    EXPECT_EQ(strip.Count(), 2);
    if (!open) {
      // A declined import gives -1, which cannot be mistaken for an import that brought a number
      // of records.
      EXPECT_EQ(imported, -1);
      EXPECT_EQ(package.Tree().GetText(), before);
      continue;
    }
    EXPECT_EQ(imported, 1);
    ASSERT_EQ(Records(package).size(), 2u);
    // The file says 0, which in this package would show its own first image, and renumbering to 2
    // would point past its strip of two.
    EXPECT_EQ(gp::RecordImageIndex(*Records(package)[1]), -1);
  }
}

TEST_F(ImportExportTest, ExportTargetThatCannotBeWrittenFailsAndTouchesNothing) {
  std::ofstream(PathOf("not-a-folder")).close();
  const std::string emptyTarget = PathOf("empty-target.xgp");
  std::ofstream(emptyTarget).close();
  XmlDataFile package("");
  AddRecord(package, "mine", 0);
  const ImageList strip = MakeStrip(1);
  const std::string before = package.Tree().GetText();
  // The first target lies below a regular file, so it cannot be created. The second exists but
  // holds nothing that can be read as a package, and an export reads an existing target first to
  // keep its settings.
  for (const std::string& target : {PathOf("not-a-folder/out.xgp"), emptyTarget}) {
    ImageList scratch;
    EXPECT_ANY_THROW(gp::ExportRecords(Records(package), strip, scratch, target, "d")) << target;
    // The scratch list must be empty after a failed export too, not only after one that succeeds.
    EXPECT_EQ(scratch.Count(), 0);
  }
  EXPECT_EQ(package.Tree().GetText(), before);
  EXPECT_EQ(ReadBytes(emptyTarget), "") << "an unreadable target is not written";
}

// Export keeps no backup: an existing target that looks damaged (which someone may still want to
// recover) is replaced only when the question says so, and a healthy one without asking.
struct DamagedTargetCase {
  const char* label;
  std::string bytes;  // the target before the export; empty: a healthy package
  bool answer;        // what the question answers
  bool asked;
  bool replaced;
};

class ExportOntoDamaged : public ImportExportTest,
                          public ::testing::WithParamInterface<DamagedTargetCase> {};

TEST_P(ExportOntoDamaged, AsksBeforeReplacingIt) {
  const DamagedTargetCase& c = GetParam();
  const std::string target = PathOf("target.xgp");
  // The healthy target has two records while the export has one, so the count afterwards tells a
  // replaced file from a kept one.
  if (c.bytes.empty())
    WritePackage("target.xgp", MakeStrip(1), {0, 0});
  else
    std::ofstream(target, std::ios::binary) << c.bytes;
  const std::string before = ReadBytes(target);
  XmlDataFile package("");
  AddRecord(package, "mine", 0);
  ImageList scratch;
  int questions = 0;
  const bool exported = gp::ExportRecords(Records(package), MakeStrip(1), scratch, target, "d",
                                          [&](const gp::PackageDamage& damage) {
                                            ++questions;
                                            EXPECT_TRUE(damage.Any());
                                            return c.answer;
                                          });
  EXPECT_EQ(questions, c.asked ? 1 : 0);
  // The result tells the caller whether the file was written. Declining is not an error, so it
  // comes back as false and not as an exception.
  EXPECT_EQ(exported, c.replaced);
  EXPECT_EQ(scratch.Count(), 0);
  if (!c.replaced) {
    EXPECT_EQ(ReadBytes(target), before);
    return;
  }
  const XmlDataFile written(target);
  ASSERT_EQ(Records(written).size(), 1u);
  EXPECT_EQ(Records(written)[0]->Value(), "mine");
  EXPECT_FALSE(fs::exists(PathOf("target.bak")));
}

const std::string kCutShort = "<dataroot>\r\n  <record>\r\n    \"Theirs\"\r\n  </record>\r\n  <rec";
// The length is given because the bytes contain NULs: without it the string would end at the first
// one, after eight bytes.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// The healthy case would answer no and is replaced all the same, since the question is not asked.
// The length 13 in the last case is the leading NUL plus the twelve characters of the tag.
INSTANTIATE_TEST_SUITE_P(
    Targets, ExportOntoDamaged,
    ::testing::Values(DamagedTargetCase{"Healthy", "", false, false, true},
                      DamagedTargetCase{"CutShortKept", kCutShort, false, true, false},
                      DamagedTargetCase{"CutShortReplaced", kCutShort, true, true, true},
                      DamagedTargetCase{"PictureKept", kPicture, false, true, false},
                      DamagedTargetCase{"NulFirstKept", std::string("\0<dataroot />", 13), false,
                                        true, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ImportExportTest, ExportWithoutAQuestionNeverReplacesADamagedTarget) {
  const std::string target = PathOf("cut.xgp");
  std::ofstream(target, std::ios::binary) << kCutShort;
  XmlDataFile package("");
  AddRecord(package, "mine", 0);
  ImageList scratch;
  // Leaving the question out counts as a no: the export returns false without throwing, and the
  // file keeps its bytes.
  EXPECT_FALSE(gp::ExportRecords(Records(package), MakeStrip(1), scratch, target, "d"));
  EXPECT_EQ(ReadBytes(target), kCutShort);
}

// Whoever shows the strip hears of an import once, however many images it brings.
TEST_F(ImportExportTest, ImportChangesTheStripOnceForAllItsImages) {
  const std::string source = WritePackage("many.xgp", MakeStrip(40), {0, 39});
  XmlDataFile package("");
  ImageList strip = MakeStrip(2);
  int changes = 0;
  // Attached only after MakeStrip has filled the strip, so the count starts with the import.
  strip.AddChangeListener([&](ImageList&) { ++changes; });
  ImageList scratch;
  gp::ImportPackage(package, strip, scratch, source);
  EXPECT_EQ(strip.Count(), 42);
  EXPECT_EQ(changes, 1);
  // Index 41 is the last incoming image, 2 + 39. The colours stay distinct over all 40 images
  // because the middle byte is 3 times the image number, at most 117.
  EXPECT_EQ(CornerColour(strip, 41), ColourOf(39));
}

// An import that would give the strip more images than a package can store is refused before
// anything changes, with the counts in the message.
TEST_F(ImportExportTest, ImportThatWouldOutgrowAPackageIsRefused) {
  // Images of one pixel keep the streams small. 65000 + 600 gives 65600 images, past the limit of
  // 65530, while their 65600 pixels are far below the pixel limit, so it is the image count that
  // stops the import.
  const std::string source = gp::test::WriteText(
      PathOf("more.xgp"),
      gp::test::StripPackageText(gp::test::CurrentLayoutStream(600, 1, 1), 1, 1));
  XmlDataFile package("");
  AddRecord(package, "mine", 0);
  ImageList strip(1, 1, kMaskedDeviceColour);
  strip.ReadData(gp::test::CurrentLayoutStream(65000, 1, 1));
  const std::string before = package.Tree().GetText();
  ImageList scratch;
  try {
    gp::ImportPackage(package, strip, scratch, source);
    ADD_FAILURE() << "imported";
  } catch (const gp::EImageListError& e) {
    EXPECT_STREQ(e.what(),
                 "Too many images: the image strip would hold 65600 images of 1 by 1 pixels, "
                 "more than a package can store (65530 images, 67108864 pixels)");
  }
  // The check has to come before the first image or record is added: neither the strip nor the
  // tree may show a partly done import.
  EXPECT_EQ(strip.Count(), 65000);
  EXPECT_EQ(package.Tree().GetText(), before);
}

}  // namespace
