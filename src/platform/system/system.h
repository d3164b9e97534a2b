// What the program asks of the operating system beyond files (files.h): text of paths and
// arguments, standard output, error texts, the user's date format and code page, memory advice,
// loading modules. With files.h the one seam between the program and the operating system:
// system_posix.cpp and system_windows.cpp are its only implementations.
//
// Inside the program a file name is a std::string: on Windows UTF-8 (the file API there is wide,
// and an ANSI name cannot hold every name), on POSIX the bytes the system gave.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gp::sys {

// A path for the standard library from one of the program's file names, and back; the two
// round-trip every name, whatever its characters.
std::filesystem::path ToPath(const std::string& fileName);
std::string FromPath(const std::filesystem::path& path);

// The words after the program's name. On Windows they come from the wide command line as UTF-8
// (argv holds them in the ANSI page, with '?' for what it cannot show).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The program's standard output and error, written in UTF-8. On POSIX through the C streams
// stdout and stderr, never std::cout: building any C++ stream builds the C++ locale and its
// facets, memory touched in every run. On Windows through std::cout and
// std::cerr, which the ConsoleOutputScope below hands to a console.
enum class StandardStream { kOutput, kError };
void WriteStandard(StandardStream stream, std::string_view utf8);
// Passes on what the stream holds back; false when anything written to it could not be.
bool FlushStandard(StandardStream stream);
// The next piece of the program's standard input, bytes as they come (UTF-8 from a file or a
// pipe); false at its end or when it cannot be read.
bool ReadStandardInput(std::string& chunk);

// The program writes UTF-8 to its standard output and error (WriteStandard). A Windows console
// shows bytes in its own code page, and the C runtime translates them once more on the way; so
// while this lives, what goes to a console there is handed to it as UTF-16, whatever its page,
// which stays as it was for the programs run in it later. Files and pipes get the bytes as they
// are. Nothing to do on POSIX.
class ConsoleOutputScope {
 public:
  ConsoleOutputScope();
  ~ConsoleOutputScope();
  ConsoleOutputScope(const ConsoleOutputScope&) = delete;
  ConsoleOutputScope& operator=(const ConsoleOutputScope&) = delete;

 private:
  struct Redirect;  // the platform's own
  std::unique_ptr<Redirect> redirect_;
};

// For a program built as a Windows program (no console of its own, so that one started from
// Explorer opens no console window): when its standard output goes nowhere, the console of the
// program that started it (cmd.exe) takes standard output and error, so that text such as
// --help shows there. Output already redirected to a file or pipe stays there. True when standard
// output goes somewhere (always on POSIX, where nothing is done).
bool UseParentConsole();

// The system's text for an error code (errno on POSIX, GetLastError() on Windows), in UTF-8 on
// Windows, without a final full stop or line break.
std::string ErrorText(unsigned long code);

// The ANSI code page the system itself reports (GetACP() on Windows, where 65001 means UTF-8 was
// chosen for non-Unicode programs); 0 where the system has no such setting (POSIX).
int AnsiCodePageSetting();
// The name of the user's locale: "ru-RU" on Windows, the value of LC_ALL, LC_CTYPE or LANG (the
// first one set) on POSIX; empty when there is none.
std::string UserLocaleName();
// Where the two above come from, for help texts.
const char* LocaleSettingDescription();

// A day in the short date format of a locale ("ru-RU" on Windows, "ru_RU.UTF-8" on POSIX; empty:
// the user's own), in UTF-8; empty when the system does not know the locale.
std::string FormatShortDate(int year, int month, int day, const std::string& localeName = {});
// Today's date in the user's short date format, in UTF-8.
std::string TodayShortDate();

// True when the two names are the same name to the file system: on Windows regardless of letter
// case ("T.BAK" is "t.bak"), on POSIX byte for byte.
bool SameFileName(const std::string& a, const std::string& b);

// A hint that the memory at data, about to be filled, is better backed by large pages: a buffer of
// tens of megabytes then costs a few dozen page faults instead of thousands. Only the whole large
// pages inside the block are advised; nothing happens where the system takes no such hint. Given
// for the two buffers a resave fills, the file read and the text written: a resave of 20,000
// records takes 0.047 s of processor time without either, 0.036 s with both (80,000 records:
// 0.187 s against 0.136 s) where transparent huge pages are in madvise mode.
void AdviseLargePages(void* data, std::size_t bytes);
// The smallest buffer worth that hint: below it the faults saved do not pay for the call.
inline constexpr std::size_t kLargePagesWorthBytes = std::size_t{4} << 20;

// The full name of the running program's file; empty when the system does not say.
std::string ExecutablePath();

// The address of symbol in the shared module file, which stays loaded for the rest of the run;
// null when the file cannot be loaded or does not export the symbol. For parts of the program
// that pull in large libraries only some commands need.
void* LoadModuleSymbol(const std::string& moduleFile, const char* symbol);

}  // namespace gp::sys
