// The system seam on Windows: the wide API throughout, UTF-8 towards the rest of the program.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/system/system.h"
#include "platform/system/wide_text.h"

namespace gp::sys {

std::filesystem::path ToPath(const std::string& fileName) {
  return std::filesystem::path(WideFromUtf8(fileName));
}

std::string FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> words;
  for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return words;
}

void PrepareConsoleOutput() {
  const auto isConsole = [](DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
  };
  if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) SetConsoleOutputCP(CP_UTF8);
}

std::string ErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      n ? Utf8FromWide(std::wstring_view(buffer, n)) : "Error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
    text.pop_back();
  return text;
}

int AnsiCodePageSetting() { return static_cast<int>(GetACP()); }

std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
  return Utf8FromWide(name);
}

const char* LocaleSettingDescription() { return "from the Windows language settings"; }

// The user's own short date pattern; the C++ locale of MinGW's runtime knows only "C".
std::string FormatShortDate(int year, int month, int day, const std::string& localeName) {
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  const std::wstring locale = WideFromUtf8(localeName);
  wchar_t text[128] = {};
  const int n = GetDateFormatEx(locale.empty() ? LOCALE_NAME_USER_DEFAULT : locale.c_str(),
                                DATE_SHORTDATE, &date, nullptr, text, 128, nullptr);
  return n > 0 ? Utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(n - 1))) : "";
}

std::string TodayShortDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return FormatShortDate(now.wYear, now.wMonth, now.wDay);
}

bool SameFileName(const std::string& a, const std::string& b) {
  const std::wstring wa = WideFromUtf8(a), wb = WideFromUtf8(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

// Large pages need a privilege ordinary users lack: no hint to give.
void AdviseLargePages(void*, std::size_t) {}

std::string ExecutablePath() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  return Utf8FromWide(path);
}

void* LoadModuleSymbol(const std::string& moduleFile, const char* symbol) {
  HMODULE module = LoadLibraryW(WideFromUtf8(moduleFile).c_str());
  return module ? reinterpret_cast<void*>(GetProcAddress(module, symbol)) : nullptr;
}

}  // namespace gp::sys
