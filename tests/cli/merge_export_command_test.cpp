// grinpack merge and grinpack export, run in-process on packages the tests write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "cli_run.h"
#include "empty_scratch_dir.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "platform_reader.h"
#include "storage/file_system.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#ifndef _WIN32
#include "unprivileged_child.h"
#endif

namespace gp {
namespace {

namespace stdfs = std::filesystem;

using testing::CliRun;
using testing::Grinpack;

// Checks what merging and exporting leave on disk: record order, image indices, the image strip,
// backups, messages and exit codes. Package() writes small packages whose contents are known, the
// tests pass their paths to Grinpack(), and the static helpers then open the saved files afresh,
// so the results are read from disk and not from objects in memory. The parameterized suites
// derive from this fixture to share those helpers. Two tests install process-wide hooks in the
// file layer, which act on the commands because these run in the same process; a hook has to be
// removed before anything else saves.
class MergeExportCommand : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = gp::testing::EmptyScratchDir(); }

  // A package with `images` solid-colour images and one record per entry of `indices`.
  std::string Package(const std::string& name, int images, const std::vector<int>& indices) {
    // The returned path is the string later handed to grinpack, and the messages are compared
    // against that same spelling.
    const std::string path = (dir_ / name).string();
    XmlDataFile db(path);
    // Records are named after the file and their position, such as "a.xgp0" and "a.xgp1". The
    // indices are not checked against `images`, so a caller has to keep them below that count or
    // pass -1, which merge carries over unshifted.
    for (std::size_t i = 0; i < indices.size(); ++i) {
      XmlNode* record = db.DataRoot()->AddChild("record", SettingValue(name + std::to_string(i)));
      WriteAttribute(*record, "ImageIndex", SettingValue(indices[i]));
    }
    ImageList strip(25, 25, ImageList::ilcColorDDB | ImageList::ilcMask);
    // The colour is multiplied by i + 1, so neighbouring images differ (0x010203, then 0x020406),
    // yet image 0 looks the same in every package. A merge that folded equal images together would
    // therefore show up as a smaller strip count.
    for (int i = 0; i < images; ++i) strip.Add(PixelImage(25, 25, Opaque(0x010203u * (i + 1))));
    WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    db.Save();
    return path;
  }

  // Gives the ImageIndex of each top-level record as text, in file order. A record without the
  // attribute yields "none", which keeps it distinct from one that stores -1.
  static std::vector<std::string> Indices(const std::string& path) {
    XmlDataFile db(path);
    std::vector<std::string> indices;
    for (const auto& r : db.DataRoot()->Children())
      indices.push_back(ReadAttribute(*r, "ImageIndex", SettingValue("none")).Text());
    return indices;
  }

  // The image-list stream that a saved package holds, as the client's platform will read it.
  static std::string StoredStrip(const std::string& path) {
    const XmlDataFile db(path);
    const XmlNode* images = db.Lists()->FindChild("images");
    // A package without an "images" node gives an empty string here, whereas StripCount() adds the
    // node to its own copy in memory.
    return images ? ReadBinaryValue(*images) : std::string();
  }

  // GetOrAddChild may add a node, but the data file is not saved here, so counting leaves the
  // package on disk unchanged.
  static int StripCount(const std::string& path) {
    XmlDataFile db(path);
    ImageList strip;
    ReadImageStrip(strip, *GetOrAddChild(*db.Lists(), "images"));
    return strip.Count();
  }

  // Binary mode keeps line ends and NULs as they are, so two results can be compared byte for
  // byte. A file that cannot be opened reads as an empty string.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  stdfs::path dir_;
};

