#pragma once
// What one grinpack command is, and what it gets to run. A new command is one source file that
// defines a CliCommand, plus one line in commands.def and one in CMakeLists.txt.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

class CodePage;
class TextIn;
class TextOut;

struct CliContext {
  TextOut& out;
  TextOut& err;
  // Converts package text (code-page bytes) for the terminal, and terminal text into the page.
  const CodePage& codePage;
  // A package the command read looked damaged (the warning is on err): the run ends with
  // kExitDamaged unless it failed.
  bool sawDamage = false;
  // Standard input, for the commands that read it; null when there is none.
  TextIn* in = nullptr;
  // --in-place: a package in a folder that takes no new file may be written over in place (after
  // a copy of it goes to the user's data folder).
  bool inPlace = false;
};

// The exit codes, as --help lists them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDamaged = 3;

struct CliCommand {
  std::string_view name;
  std::string_view arguments;  // for the usage line, e.g. "PACKAGE DIR"
  std::string_view summary;    // one line for --help
  // args: the words after the command's name, global options removed. Returns the exit code;
  // failures are exceptions (CliUsageError for bad arguments) whose what() is shown to the user.
  int (*run)(const std::vector<std::string>& args, CliContext& context);
  // Options of this command alone, space-separated (e.g. "--raw"): passed to run() among args,
  // where they stand, instead of being rejected as unknown global options.
  std::string_view options = {};
};

// True when `option` is one of the command's own options.
bool HasOwnOption(const CliCommand& command, std::string_view option);

// Bad arguments: reported with the command's usage line, exit code 2.
class CliUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws CliUsageError unless args holds exactly `count` words.
void RequireArgumentCount(std::string_view command, const std::vector<std::string>& args,
                          std::size_t count);

// Every command, in the order --help lists them.
const std::vector<const CliCommand*>& CommandTable();
const CliCommand* FindCommand(std::string_view name);

}  // namespace gp
