// grinpack.exe as a separate program on Windows, with names that no ANSI code page holds: the wide
// command line brings them in whole, a console shows the output as the characters it stands for
// whatever its code page (which it keeps), and a pipe gets the UTF-8 bytes as they are.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/wide_text.h"

namespace {

namespace stdfs = std::filesystem;

// "Смайл.xgp" and "日本.xgp": Cyrillic is outside 1252, CJK outside every ANSI page.
const wchar_t kPackage[] = L"\u0421\u043C\u0430\u0439\u043B.xgp";
const wchar_t kMissing[] = L"\u65E5\u672C.xgp";

// A page that holds neither: output handed over as bytes in any page shows as something else.
constexpr UINT kConsolePage = 437;

// A scratch folder holding the example package under kPackage.
stdfs::path ScratchWithPackage() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const stdfs::path dir =
      stdfs::path(GP_TEST_TMP) / (std::string(info->test_suite_name()) + "." + info->name());
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);
  stdfs::copy_file(stdfs::path(GP_SOURCE_DIR) / "examples" / "small-set.xgp", dir / kPackage);
  return stdfs::absolute(dir);
}

// grinpack.exe (built beside this test) run in `dir` with `args`, both output streams on `out`.
// Returns its exit code.
DWORD RunGrinpack(const stdfs::path& dir, const std::wstring& args, HANDLE out) {
  wchar_t self[4096];
  const DWORD n = GetModuleFileNameW(nullptr, self, 4096);
  const std::wstring exe =
      (stdfs::path(std::wstring(self, n)).parent_path() / GP_GRINPACK_EXE).wstring();
  std::wstring line = L"\"" + exe + L"\" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      dir.wstring().c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start grinpack.exe: error " << GetLastError();
    return ~DWORD{0};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// The rows of the console's screen buffer from `fromRow` to the cursor's, blanks cut off the end.
std::vector<std::wstring> ScreenRows(HANDLE console, SHORT fromRow) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  std::vector<std::wstring> rows;
  for (SHORT y = fromRow; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), {0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

struct ConsoleCase {
  const char* label;
  std::wstring args;
  DWORD code;
  std::wstring firstRow;  // the start of the first row written
};

class ConsoleOutput : public ::testing::TestWithParam<ConsoleCase> {};

// The test's console, switched to kConsolePage; its own page is given back at the end.
class ConsolePage {
 public:
  ConsolePage() : previous_(GetConsoleOutputCP()) {
    // Wine without a terminal gives a program a console that takes no page.
    if (previous_ == 0 && AllocConsole()) previous_ = GetConsoleOutputCP();
    usable_ = previous_ != 0 && SetConsoleOutputCP(kConsolePage);
  }
  ~ConsolePage() {
    if (usable_) SetConsoleOutputCP(previous_);
  }
  bool Usable() const { return usable_; }

 private:
  UINT previous_;
  bool usable_ = false;
};

TEST_P(ConsoleOutput, ShowsTheNameAndKeepsItsPage) {
  const stdfs::path dir = ScratchWithPackage();
  const ConsolePage page;
  if (!page.Usable()) {
    // The suite runs these once more on a terminal, with GP_REQUIRE_CONSOLE set.
    if (std::getenv("GP_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console that takes a page";
    GTEST_SKIP() << "no console that takes a page here";
  }
  SECURITY_ATTRIBUTES inherit = Inheritable();
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &before));

  EXPECT_EQ(RunGrinpack(dir, GetParam().args, console), GetParam().code);

  const std::vector<std::wstring> rows = ScreenRows(console, before.dwCursorPosition.Y);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(0, GetParam().firstRow.size()), GetParam().firstRow)
      << gp::sys::Utf8FromWide(rows[0]);
  EXPECT_EQ(GetConsoleOutputCP(), kConsolePage);
  CloseHandle(console);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleOutput,
    ::testing::Values(ConsoleCase{"InfoOnStandardOutput", std::wstring(L"info ") + kPackage, 0,
                                  std::wstring(L"File:            ") + kPackage},
                      ConsoleCase{
                          "ErrorOnStandardError", std::wstring(L"info ") + kMissing, 1,
                          std::wstring(L"grinpack: Cannot open file \"") + kMissing + L"\"."}),
    [](const auto& info) { return std::string(info.param.label); });

// Into a pipe (a file, another program) nothing is converted: the bytes are UTF-8 whatever the
// console's page.
TEST(PipedOutput, IsUtf8Bytes) {
  const stdfs::path dir = ScratchWithPackage();
  SECURITY_ATTRIBUTES inherit = Inheritable();
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // The example's info is far less than a pipe holds: read once the program has ended.
  EXPECT_EQ(RunGrinpack(dir, std::wstring(L"info ") + kPackage, writeEnd), 0u);
  CloseHandle(writeEnd);
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(readEnd);
  const std::string first = "File:            " + gp::sys::Utf8FromWide(kPackage) + "\r\n";
  EXPECT_EQ(bytes.substr(0, first.size()), first) << bytes;
}

}  // namespace
