/*
 * Opens, changes and saves databases in scratch folders and compares the exact bytes on disk with
 * the tree in memory. Opening a name reads the file or creates it at once, top-level elements that
 * are missing are added in memory, and a save then writes the whole tree, on request keeping the
 * former file as a backup. The failure tests arm switches in gp::fs that stay on until they are
 * reset, so tests using them belong to the fixture that resets them. Many tests also count the
 * folder's entries, which is how a leftover temporary file would show up.
 */
#include "storage/xml_data_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "empty_scratch_dir.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"
#include "tree_dump.h"
#ifndef _WIN32
#include "unprivileged_child.h"
#endif

namespace {

namespace fs = std::filesystem;
using gp::test::Dump;
using gp::test::Lines;
using gp::test::ReadBytes;
using gp::test::WriteBytes;
using gp::testing::EmptyScratchDir;

// Each line ends in CR LF, so this is 12 + 9 + 12 characters plus three line ends of two, 39 in
// all. The 37 characters of gp::kStandardSkeleton are therefore not this same text.
const std::string kSkeletonText = Lines({"<dataroot />", "<lists />", "<settings />"});

// Turns the test seams off again whatever the test did.
class XmlDataBaseFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    // No value means no limit. Zero would not do here, as it makes a write fail before its first
    // byte.
    gp::fs::SetWriteFailureAfter(std::nullopt);
    gp::fs::SetReplaceFailure(false);
  }
};

TEST(XmlDataBase, StandardSkeletonIs37Characters) { EXPECT_EQ(gp::kStandardSkeleton.size(), 37u); }

TEST(XmlDataBase, EmptyNameGivesTheSkeletonAndCannotSave) {
  XmlDataFile db("");
  EXPECT_EQ(db.FileName(), "");
  EXPECT_EQ(db.Tree().Name(), "root");
  EXPECT_EQ(Dump(db.Tree()), "dataroot,lists,settings");
  // These compare addresses, not contents: the accessors hand out the tree's own nodes, so a
  // change made through them is part of the next save.
  EXPECT_EQ(db.DataRoot(), db.Tree().Child(0));
  EXPECT_EQ(db.Lists(), db.Tree().Child(1));
  EXPECT_EQ(db.Settings(), db.Tree().Child(2));
  try {
    // An empty name stands for the name the database was opened with. That one is empty too, which
    // leaves nowhere to write.
    db.Save("", false);
    FAIL() << "saved without a name";
  } catch (const gp::NoFileAssignedError& e) {
    EXPECT_STREQ(e.what(), "Can't Save no file assigned!");
  }
}

TEST_F(XmlDataBaseFiles, NewNameIsWrittenAtOnce) {
  const fs::path file = EmptyScratchDir() / "new.xgp";
  XmlDataFile db(file.string());
  // No Save has been called yet; the constructor alone put the skeleton on disk.
  EXPECT_EQ(ReadBytes(file), kSkeletonText);
  EXPECT_EQ(db.FileName(), file.string());
}

// One file to open: its bytes, the Dump of the tree once it is open, and the bytes after a save.
// The description becomes the test's name through CaseName, so two descriptions must still differ
// once their blanks have turned into underscores.
struct ExistingCase {
  const char* what;
  std::string content;
  std::string tree;
  std::string saved;
};

class XmlDataBaseExisting : public XmlDataBaseFiles,
                            public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(XmlDataBaseExisting, GainsMissingTopLevelElementsWithoutRewritingTheFile) {
  const fs::path file = EmptyScratchDir() / "old.xgp";
  WriteBytes(file, GetParam().content);
  XmlDataFile db(file.string());
  EXPECT_EQ(Dump(db.Tree()), GetParam().tree);
  EXPECT_EQ(db.DataRoot()->Name(), "dataroot");
  EXPECT_EQ(db.DataRoot()->Parent(), &db.Tree());
  EXPECT_EQ(db.Lists()->Name(), "lists");
  EXPECT_EQ(db.Settings()->Name(), "settings");
  // Must be read before the save below: it shows that the added elements exist only in memory
  // until then.
  EXPECT_EQ(ReadBytes(file), GetParam().content);
  db.Save();
  EXPECT_EQ(ReadBytes(file), GetParam().saved);
}

