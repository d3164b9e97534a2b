// The package reader and writer: a file comes back whole or not at all, and goes back out as a
// package is saved.
#include "storage/package_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/base64.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::Lines;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

// The stored images value of a strip of `count` 16 x 16 images.
std::string StripText(int count) {
  // The strip gets a 32-bit colour plane and a mask, and WriteData turns the whole list into the
  // stream that a package stores as base64.
  ImageList strip(16, 16, ImageList::ilcColor32 | ImageList::ilcMask);
  // The images differ in their last argument, 0xFF000000, 0xFF000001 and so on, with the top byte
  // at FF throughout.
  for (int i = 0; i < count; ++i) strip.AddWithAlpha(gp::PixelImage(16, 16, 0xFF000000u + i));
  std::string encoded;
  Base64().Encode(strip.WriteData(), encoded);
  return encoded;
}

// Two records (the second without a Proto child) and that images value; the settings say 20.
std::string PackageText(const std::string& imagesValue) {
  // The images value is spliced in by hand between the Lines blocks so that a test can supply a
  // broken one. Three details serve the tests: ImageIndex "x" is no number, note is a child of
  // dataroot that is no record, and the 20 in the settings differs from the 16 of the images,
  // which tells the two sizes apart.
  return Lines({"<dataroot>", "  <record ImageIndex=\"1\">", "    \"Smile\"", "    <Expression>",
                "      \":-)\"", "    </Expression>", "    <Proto>", "      \"ICQ\"",
                "    </Proto>", "  </record>", "  <record ImageIndex=\"x\">", "    \"Wink\"",
                "  </record>", "  <note />", "</dataroot>", "<lists>", "  <images>"}) +
         "    <![CDATA[" + imagesValue + "]]>\r\n" +
         Lines({"  </images>", "</lists>", "<settings>", "  <DataBaseName>", "    \"Small set\"",
                "  </DataBaseName>", "  <PackageAuthor>", "    \"Me\"", "  </PackageAuthor>",
                "  <ImageWidth>", "    \"20\"", "  </ImageWidth>", "  <ImageHeight>", "    \"20\"",
                "  </ImageHeight>", "</settings>"});
}

TEST(PackageFile, ReadsSettingsStripAndRecordsInOneCall) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  WriteBytes(file, PackageText(StripText(3)));

  // The default options read the strip, add missing Proto children and demand that the file
  // exists; the tests below switch these off one at a time.
  const gp::PackageContent package = gp::ReadPackageFile(file.string());
  EXPECT_EQ(package.settings.Name, "Small set");
  EXPECT_EQ(package.settings.Author, "Me");
  EXPECT_EQ(package.settings.Notes, "");
  // The settings' size is kept apart from the stored strip's own.
  EXPECT_EQ(package.settingsWidth, 20);
  EXPECT_EQ(package.settingsHeight, 20);
  // All three images are back, which also shows that the base64 text and the stream inside it were
  // both accepted.
  EXPECT_EQ(package.strip.Count(), 3);
  EXPECT_EQ(package.strip.Width(), 16);
  EXPECT_FALSE(package.damage.Any());
  // The dataroot has three children, but note is left out of the records. The check is an ASSERT
  // because the lines below index into the vector.
  ASSERT_EQ(package.records.size(), 2u);
  EXPECT_EQ(package.records[1]->Value(), "Wink");
  // Every record has its Proto child, as the editor lists it.
  EXPECT_NE(package.records[1]->FindChild(gp::kProtoElement), nullptr);

  const gp::RecordFields smile = gp::ReadRecordFields(*package.records[0]);
  EXPECT_EQ(smile.name, "Smile");
  EXPECT_EQ(smile.expression, ":-)");
  EXPECT_EQ(smile.proto, "ICQ");
  EXPECT_EQ(smile.imageIndex, 1);
  // The second record stores ImageIndex "x"; text that is no number reads as -1, while 0 would be
  // the index of a real image.
  EXPECT_EQ(gp::ReadRecordFields(*package.records[1]).imageIndex, -1);
  // The tree remembers the file it was read from. WritePackageFile relies on that when it gets an
  // empty name.
  EXPECT_EQ(package.dataBase->FileName(), file.string());
}

TEST(PackageFile, WithoutTheStripABrokenStreamStillReads) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  WriteBytes(file, PackageText("QUJDREVGR0g="));  // "ABCDEFGH": no image-list stream
  gp::PackageReadOptions options;
  options.readStrip = false;
  const gp::PackageContent package = gp::ReadPackageFile(file.string(), options);
  EXPECT_EQ(package.records.size(), 2u);
  EXPECT_EQ(package.strip.Count(), 0);
  // With no strip read, the empty list takes its size from the settings, 20, and not the 16 that a
  // stored strip would bring.
  EXPECT_EQ(package.strip.Width(), 20);
}

