// The system seam on POSIX: file names and arguments are bytes, passed on as they are.

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "platform/system/system.h"

namespace gp::sys {

std::filesystem::path ToPath(const std::string& fileName) {
  return std::filesystem::path(fileName);
}

std::string FromPath(const std::filesystem::path& path) { return path.native(); }

namespace {

std::FILE* CStream(StandardStream stream) {
  return stream == StandardStream::kOutput ? stdout : stderr;
}

}  // namespace

void WriteStandard(StandardStream stream, std::string_view utf8) {
  if (!utf8.empty()) std::fwrite(utf8.data(), 1, utf8.size(), CStream(stream));
}

bool FlushStandard(StandardStream stream) {
  std::FILE* file = CStream(stream);
  return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool ReadStandardInput(std::string& chunk) {
  chunk.resize(64 * 1024);
  const size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
  chunk.resize(got);
  return got > 0;
}

struct ConsoleOutputScope::Redirect {};
ConsoleOutputScope::ConsoleOutputScope() = default;
ConsoleOutputScope::~ConsoleOutputScope() = default;

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ErrorText(unsigned long code) { return std::strerror(static_cast<int>(code)); }

int AnsiCodePageSetting() { return 0; }

std::string UserLocaleName() {
  // POSIX precedence for the character type: LC_ALL over LC_CTYPE over LANG.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

const char* LocaleSettingDescription() { return "from the locale in LC_ALL, LC_CTYPE or LANG"; }

std::string FormatShortDate(int year, int month, int day, const std::string& localeName) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  std::ostringstream text;
  try {
    text.imbue(std::locale(localeName.c_str()));
  } catch (const std::runtime_error&) {
    // An unknown locale name in the environment: the classic format still gives a date.
    if (!localeName.empty()) return {};
  }
  text << std::put_time(&date, "%x");
  return text.str();
}

std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FormatShortDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

void AdviseLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only whole large pages inside the block, so that nothing beside it is advised.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::string ExecutablePath() {
  // Linux names it here; elsewhere the program looks only where its build put the module.
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool UseParentConsole() { return true; }

void* LoadModuleSymbol(const std::string& moduleFile, const char* symbol) {
  void* module = ::dlopen(moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  return module ? ::dlsym(module, symbol) : nullptr;
}

}  // namespace gp::sys