// Missing elements go after those already there, in the order dataroot, lists, settings, so a file
// with only settings keeps it in first place. Only the top level counts: the three elements inside
// x are not taken for the database's own, and three empty ones are added behind x. A complete file
// comes back byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlDataBaseExisting,
    ::testing::Values(ExistingCase{"only settings", "<settings><a>\"1\"</a></settings>",
                                   "settings{a='1'},dataroot,lists",
                                   Lines({"<settings>", "  <a>", "    \"1\"", "  </a>",
                                          "</settings>", "<dataroot />", "<lists />"})},
                      ExistingCase{"all nested", "<x><dataroot /><lists /><settings /></x>",
                                   "x{dataroot,lists,settings},dataroot,lists,settings",
                                   Lines({"<x>", "  <dataroot />", "  <lists />", "  <settings />",
                                          "</x>", "<dataroot />", "<lists />", "<settings />"})},
                      ExistingCase{"complete", kSkeletonText, "dataroot,lists,settings",
                                   kSkeletonText}),
    [](const auto& info) { return gp::test::CaseName(info.param.what); });

TEST_F(XmlDataBaseFiles, ExistingFileWithoutTokensOrUnreadableFails) {
  const fs::path dir = EmptyScratchDir();
  WriteBytes(dir / "empty.xgp", "");
  // The inner handler checks the message and throws again, because EXPECT_THROW itself looks only
  // at the type. A file of no bytes is not treated like a new name: it gives an error and is not
  // filled with the skeleton.
  EXPECT_THROW(
      {
        try {
          XmlDataFile db((dir / "empty.xgp").string());
        } catch (const gp::ListIndexError& e) {
          EXPECT_STREQ(e.what(), "List index out of bounds (0)");
          throw;
        }
      },
      gp::ListIndexError);
  EXPECT_EQ(ReadBytes(dir / "empty.xgp"), "");

  // A name under a regular file can be neither read nor created.
  const std::string kNotADirectory = gp::test::PlatformReason(gp::test::Failure::kNotADirectory);
  // A regular file used as a folder makes every path below it fail, whoever runs the test.
  WriteBytes(dir / "plain", "x");
  const std::string inside = (dir / "plain" / "db.xgp").string();
  try {
    XmlDataFile db(inside);
    FAIL() << "created under a file";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + inside + "\". " + kNotADirectory);
    EXPECT_EQ(e.FileName(), inside);
  }

  // The tree starts with an element so that the last check means something: a failed load leaves
  // the tree empty instead of keeping its former content. The error also differs from the
  // constructor's, which reports a failed create and not a failed open.
  XmlTree tree;
  tree.SetText("<keep />");
  try {
    tree.LoadFromFile(inside);
    FAIL() << "read a file under a file";
  } catch (const gp::FileOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + inside + "\". " + kNotADirectory);
  }
  EXPECT_EQ(tree.ChildCount(), 0u);
}

TEST(XmlDataBaseSettings, ReadWriteAndFind) {
  XmlDataFile db("");
  db.WriteSetting("B", 1);
  db.WriteSetting("A", "x");
  db.WriteSetting("B", true);
  // Writing B again replaced its value in place, so B still comes before A and there is no second
  // B. A bool is stored as the text True.
  EXPECT_EQ(Dump(*db.Settings()), "B='True',A='x'");
  // AddChild does not look for an element of the same name, so there are now two called A. The
  // lookup below must return the first, "x".
  db.Settings()->AddChild("A", "second");

  SettingValue value(7);
  // Names are compared with case. When nothing is found the caller's value is left alone, here 7,
  // so it can hold a default beforehand.
  EXPECT_FALSE(db.FindSetting("a", value));
  EXPECT_EQ(value, SettingValue(7));
  EXPECT_TRUE(db.FindSetting("A", value));
  EXPECT_EQ(value, SettingValue("x"));

  db.WriteSetting("ImageWidth", 25);
  // A found setting is text, whatever the default's type.
  EXPECT_EQ(db.ReadSetting("ImageWidth", 16), SettingValue("25"));
  // A default comes back with its own type, so 16 stays a number here, while the stored 25 above
  // came back as text.
  EXPECT_EQ(db.ReadSetting("Missing", 16), SettingValue(16));
  EXPECT_EQ(db.ReadSetting("Missing", SettingValue()), SettingValue());
}