TEST(PackageFile, RecordsCanComeExactlyAsStored) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  WriteBytes(file, PackageText(StripText(1)));
  gp::PackageReadOptions options;
  options.addProto = false;
  const gp::PackageContent package = gp::ReadPackageFile(file.string(), options);
  ASSERT_EQ(package.records.size(), 2u);
  // The second record is the one to look at: the first has a Proto child in the text itself, so it
  // would have one under either option.
  EXPECT_EQ(package.records[1]->FindChild(gp::kProtoElement), nullptr);
}

TEST(PackageFile, DamageIsReportedNotThrown) {
  const fs::path file = EmptyScratchDir() / "notes.xgp";
  // Plain text with no element in it still gives a usable result: the call returns, sets
  // notAPackage and fills in the default name, so callers must look at damage to tell this from an
  // empty package.
  WriteBytes(file, "Shopping list: milk, eggs\r\n");
  const gp::PackageContent package = gp::ReadPackageFile(file.string());
  EXPECT_TRUE(package.damage.notAPackage);
  EXPECT_TRUE(package.records.empty());
  EXPECT_EQ(package.settings.Name, gp::kDefaultPackageName);
}

// A strip that is no image-list stream takes no record with it: the package reads without its
// images, and the damage says why, for the caller to ask or warn.
TEST(PackageFile, AStripThatCannotBeReadIsDamageAndTheRecordsStay) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  // The value is well-formed base64 for eight bytes, so decoding succeeds and it is the image list
  // that refuses them.
  WriteBytes(file, PackageText("QUJDREVGR0g="));
  gp::PackageReadOptions options;
  options.keepStoredStrip = true;
  const gp::PackageContent package = gp::ReadPackageFile(file.string(), options);
  EXPECT_TRUE(package.damage.stripUnreadable);
  ASSERT_EQ(package.damage.details.size(), 1u);
  EXPECT_EQ(package.damage.details[0],
            "The image strip cannot be read (Failed to read ImageList data from stream): the "
            "package opens without its images.");
  EXPECT_EQ(package.records.size(), 2u);
  EXPECT_EQ(package.strip.Count(), 0);
  // Asking to keep the stored strip has no effect on one that failed to read: the stamp stays 0.
  EXPECT_EQ(package.storedStrip.stamp, 0u);
}

// One way for a read to fail. The name becomes the suffix of the test's name, so it must be unique
// and hold letters, digits or underscores.
struct ReadFailure {
  const char* name;
  // Makes the case's file (or not) in the folder and gives the name to read.
  std::function<fs::path(const fs::path&)> make;
};

class PackageFileReadFailure : public ::testing::TestWithParam<ReadFailure> {};

