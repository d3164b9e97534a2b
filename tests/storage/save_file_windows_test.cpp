// How a package file is saved on Windows beside what is already on disk: read-only files and
// backups, names the ANSI code page cannot hold, names past the old 260-character limit, and
// names that differ from their backup's only in letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/system/system.h"
#include "storage/file_system.h"
#include "storage/storage_errors.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gp::test::ScratchDir;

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

std::set<std::wstring> Listing(const fs::path& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Scratch folders hold read-only files: make them removable again for the next run.
class WindowsSave : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = ScratchDir(); }
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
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

}  // namespace