TEST_F(XmlDataBaseFiles, SaveWithBackupReplacesTheOldBackup) {
  const fs::path dir = EmptyScratchDir();
  WriteBytes(dir / "package.xgp", "<dataroot />");
  WriteBytes(dir / "package.bak", "old backup");
  XmlDataFile db((dir / "package.xgp").string());
  db.WriteSetting("k", "v");
  db.Save("", true);
  // The backup holds the bytes that were on disk, without a final line end, and not the tree
  // written out again.
  EXPECT_EQ(ReadBytes(dir / "package.bak"), "<dataroot />");
  EXPECT_EQ(ReadBytes(dir / "package.xgp"), Lines({"<dataroot />", "<lists />", "<settings>",
                                                   "  <k>", "    \"v\"", "  </k>", "</settings>"}));
  // Nothing else is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(XmlDataBaseFiles, SaveWithBackupToANewNameMakesNoBackup) {
  const fs::path dir = EmptyScratchDir();
  XmlDataFile db("");
  db.Save((dir / "fresh.xgp").string(), true);
  // Saving under a name makes it the database's own, which is why the later Save without arguments
  // goes to the same file.
  EXPECT_EQ(db.FileName(), (dir / "fresh.xgp").string());
  EXPECT_EQ(ReadBytes(dir / "fresh.xgp"), kSkeletonText);
  EXPECT_FALSE(fs::exists(dir / "fresh.bak"));
  // Saving again without backup keeps it that way.
  db.Save();
  EXPECT_FALSE(fs::exists(dir / "fresh.bak"));
}

struct BackupNameCase {
  const char* file;
  const char* backup;
};

class BackupName : public ::testing::TestWithParam<BackupNameCase> {};

TEST_P(BackupName, ReplacesTheExtensionOfTheLastComponent) {
  EXPECT_EQ(gp::fs::ChangeFileExt(GetParam().file, ".bak"), GetParam().backup);
}

// Only a dot after the last slash or backslash starts an extension, so the one in dir.v1 is kept
// and .bak is appended. With several dots the last counts: a.b.xgp becomes a.b.bak. A name that
// begins with its only dot is all extension, so .hidden becomes .bak.
INSTANTIATE_TEST_SUITE_P(Names, BackupName,
                         ::testing::Values(BackupNameCase{"package.xgp", "package.bak"},
                                           BackupNameCase{"a.b.xgp", "a.b.bak"},
                                           BackupNameCase{"noext", "noext.bak"},
                                           BackupNameCase{"dir.v1/noext", "dir.v1/noext.bak"},
                                           BackupNameCase{"dir/.hidden", "dir/.bak"},
                                           BackupNameCase{"C:\\a.b\\c", "C:\\a.b\\c.bak"}));

TEST_F(XmlDataBaseFiles, FailedWriteLeavesFileAndBackupUntouched) {
  const fs::path dir = EmptyScratchDir();
  const fs::path file = dir / "package.xgp";
  WriteBytes(file, "<dataroot />\r\n");
  WriteBytes(dir / "package.bak", "old backup");
  XmlDataFile db(file.string());
  db.WriteSetting("k", "a long enough value to need more than a few bytes");
  // The limits stop the write before the first byte, after one, and in the middle: the text up to
  // and including the settings start tag takes 37 bytes, so 40 falls inside the line of k.
  for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
    gp::fs::SetWriteFailureAfter(after);
    try {
      db.Save("", true);
      FAIL() << "write did not fail";
    } catch (const gp::FileCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + file.string() + "\". " +
                                           gp::test::PlatformReason(gp::test::Failure::kDiskFull));
    }
    EXPECT_EQ(ReadBytes(file), "<dataroot />\r\n");
    EXPECT_EQ(ReadBytes(dir / "package.bak"), "old backup");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  }
  gp::fs::SetWriteFailureAfter(std::nullopt);
  // The same object saves once the limit is gone, so the failed attempts did not harm its tree.
  db.Save("", true);
  EXPECT_EQ(ReadBytes(dir / "package.bak"), "<dataroot />\r\n");
}