TEST_F(MergeExportCommand, MergeAppendsEachSourceAndKeepsTheOldTargetAsBackup) {
  const std::string target = Package("target.xgp", 5, {4});
  const std::string a = Package("a.xgp", 3, {0, 2});
  const std::string b = Package("b.xgp", 1, {0, -1});

  const CliRun run = Grinpack({"merge", target, a, b});

  ASSERT_EQ(run.code, 0) << run.err;
  // Each source's indices move up by the number of images already in place. The target holds 5, so
  // 0 and 2 from a.xgp become 5 and 7; with its 3 images added the offset is 8, so 0 from b.xgp
  // becomes 8. The -1 is not shifted.
  EXPECT_EQ(Indices(target), (std::vector<std::string>{"4", "5", "7", "8", "-1"}));
  // 5 + 3 + 1 images: all are kept, including a.xgp's image 1, which no record uses.
  EXPECT_EQ(StripCount(target), 9);
  gp::test::ExpectPlatformReaderAgrees(StoredStrip(target));
  // The backup holds the target's single record from before the merge, with its index unshifted.
  EXPECT_EQ(Indices((dir_ / "target.bak").string()), (std::vector<std::string>{"4"}));
  XmlDataFile merged(target);
  // Package() adds no Proto child itself, so this looks for what the merge has to give both the
  // old and the appended records.
  for (const auto& r : merged.DataRoot()->Children()) EXPECT_NE(r->FindChild("Proto"), nullptr);
}

// The merged text reaches the disk in chunks while it is made: a disk that fills up after the
// first of them leaves the old target and its backup as they were, and no temporary file.
TEST_F(MergeExportCommand, AMergeThatFailsMidwayLeavesTheTargetAndItsBackup) {
  const std::string target = Package("target.xgp", 2, {0, 1});
  const std::string backup = (dir_ / "target.bak").string();
  // A backup from an earlier save, with text that no package would hold, so that replacing it too
  // early shows at once.
  std::ofstream(backup, std::ios::binary) << "older";
  const std::string source = (dir_ / "source.xgp").string();
  {
    XmlDataFile db(source);
    // Thirty records of 100,000 characters make about 3 MB of text. It has to stay longer than one
    // save chunk plus 100 bytes, or the write fault set below would never be reached.
    for (int i = 0; i < 30; ++i)
      db.DataRoot()
          ->AddChild("record", SettingValue("r" + std::to_string(i)))
          ->AddChild("Expression", SettingValue(std::string(100000, 'x')));
    db.Save();
  }
  auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string before = bytesOf(target);

  // The limit lies 100 bytes past the first chunk, so that chunk is written and the failure comes
  // in a later one. It is set only after the fixture files are saved, since their saves would
  // count against it too.
  fs::SetWriteFailureAfter(fs::kSaveChunkBytes + 100);
  const CliRun run = Grinpack({"merge", target, source});
  // The limit belongs to the process and not to the run, so it is lifted before the merge is
  // repeated below.
  fs::SetWriteFailureAfter(std::nullopt);

  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("Cannot create file \"" + target + "\""), std::string::npos) << run.err;
  EXPECT_EQ(bytesOf(target), before);
  EXPECT_EQ(bytesOf(backup), "older");
  std::vector<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before the comparison.
  // Listing the whole folder catches a leftover temporary file whatever its name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"source.xgp", "target.bak", "target.xgp"}));

  // Without the fault the same merge goes through, with all 32 records.
  ASSERT_EQ(Grinpack({"merge", target, source}).code, 0);
  EXPECT_EQ(Indices(target).size(), 32u);
}

TEST_F(MergeExportCommand, ExportWritesTheChosenRecordsInListOrderWithTheirImages) {
  // The export below picks records 4, 0, 1 and 0 again. Taken in list order and once each, these
  // are 0, 1 and 4, with images 7, 2 and 7.
  const std::string package = Package("p.xgp", 8, {7, 2, 4, -1, 7});
  const std::string out = (dir_ / "out.xgp").string();

  const CliRun run = Grinpack({"export", package, out, "4", "0", "1", "0"});

  ASSERT_EQ(run.code, 0) << run.err;
  // Images are renumbered in the order they are first used: 7 becomes 0, 2 becomes 1, and the
  // second 7 is 0 again. Two images are thus enough for three records.
  EXPECT_EQ(Indices(out), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(StripCount(out), 2);
  gp::test::ExpectPlatformReaderAgrees(StoredStrip(out));
  XmlDataFile exported(out);
  EXPECT_NE(exported.Settings()->FindChild("Exported"), nullptr);
  // There was no out.xgp before the export, so there is nothing to back up.
  EXPECT_FALSE(stdfs::exists(dir_ / "out.bak"));
}

struct BadRun {
  // Becomes the end of the test's name, so it has to be unique within the suite and made of
  // letters, digits or underscores.
  const char* label;
  std::vector<std::string> args;  // "@" stands for the scratch folder
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class MergeExportErrors : public MergeExportCommand,
                          public ::testing::WithParamInterface<BadRun> {};

TEST_P(MergeExportErrors, FailWithAMessageAndLeaveTheTargetAlone) {
  const std::string package = Package("p.xgp", 1, {0});
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    // rfind with position 0 matches only at the start, so this is a prefix test: "@p.xgp" becomes
    // p.xgp in the scratch folder, while "merge" or "1" goes through unchanged.
    if (arg.rfind("@", 0) == 0) arg = (dir_ / arg.substr(1)).string();
    args.push_back(arg);
  }
  std::ifstream before(package, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});

  const CliRun run = Grinpack(args);

  // Any failing code will do here, as the cases range from wrong usage to files that are not
  // there.
  EXPECT_NE(run.code, 0);
  EXPECT_FALSE(run.err.empty());
  std::ifstream after(package, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
}

// p.xgp holds one record, so index 1 is the first one past the end. In MergeMissingTarget p.xgp is
// the source, and the comparison shows that it is not touched either.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeExportErrors,
    ::testing::Values(BadRun{"MergeWithoutSource", {"merge", "@p.xgp"}},
                      BadRun{"MergeMissingSource", {"merge", "@p.xgp", "@nowhere.xgp"}},
                      BadRun{"MergeMissingTarget", {"merge", "@nowhere.xgp", "@p.xgp"}},
                      BadRun{"ExportNoIndex", {"export", "@p.xgp", "@out.xgp"}},
                      BadRun{"ExportIndexOutOfRange", {"export", "@p.xgp", "@out.xgp", "1"}},
                      BadRun{"ExportIndexNotANumber", {"export", "@p.xgp", "@out.xgp", "x"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A damaged file that a command would write over may be all that is left of a package someone
// wants back, and grinpack cannot ask: it warns, leaves the file exactly as it is and fails.
struct DamagedTargetRun {
  const char* label;
  const char* command;
  // A std::string and not a char pointer, because some of the cases contain NUL bytes.
  std::string damaged;  // the target's bytes
  // The text expected in the warning after the target's path, without the newline.
  const char* question;
};

class OntoADamagedFile : public MergeExportCommand,
                         public ::testing::WithParamInterface<DamagedTargetRun> {};

TEST_P(OntoADamagedFile, LeavesItAsItIsAndFails) {
  const DamagedTargetRun& c = GetParam();
  const std::string source = Package("p.xgp", 1, {0});
  const std::string target = (dir_ / "target.xgp").string();
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // grinpack opens it.
  std::ofstream(target, std::ios::binary) << c.damaged;
  // The two commands take their files in opposite order: export names the source first, then the
  // output and the indices, while merge names the target first.
  const std::vector<std::string> args =
      std::string(c.command) == "export" ? std::vector<std::string>{"export", source, target, "0"}
                                         : std::vector<std::string>{"merge", target, source};

  const CliRun run = Grinpack(args);

  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  const std::string warning = "grinpack: warning: " + target + ": " + c.question + "\n";
  // The warning has to open the error output and the refusal below has to end it; other text
  // between the two is allowed.
  EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
  const std::string refusal = "grinpack: " + target +
                              " was left as it is: writing over a damaged file would lose what "
                              "it still holds (move it away to write there)\n";
  // Stops the test if the output is shorter than the refusal: the unsigned subtraction below would
  // wrap round and substr would throw.
  ASSERT_GE(run.err.size(), refusal.size());
  EXPECT_EQ(run.err.substr(run.err.size() - refusal.size()), refusal) << run.err;
  std::ifstream after(target, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), c.damaged);
  // The refusal has to come before the step that sets the old file aside, so no backup may appear.
  EXPECT_FALSE(stdfs::exists(dir_ / "target.bak"));
}

// One whole record followed by a tag broken off in the middle, so the file still holds something
// that could be rescued.
const std::string kCutShort = "<dataroot>\r\n  <record>\r\n    \"Theirs\"\r\n  </record>\r\n  <rec";
// The length is given because the string would otherwise end at the leading NUL and be empty: 1
// byte for the NUL and 12 for the tag.
const std::string kNulFirst("\0<dataroot />", 13);

INSTANTIATE_TEST_SUITE_P(
    Cases, OntoADamagedFile,
    ::testing::Values(
        DamagedTargetRun{"ExportOntoACutPackage", "export", kCutShort,
                         "This package looks damaged"},
        DamagedTargetRun{"ExportOntoANulFirstFile", "export", kNulFirst,
                         "This file does not look like a package"},
        DamagedTargetRun{"ExportOntoAPicture", "export", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                         "This file does not look like a package"},
        DamagedTargetRun{"MergeIntoACutPackage", "merge", kCutShort, "This package looks damaged"},
        DamagedTargetRun{"MergeIntoANulFirstFile", "merge", kNulFirst,
                         "This file does not look like a package"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MergeExportCommand, ExportOntoAHealthyPackageReplacesItsRecordsWithoutAsking) {
  const std::string source = Package("p.xgp", 2, {1});
  const std::string target = Package("target.xgp", 3, {0, 1, 2});
  const CliRun run = Grinpack({"export", source, target, "0"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The source's record has index 1, but its image is the only one exported and so becomes 0.
  EXPECT_EQ(Indices(target), (std::vector<std::string>{"0"}));
  // Nobody was asked: what the file held is kept.
  EXPECT_EQ(Indices((dir_ / "target.bak").string()), (std::vector<std::string>{"0", "1", "2"}));
}

#ifndef _WIN32
// In a folder that takes no new file from the user, a command writes a package over in place only
// with --in-place, and then only after a copy of it has gone to the user's data folder.
TEST_F(MergeExportCommand, AFolderThatTakesNoNewFileIsWrittenInPlaceOnlyWithInPlace) {
  // The files the child works on are placed under this scratch folder and not under dir_, because
  // the child runs without the test's privileges.
  const gp::test::ReachableScratch scratch;
  const stdfs::path folder = scratch.Path() / "locked";
  stdfs::create_directory(folder);
  const std::string target = (folder / "target.xgp").string();
  stdfs::copy_file(Package("target.xgp", 1, {0}), target);
  const std::string source = Package("source.xgp", 1, {0});
  stdfs::copy_file(source, scratch.Path() / "source.xgp");
  ::chmod(target.c_str(), 0666);
  ::chmod(folder.c_str(), 0755);
  const stdfs::path data = scratch.Path() / "data";
  stdfs::create_directory(data);
  ::chmod(data.c_str(), 0777);
  const std::string before = ReadFile(target);
  auto merge = [&](bool inPlace) {
    // The merge runs in a child process, so the lowered rights and the changed environment do not
    // reach the other tests. Its error output and exit code come back through `say` and the return
    // value.
    return gp::test::RunUnprivileged([&](std::string& say) {
      // A child that owns the folder could still create files in it at mode 0755, so it takes away
      // the write permission itself. A folder owned by root is already closed to other users at
      // 0755.
      if (::geteuid() != 0) ::chmod(folder.c_str(), 0555);
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
      std::vector<std::string> args = {"merge", target, (scratch.Path() / "source.xgp").string()};
      // The option goes in front of the command's name.
      if (inPlace) args.insert(args.begin(), "--in-place");
      const CliRun run = Grinpack(args);
      say = run.err;
      return run.code;
    });
  };
  const gp::test::ChildResult refused = merge(false);
  // Root is not held back by permission bits, so without giving it up the refusal could not be
  // observed.
  if (refused.code == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.said, "grinpack: Cannot create file \"" + target +
                              "\". Permission denied: its folder takes no new file, and writing "
                              "over the file in place would leave it damaged if the save failed "
                              "midway\n");
  EXPECT_EQ(ReadFile(target), before);

  const gp::test::ChildResult written = merge(true);
  ::chmod(folder.c_str(), 0755);
  // The copy keeps the package's own file name, under the data folder that XDG_DATA_HOME names for
  // the child.
  const std::string copy = (data / "grinpack-tool" / "in-place-copies" / "target.xgp").string();
  EXPECT_EQ(written.code, 0) << written.said;
  EXPECT_EQ(written.said,
            "grinpack: warning: The file was written over in place; a copy of it as "
            "it was before is in \"" +
                copy + "\".\n");
  EXPECT_EQ(Indices(target).size(), 2u);
  EXPECT_EQ(ReadFile(copy), before);
}
#endif

// Exporting a package's records into the package itself would leave it only those, however its
// name is spelt.
TEST_F(MergeExportCommand, ExportIntoThePackageItselfIsRefused) {
  const std::string package = Package("p.xgp", 2, {0, 1, 1});
  const std::string before = ReadFile(package);
  // The path operator does not normalize, so the second spelling keeps its "." part and differs
  // from the first as text while naming the same file.
  std::vector<std::string> spellings = {package, (dir_ / "." / "p.xgp").string()};
#ifndef _WIN32
  // The link's target is relative and is resolved from the link's own folder, so it leads to the
  // package beside it.
  stdfs::create_symlink("p.xgp", dir_ / "link.xgp");
  spellings.push_back((dir_ / "link.xgp").string());
#endif
  for (const std::string& out : spellings) {
    const CliRun run = Grinpack({"export", package, out, "0"});
    EXPECT_EQ(run.code, 1) << out;
    // The message repeats the output path as it was given and not the resolved one, so each
    // spelling expects its own text.
    EXPECT_EQ(run.err, "grinpack: " + out +
                           " is the package the records come from: export them to another file\n");
    EXPECT_EQ(ReadFile(package), before);
  }
  EXPECT_FALSE(stdfs::exists(dir_ / "p.bak"));
}

// Another program's save of the target while a merge works (here: as the merged text is being
// written) is not written over: the merge fails and says why.
TEST_F(MergeExportCommand, AMergeDoesNotWriteOverASaveMadeWhileItWorked) {
  const std::string target = Package("target.xgp", 1, {0});
  const std::string source = Package("source.xgp", 1, {0});
  bool saved = false;
  fs::SetTempFileObserver([&](const std::string&) {
    // The save made below goes through a temporary file too and would call this observer again.
    // The flag is set before that save, so the inner call returns at once instead of recursing.
    if (std::exchange(saved, true)) return;
    XmlDataFile other(target);
    other.DataRoot()->AddChild("record", SettingValue("the editor's"));
    other.Save();
  });
  const CliRun run = Grinpack({"merge", target, source});
  // The observer holds references to locals of this test, so it has to be removed before they go
  // out of scope.
  fs::SetTempFileObserver(nullptr);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "grinpack: Cannot create file \"" + target +
                         "\". It was changed by another program since it was read; nothing was "
                         "written\n");
  EXPECT_EQ(Indices(target).size(), 2u) << "the editor's save is there";
  // The merge has to notice the change before it sets the old target aside, so no backup is left
  // behind.
  EXPECT_FALSE(stdfs::exists(dir_ / "target.bak"));
}

}  // namespace
}  // namespace gp
