// Picture files written on a full disk: Save image, Save all images and grinpack extract replace
// a file only with a complete copy, so the user's existing bitmap keeps its bytes, a new one is not
// left half written, and the message gives the platform's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "cli_run.h"
#include "editing/strip_images.h"
#include "empty_scratch_dir.h"
#include "storage/file_system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

// The one picture that all three writers put out: two take this strip directly, and Extract gets
// it through the package.
ImageList OneImageStrip() {
  ImageList strip(25, 25, ImageList::ilcColor32 | ImageList::ilcMask);
  gp::AddPictureToStrip(
      strip, {gp::StripPictureKind::Bitmap, gp::PixelImage(25, 25, gp::Opaque(0x336699)), {}});
  return strip;
}

// A package with that strip and one animated image, beside folder.
std::string PackageBeside(const fs::path& folder) {
  // The package sits outside the picture folder because the tests list that folder and expect
  // nothing but pictures: for ".../pictures" this gives ".../package.xgp".
  return (folder.parent_path() / "package.xgp").string();
}

// Must run before a write failure is set, since the save here would hit it too.
void PutPackageBeside(const fs::path& folder) {
  const ImageList strip = OneImageStrip();
  XmlDataFile db("");
  gp::WriteBinaryValue(*db.DataRoot()->AddChild("record", std::string("anim"))->AddChild("Image"),
                       "GIF89a, as the package holds it");
  WritePackageSettings(db, PackageSettings{}, strip);
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), gp::kImagesElement));
  db.Save(PackageBeside(folder));
}

// Writes pictures into folder, the first of them named `first`; the error's text, or empty.
struct PictureWriter {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Has to match the file name that write produces: the tests put the user's file there and look
  // for its path in the error.
  const char* first;
  std::function<std::string(const fs::path& folder)> write;
  // Does nothing by default, so only a writer that needs an input file has to give it.
  std::function<void(const fs::path& folder)> prepare = [](const fs::path&) {};
};

// Turns an exception into its text, so that writers called directly report failure the same way as
// the command, whose error output is used.
std::string Caught(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

const PictureWriter kWriters[] = {
    {"SaveImage", "0.bmp",
     [](const fs::path& folder) {
       return Caught([&] {
         gp::WriteImageFile((folder / "0.bmp").string(), gp::StripImageBitmap(OneImageStrip(), 0),
                            24);
       });
     }},
    {"SaveAllImages", "000.bmp",
     [](const fs::path& folder) {
       return Caught([&] {
         gp::SaveAllImages(OneImageStrip(), folder.string(),
                           static_cast<char>(fs::path::preferred_separator));
       });
     }},
    {"Extract", "000.bmp",
     [](const fs::path& folder) {
       // The exit code decides: with code 0 the result is empty, whatever the command printed as
       // an error.
       const auto run = gp::testing::Grinpack({"extract", PackageBeside(folder), folder.string()});
       return run.code == 0 ? std::string() : run.err;
     },
     PutPackageBeside},
};

// A set, because a directory is iterated in no fixed order. Names starting with a dot are
// included, so leftover hidden files show up.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

fs::path PictureFolder() {
  const fs::path folder = EmptyScratchDir() / "pictures";
  fs::create_directory(folder);
  return folder;
}

class PictureFileFaults : public ::testing::TestWithParam<PictureWriter> {
 protected:
  // Runs after a failed assertion as well; otherwise the failure would stay set and break the next
  // case's preparation.
  void TearDown() override { gp::fs::SetWriteFailureAfter(std::nullopt); }
};

TEST_P(PictureFileFaults, AFullDiskKeepsTheExistingFileAndSaysWhy) {
  const PictureWriter& writer = GetParam();
  const fs::path folder = PictureFolder();
  writer.prepare(folder);
  const fs::path first = folder / writer.first;
  WriteBytes(first, "the user's picture");
  // Set only now, so that the package and the user's picture are already written in full.
  gp::fs::SetWriteFailureAfter(10);
  const std::string error = writer.write(folder);
  // Searched for rather than compared whole, as a command's error output may hold more than this
  // message. The path must be that of the picture itself.
  EXPECT_NE(error.find("Cannot create file \"" + first.string() + "\". " +
                       gp::test::PlatformReason(gp::test::Failure::kDiskFull)),
            std::string::npos)
      << error;
  EXPECT_EQ(ReadBytes(first), "the user's picture");
  // The exact set rules out both a temporary file and any further picture.
  EXPECT_EQ(Listing(folder), (std::set<std::string>{writer.first}));
}

TEST_P(PictureFileFaults, AFullDiskLeavesNoPartOfANewFile) {
  const PictureWriter& writer = GetParam();
  const fs::path folder = PictureFolder();
  writer.prepare(folder);
  gp::fs::SetWriteFailureAfter(10);
  const std::string error = writer.write(folder);
  EXPECT_NE(error.find(gp::test::PlatformReason(gp::test::Failure::kDiskFull)), std::string::npos)
      << error;
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_P(PictureFileFaults, AnExistingFileIsReplacedAndKeepsItsPermissions) {
  const PictureWriter& writer = GetParam();
  const fs::path folder = PictureFolder();
  writer.prepare(folder);
  const fs::path first = folder / writer.first;
  WriteBytes(first, "the user's picture");
  // Mode 0600 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that did not carry the permissions over would be noticed.
  fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(writer.write(folder), "");
  // Bitmap files begin with "BM", while the old content begins with "th", so this shows that the
  // file was really replaced.
  EXPECT_EQ(ReadBytes(first).substr(0, 2), "BM");
#ifndef _WIN32  // Windows keeps no permission bits, only a read-only attribute
  EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
  // Only dot names are refused here, since a writer may rightly add other pictures beside the
  // first.
  for (const auto& name : Listing(folder)) EXPECT_NE(name.front(), '.') << name;
}

INSTANTIATE_TEST_SUITE_P(Writers, PictureFileFaults, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