// The backup is a second name of the package: the package keeps its own name when the last step
// fails.
TEST_F(XmlDataBaseFiles, FailedReplaceAfterTheBackupKeepsThePackageAndItsBackup) {
  const fs::path dir = EmptyScratchDir();
  const fs::path file = dir / "package.xgp";
  WriteBytes(file, "<dataroot />\r\n");
  XmlDataFile db(file.string());
  gp::fs::SetReplaceFailure(true);
  EXPECT_THROW(db.Save("", true), gp::FileCreateError);
  EXPECT_EQ(ReadBytes(file), "<dataroot />\r\n");
  // There was no backup before, so this one was made by the failed save and stays behind, with the
  // same content as the package.
  EXPECT_EQ(ReadBytes(dir / "package.bak"), "<dataroot />\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(XmlDataBaseFiles, ANameAsLongAsTheFileSystemAllowsIsCreatedAndSavedWithBackup) {
  const fs::path dir = EmptyScratchDir();
  // A temporary name formed by adding to this one would be longer than 255, so this save works
  // only if the temporary file is named in some other way.
  const std::string name = std::string(251, 'p');  // 255 with the extension
  const fs::path file = dir / (name + ".xgp");
  XmlDataFile db(file.string());
  EXPECT_EQ(ReadBytes(file), kSkeletonText);
  db.WriteSetting("k", "v");
  db.Save("", true);
  EXPECT_EQ(ReadBytes(dir / (name + ".bak")), kSkeletonText);
  EXPECT_EQ(ReadBytes(file), db.Tree().GetText());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

#ifndef _WIN32
// Saves by a user who may not write the file but may write its folder (as root, the save runs in a
// child that has given up root first). Written over in place the file would have refused, so it
// stays as it is, with or without a backup: the folder's permission to rename does not overrule it.
TEST_F(XmlDataBaseFiles, AFileTheUserMayNotWriteIsNotReplacedWithOrWithoutABackup) {
  const gp::test::ReachableScratch scratch;
  const fs::path& dir = scratch.Path();
  // With the folder open to everyone, a refusal can come only from the file's own permissions. The
  // file stays readable, since the child has to open it before it can save.
  fs::permissions(dir, fs::perms::all);
  const fs::path file = dir / "locked.xgp";
  WriteBytes(file, kSkeletonText);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  enum Outcome { kSaved = 10, kPermissionDenied, kOtherError };
  auto saveAsUser = [&](bool backup) {
    return gp::test::RunUnprivileged([&](std::string&) {
             try {
               XmlDataFile db(file.string());
               db.WriteSetting("k", "v");
               db.Save("", backup);
               return kSaved;
             } catch (const gp::FileCreateError& e) {
               return std::string(e.what()) ==
                              "Cannot create file \"" + file.string() + "\". Permission denied"
                          ? kPermissionDenied
                          : kOtherError;
             }
           })
        .code;
  };

  const int withoutBackup = saveAsUser(false);
  // Has to come before the expectations: root is not held back by permission bits, so the save
  // would succeed and prove nothing.
  if (withoutBackup == gp::test::kStillRoot) GTEST_SKIP() << "cannot give up root";
  EXPECT_EQ(withoutBackup, kPermissionDenied);
  EXPECT_EQ(ReadBytes(file), kSkeletonText);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  EXPECT_EQ(saveAsUser(true), kPermissionDenied);
  EXPECT_EQ(ReadBytes(file), kSkeletonText);
  // The single entry is the locked file, so the refused save left neither a backup nor a temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
#endif

TEST_F(XmlDataBaseFiles, SaveOverAFolderFailsAndLeavesIt) {
  const fs::path dir = EmptyScratchDir();
  fs::create_directory(dir / "taken.xgp");
  WriteBytes(dir / "taken.xgp" / "inside", "x");
  XmlDataFile db("");
  EXPECT_THROW(db.Save((dir / "taken.xgp").string(), true), gp::FileCreateError);
  EXPECT_EQ(ReadBytes(dir / "taken.xgp" / "inside"), "x");
  // What already has the target's name is a folder, and it must not be moved or linked to the
  // backup name before the save fails.
  EXPECT_FALSE(fs::exists(dir / "taken.bak"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(XmlDataBaseFiles, TreeSaveToFileFailureLeavesTheTarget) {
  const fs::path file = EmptyScratchDir() / "t.xdb";
  WriteBytes(file, "previous");
  XmlTree tree;
  tree.SetText("<a />");
  // Two of the seven bytes of the text get through, so the write breaks off partway.
  gp::fs::SetWriteFailureAfter(2);
  EXPECT_THROW(tree.SaveToFile(file.string()), gp::FileCreateError);
  EXPECT_EQ(ReadBytes(file), "previous");
  gp::fs::SetWriteFailureAfter(std::nullopt);
  tree.SaveToFile(file.string());
  EXPECT_EQ(ReadBytes(file), "<a />\r\n");
}

// POSIX permission bits; Windows keeps only a read-only attribute.
#ifndef _WIN32
TEST_F(XmlDataBaseFiles, SavedFileGetsThePermissionsOfAPlainCreateOrKeepsItsOwn) {
  const fs::path dir = EmptyScratchDir();
  // Created in the ordinary way in the same folder, this file shows which permissions the process
  // gives a new file, so the test need not assume a umask.
  WriteBytes(dir / "plain.txt", "x");
  XmlDataFile db((dir / "perm.xgp").string());
  EXPECT_EQ(fs::status(dir / "perm.xgp").permissions(),
            fs::status(dir / "plain.txt").permissions());

  // Narrowed to the owner alone, so that a save which gave the file fresh default permissions
  // would normally be noticed.
  fs::permissions(dir / "perm.xgp", fs::perms::owner_read | fs::perms::owner_write);
  db.Save();
  EXPECT_EQ(fs::status(dir / "perm.xgp").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

}  // namespace