TEST_P(PackageFileReadFailure, ThrowsAndLeavesNoFileBehind) {
  const fs::path dir = EmptyScratchDir();
  const fs::path file = GetParam().make(dir);
  // Taken before the read because the cases differ: Missing starts with nothing on disk, the other
  // two with a folder or a file.
  const bool existed = fs::exists(file);
  EXPECT_THROW(gp::ReadPackageFile(file.string()), std::runtime_error);
  // A read that must find a package never makes one on the name.
  EXPECT_EQ(fs::exists(file), existed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageFileReadFailure,
    ::testing::Values(ReadFailure{"Missing",
                                  [](const fs::path& dir) { return dir / "missing.xgp"; }},
                      ReadFailure{"Folder",
                                  [](const fs::path& dir) {
                                    fs::create_directory(dir / "folder.xgp");
                                    return dir / "folder.xgp";
                                  }},
                      ReadFailure{"OverTheSizeLimit",
                                  [](const fs::path& dir) {
                                    // The content starts as a well-formed root and is then
                                    // stretched to one byte past the limit.
                                    WriteBytes(dir / "huge.xgp", "<dataroot />");
                                    // Sparse: the size is what is refused, nothing is read.
                                    fs::resize_file(dir / "huge.xgp", gp::fs::kMaxReadBytes + 1);
                                    return dir / "huge.xgp";
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Clearing mustExist makes the read itself create the file on disk, not just an empty tree in
// memory.
TEST(PackageFile, WithoutMustExistAMissingNameBecomesANewPackage) {
  const fs::path file = EmptyScratchDir() / "new.xgp";
  gp::PackageReadOptions options;
  options.mustExist = false;
  // No stored strip exists to bring its own flags, so these decide the format of the empty list.
  options.stripFlags = ImageList::ilcColor32 | ImageList::ilcMask;
  const gp::PackageContent package = gp::ReadPackageFile(file.string(), options);
  EXPECT_TRUE(package.records.empty());
  EXPECT_EQ(package.strip.Flags(), ImageList::ilcColor32 | ImageList::ilcMask);
  EXPECT_EQ(package.strip.Width(), gp::kDefaultImageSize);
  EXPECT_TRUE(fs::is_regular_file(file));
  // An empty name is accepted as well and gives a package without damage.
  EXPECT_FALSE(gp::ReadPackageFile("", options).damage.Any());
}

TEST(PackageFile, WritesSettingsAndStripAndKeepsTheOldFileAsBackup) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  const std::string original = PackageText(StripText(3));
  WriteBytes(file, original);
  gp::PackageContent package = gp::ReadPackageFile(file.string());
  package.settings.Notes = "More";
  package.strip.Delete(0);

  gp::PackageWriteOptions write;
  // The options hold a pointer to the settings, so the package must outlive the write call.
  write.settings = &package.settings;
  write.icons32 = true;
  // The empty third argument sends the save back to the file the tree was read from, which is why
  // a backup is due.
  gp::WritePackageFile(*package.dataBase, package.strip, {}, write);

  // The backup must equal the bytes from before the save, not a rewritten form of the same tree.
  // It lies beside the package as set.bak.
  EXPECT_EQ(ReadBytes(gp::fs::ChangeFileExt(file.string(), ".bak")), original);
  const gp::PackageContent saved = gp::ReadPackageFile(file.string());
  EXPECT_EQ(saved.settings.Notes, "More");
  EXPECT_EQ(saved.settings.Name, "Small set");
  // The strip's own size goes into the settings.
  EXPECT_EQ(saved.settingsWidth, 16);
  // Three images were stored and one was deleted after the read.
  EXPECT_EQ(saved.strip.Count(), 2);
  EXPECT_TRUE(gp::Read32BitIcons(*saved.dataBase));
  EXPECT_EQ(saved.records.size(), 2u);
  // 32bit_Icons follows the settings that were there.
  EXPECT_EQ(saved.dataBase->Settings()->Child(saved.dataBase->Settings()->ChildCount() - 1)->Name(),
            gp::k32BitIconsKey);
}

TEST(PackageFile, WithoutSettingsTheTreeKeepsItsOwnAndNoBackupIsMade) {
  const fs::path dir = EmptyScratchDir();
  const fs::path file = dir / "set.xgp";
  WriteBytes(file, PackageText(StripText(1)));
  gp::PackageContent package = gp::ReadPackageFile(file.string());
  package.settings.Name = "Not written";
  // The settings pointer stays unset here, so the changed name lives in the package structure
  // alone and the tree's "Small set" is what gets saved.
  gp::PackageWriteOptions write;
  write.backup = false;
  gp::WritePackageFile(*package.dataBase, package.strip, (dir / "copy.xgp").string(), write);

  EXPECT_FALSE(fs::exists(dir / "copy.bak"));
  const gp::PackageContent saved = gp::ReadPackageFile((dir / "copy.xgp").string());
  EXPECT_EQ(saved.settings.Name, "Small set");
  // The size is written even without settings: the stored 20 gives way to the strip's 16.
  EXPECT_EQ(saved.settingsWidth, 16);
  EXPECT_FALSE(gp::Read32BitIcons(*saved.dataBase));
}

TEST(PackageFile, AFailedWriteLeavesTheFileAsItWas) {
  const fs::path file = EmptyScratchDir() / "set.xgp";
  const std::string original = PackageText(StripText(2));
  WriteBytes(file, original);
  gp::PackageContent package = gp::ReadPackageFile(file.string());
  package.settings.Name = "Changed";
  gp::PackageWriteOptions write;
  write.settings = &package.settings;
  // The failure setting outlasts the call. The check after it is an EXPECT, so the test runs on to
  // the reset even when nothing is thrown; otherwise later saves in this process would fail too.
  gp::fs::SetWriteFailureAfter(10);
  EXPECT_THROW(gp::WritePackageFile(*package.dataBase, package.strip, {}, write),
               gp::FileCreateError);
  gp::fs::SetWriteFailureAfter(std::nullopt);
  EXPECT_EQ(ReadBytes(file), original);
}

}  // namespace
