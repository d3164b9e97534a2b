// How a package file is saved on Windows beside what is already on disk: read-only files and
// backups, names the ANSI code page cannot hold, names past the old 260-character limit, and
// names that differ from their backup's only in letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "empty_scratch_dir.h"
#include "platform/system/system.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::testing::EmptyScratchDir;

// Through the wide API, so that what the test sees does not depend on what it checks.
std::string Read(const fs::path& file) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string text(1 << 16, '\0');
  DWORD got = 0;
  ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(h);
  text.resize(got);
  return text;
}

void Write(const fs::path& file, const std::string& bytes) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

bool ReadOnly(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void SetReadOnly(const fs::path& file) {
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
}

// The long form of a name ("\\\\?\\" and the full path), which the test's own file calls need past
// 260 characters.
fs::path LongForm(const fs::path& name) {
  if (name.native().rfind(L"\\\\?\\", 0) == 0) return name;
  std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(
      GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return L"\\\\?\\" + full;
}

std::set<std::wstring> Listing(const fs::path& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((LongForm(folder) / L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::wstring(entry.cFileName) != L"." && std::wstring(entry.cFileName) != L"..")
      names.insert(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// Removes a folder with everything in it, read-only files and names past 260 characters too
// (which the standard library here cannot walk).
void RemoveTree(const fs::path& longFolder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((longFolder / L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const fs::path path = longFolder / name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(longFolder.c_str());
}

class WindowsSave : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = EmptyScratchDir(); }
  // What the tests leave would stop the next run's scratch folder from being emptied.
  void TearDown() override { RemoveTree(LongForm(dir_)); }
  fs::path dir_;
};

// As on POSIX for a file this user may not write: refused before any backup step.
TEST_F(WindowsSave, AReadOnlyFileIsRefusedAndKeepsItsContentAndAttribute) {
  const fs::path target = dir_ / "locked.xgp";
  Write(target, "previous");
  SetReadOnly(target);
  try {
    gp::fs::SaveFile(gp::sys::FromPath(target), "next", true);
    FAIL() << "saved over a read-only file";
  } catch (const gp::FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + gp::sys::FromPath(target) + "\". " +
                  gp::test::PlatformReason(gp::test::Failure::kAccessDenied));
  }
  EXPECT_EQ(Read(target), "previous");
  EXPECT_TRUE(ReadOnly(target));
  EXPECT_EQ(Listing(dir_), (std::set<std::wstring>{L"locked.xgp"}));
}

// Every earlier save moved the read-only backup aside and could not delete it afterwards, so each
// one left a "~….tmp.bak" behind.
TEST_F(WindowsSave, AReadOnlyBackupIsReplacedAndLeavesNothingBehind) {
  const fs::path target = dir_ / "pack.xgp";
  Write(target, "first");
  Write(dir_ / "pack.bak", "old backup");
  SetReadOnly(dir_ / "pack.bak");
  for (const char* content : {"second", "third"}) {
    gp::fs::SaveFile(gp::sys::FromPath(target), content, true);
    EXPECT_EQ(Listing(dir_), (std::set<std::wstring>{L"pack.bak", L"pack.xgp"}));
  }
  EXPECT_EQ(Read(target), "third");
  EXPECT_EQ(Read(dir_ / "pack.bak"), "second");
}

// Names the ANSI page cannot hold ("?????.xgp" under 1252, and every page lacks the CJK ones).
TEST_F(WindowsSave, NamesOutsideTheAnsiPageAreSavedReadAndBackedUp) {
  for (const std::wstring& name :
       {std::wstring(L"\u0421\u043c\u0430\u0439\u043b.xgp"), std::wstring(L"\u65e5\u672c.xgp"),
        std::wstring(L"caf\u00e9.xgp")}) {
    const fs::path target = dir_ / name;
    const std::string utf8 = gp::sys::FromPath(target);
    gp::fs::SaveFile(utf8, "first", true);
    gp::fs::SaveFile(utf8, "second", true);
    EXPECT_EQ(Read(target), "second") << utf8;
    EXPECT_EQ(Read(fs::path(target).replace_extension(".bak")), "first") << utf8;
    EXPECT_TRUE(gp::fs::FileExists(utf8));
    EXPECT_EQ(gp::fs::ReadWholeFile(utf8), "second");
  }
  EXPECT_EQ(Listing(dir_).size(), 6u);
}

// Past 260 characters the narrow API fails, and the backup step failed silently with it.
TEST_F(WindowsSave, ANameLongerThanTheOldPathLimitKeepsItsBackup) {
  fs::path folder = LongForm(dir_);
  for (int i = 0; i < 3; ++i) {
    folder /= std::wstring(90, L'd');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  }
  const fs::path target = folder / "pack.xgp";
  ASSERT_GT(target.native().size(), 300u);
  // The program gets the name as the user gave it, without the long form.
  const std::string name = gp::sys::FromPath(target).substr(4);
  gp::fs::SaveFile(name, "first", true);
  gp::fs::SaveFile(name, "second", true);
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Read(folder / "pack.bak"), "first");
  EXPECT_EQ(Listing(folder), (std::set<std::wstring>{L"pack.bak", L"pack.xgp"}));
}

// "T.BAK" is its own backup name on a file system that ignores case: it keeps no backup rather
// than moving itself aside.
TEST_F(WindowsSave, AFileNamedLikeItsBackupInAnotherCaseKeepsNoBackup) {
  const fs::path target = dir_ / "T.BAK";
  Write(target, "first");
  gp::fs::SaveFile(gp::sys::FromPath(target), "second", true);
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Listing(dir_), (std::set<std::wstring>{L"T.BAK"}));
}

// As the POSIX side gives the copy the replaced file's permissions.
TEST_F(WindowsSave, AHiddenFileStaysHidden) {
  const fs::path target = dir_ / "hidden.xgp";
  Write(target, "first");
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN);
  gp::fs::SaveFile(gp::sys::FromPath(target), "second", true);
  EXPECT_EQ(Read(target), "second");
  EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace
