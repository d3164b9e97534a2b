// The system seam on Windows: the wide API throughout, UTF-8 towards the rest of the program.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <utility>

#include "platform/system/system.h"
#include "platform/system/wide_text.h"

namespace gp::sys {

// The wide text goes to the path as it is, so the standard library never converts it through the
// ANSI code page; FromPath reads the same native wide form back.
std::filesystem::path ToPath(const std::string& fileName) {
  return std::filesystem::path(WideFromUtf8(fileName));
}

std::string FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

// The parameters serve only as the fallback when the system cannot split the command line. Word 0
// is the program's name, so both ways start at 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> words;
  for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
  // The array and its strings are one block, freed once, and only after each word has been copied
  // out as UTF-8.
  LocalFree(wide);
  return words;
}

namespace {

// The length of the longest start of bytes that ends on a whole UTF-8 sequence: a character cut
// in two by a flush waits for its rest.
std::size_t WholeSequences(const char* bytes, std::size_t size) {
  // A sequence has at most four bytes, so the lead byte of an unfinished one lies within the last
  // three. For 'a' E2 82 the second step back meets E2, which needs 3 bytes and has 2, so the
  // result is 1. With AC added, 3 is not more than 3 and all 4 bytes go out.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto c = static_cast<unsigned char>(bytes[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  // Reached for an empty buffer or when the bytes looked at are all continuations, as at the end
  // of a complete four-byte character: nothing is held back.
  return size;
}

// UTF-8 in, UTF-16 to the console through WriteConsoleW: no code page and no C runtime between.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + kSize); }
  // No further bytes can come now, so even a cut sequence is written instead of waiting for its
  // rest.
  ~ConsoleBuffer() override { Write(true); }

 protected:
  int_type overflow(int_type c) override {
    // A successful write leaves at most three bytes in the buffer, so there is room for c. On
    // failure c is not stored, and the end-of-file result tells the stream that the write failed.
    if (!Write(false)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Write(false) ? 0 : -1; }

 private:
  static constexpr std::size_t kSize = 4096;

  // Sends the whole characters and keeps the cut tail for the next call. The buffer is emptied of
  // what was sent even when the console refuses it, so failed text is dropped, not repeated.
  bool Write(bool all) {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = all ? size : WholeSequences(pbase(), size);
    const std::wstring wide = WideFromUtf8(std::string_view(pbase(), whole));
    bool ok = true;
    // The console may take fewer units than offered, so the loop goes on from where it stopped. A
    // call that writes nothing counts as a failure, or the loop would never end.
    for (std::size_t done = 0; ok && done < wide.size();) {
      DWORD written = 0;
      ok = WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &written, nullptr) &&
           written > 0;
      done += written;
    }
    // With 4096 bytes of which 4094 are whole, the last two move to the front and writing resumes
    // at position 2. The ranges can overlap when little precedes the tail, hence memmove; setp
    // resets the write position, so pbump must follow it.
    std::memmove(buffer_, buffer_ + whole, size - whole);
    setp(buffer_, buffer_ + kSize);
    pbump(static_cast<int>(size - whole));
    return ok;
  }

  HANDLE console_;
  char buffer_[kSize];
};

}  // namespace

namespace {

std::ostream& CppStream(StandardStream stream) {
  return stream == StandardStream::kOutput ? std::cout : std::cerr;
}

}  // namespace

void WriteStandard(StandardStream stream, std::string_view utf8) {
  CppStream(stream).write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
}

// A stream's failure state stays set until it is cleared, so an earlier failed write is reported
// here too.
bool FlushStandard(StandardStream stream) { return !CppStream(stream).flush().fail(); }

// The handle's bytes, without the C runtime's translation of line ends.
bool ReadStandardInput(std::string& chunk) {
  chunk.resize(64 * 1024);
  DWORD got = 0;
  // The end of a pipe whose writer has closed it arrives as a failed read, so failure and end of
  // input are treated alike.
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk.data(), static_cast<DWORD>(chunk.size()),
                &got, nullptr))
    got = 0;
  chunk.resize(got);
  return got > 0;
}

// The scope owns the console buffers; the stream buffers in previous are only borrowed, to be put
// back at the end.
struct ConsoleOutputScope::Redirect {
  std::vector<std::unique_ptr<ConsoleBuffer>> buffers;
  std::vector<std::pair<std::ostream*, std::streambuf*>> previous;
};

ConsoleOutputScope::ConsoleOutputScope() : redirect_(std::make_unique<Redirect>()) {
  const std::pair<std::ostream*, DWORD> streams[] = {{&std::cout, STD_OUTPUT_HANDLE},
                                                     {&std::cerr, STD_ERROR_HANDLE}};
  for (const auto& [stream, which] : streams) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // This call succeeds only for a console handle, so a stream that goes to a file or pipe is
    // skipped and keeps its own buffer.
    if (!GetConsoleMode(handle, &mode)) continue;
    // Text still held by the old buffer has to go out before the swap, or it would appear after
    // later text.
    stream->flush();
    redirect_->buffers.push_back(std::make_unique<ConsoleBuffer>(handle));
    redirect_->previous.emplace_back(stream, stream->rdbuf(redirect_->buffers.back().get()));
  }
}

ConsoleOutputScope::~ConsoleOutputScope() {
  // The streams must be off the console buffers before redirect_ is destroyed, which happens after
  // this body. A cut character left by the flush is written by the buffer's destructor. Setting a
  // stream's buffer also clears its error state, so FlushStandard has to be asked about console
  // failures while the scope lives.
  for (const auto& [stream, buffer] : redirect_->previous) {
    stream->flush();
    stream->rdbuf(buffer);
  }
}

std::string ErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With the allocate flag the system stores a pointer to its own block through this argument,
  // hence the cast; the block is released below. Inserts are ignored because no values for them
  // are passed.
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
  // An empty name selects the user's own locale.
  const int n = GetDateFormatEx(locale.empty() ? LOCALE_NAME_USER_DEFAULT : locale.c_str(),
                                DATE_SHORTDATE, &date, nullptr, text, 128, nullptr);
  // The count includes the closing zero: "31.12.2024" gives 11, of which 10 characters are kept.
  // Zero means failure, such as an impossible date, and yields an empty text.
  return n > 0 ? Utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(n - 1))) : "";
}

std::string TodayShortDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return FormatShortDate(now.wYear, now.wMonth, now.wDay);
}

// An ordinal comparison does not depend on the user's language; TRUE asks it to ignore case.
bool SameFileName(const std::string& a, const std::string& b) {
  const std::wstring wa = WideFromUtf8(a), wb = WideFromUtf8(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

// Large pages need a privilege ordinary users lack: no hint to give.
void AdviseLargePages(void*, std::size_t) {}

// Call this before making a ConsoleOutputScope, which looks at the standard handles once, when it
// is built. Attaching fails when the parent has no console, and the result is then false.
bool UseParentConsole() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
    return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  // The C streams were set up before there was a console: they are opened on it afresh.
  if (std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
  return true;
}

std::string ExecutablePath() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A count equal to the buffer size means the name was cut; a partial name is not returned.
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  return Utf8FromWide(path);
}

void* LoadModuleSymbol(const std::string& moduleFile, const char* symbol) {
  // No FreeLibrary follows, since unloading would leave the returned address dangling. Loading the
  // same file again only raises its count.
  HMODULE module = LoadLibraryW(WideFromUtf8(moduleFile).c_str());
  return module ? reinterpret_cast<void*>(GetProcAddress(module, symbol)) : nullptr;
}

}  // namespace gp::sys
