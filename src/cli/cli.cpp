/*
 * Runs one grinpack command from a list of words and turns its outcome into an exit code. The
 * words are first split into global options and the command's own words; then the command is
 * looked up, and help requests are answered without running it. Otherwise the chosen code page is
 * made active for the duration of the run, and the command gets a context with the outputs, the
 * input and that page. Failures arrive as exceptions and end as a message on the error output.
 */
#include "cli/cli.h"

#include <exception>
#include <new>

#include "cli/command.h"
#include "cli/text_out.h"
#include "platform/codepage/code_page.h"
#include "platform/system/system.h"

namespace gp {
namespace {

constexpr std::string_view kProgram = "grinpack";

void PrintHelp(TextOut& out) {
  out << "Usage: " << kProgram << " [--code-page N] COMMAND ARGUMENTS...\n"
      << "Reads and rewrites emoticon packages (.xgp) without the editor.\n\nCommands:\n";
  for (const CliCommand* command : CommandTable()) {
    std::string head = "  " + std::string(command->name) + " " + std::string(command->arguments);
    // Pads short heads so that the summaries line up; a head of 24 characters or more is left
    // whole and pushes its summary to the right.
    if (head.size() < 24) head.resize(24, ' ');
    out << head << "  " << command->summary << '\n';
  }
  out << "\nOptions:\n"
      << "  --code-page N           the ANSI code page of the package's text, one of\n"
      << "                         ";
  for (int n : CodePage::Supported()) out << ' ' << n;
  out << "\n                          (default " << SystemAnsiCodePage() << ", "
      << sys::LocaleSettingDescription() << ")\n"
      << "  --in-place              a package whose folder takes no new file is written over\n"
      << "                          in place, after a copy of it goes to the user's data folder\n"
      << "                          (without it such a save is refused: a failure midway would\n"
      << "                          leave the package damaged)\n"
      << "  -h, --help              this help; COMMAND --help shows the command's usage\n"
      << "  --                      the words after it are arguments, even when they start with "
         "-\n"
      << "\nExit codes:\n"
      << "  " << kExitOk << "  done\n"
      << "  " << kExitFailed << "  the command failed; the message says why\n"
      << "  " << kExitUsage << "  the command line is wrong\n"
      << "  " << kExitDamaged
      << "  done, but a package read looks damaged or not like a package (warning on standard\n"
      << "     error); saving over it keeps only what could be read\n";
}

void PrintUsage(TextOut& out, const CliCommand& command) {
  out << "Usage: " << kProgram << " [--code-page N] " << command.name << ' ' << command.arguments
      << "\n  " << command.summary << '\n';
}

// Switches the active code page for one scope. The destructor puts the earlier page back on a
// normal return and on an exception alike, so in-process callers that run several commands don't
// inherit a page from the one before. Copying is disabled because a second copy would restore the
// page again at its own end.
class ActivePageScope {
 public:
  // The earlier number is stored before the body switches pages; 0 leaves the active page as it
  // is.
  explicit ActivePageScope(int number) : previous_(ActiveCodePage().Number()) {
    if (number != 0) SetActiveCodePage(number);
  }
  ~ActivePageScope() { SetActiveCodePage(previous_); }
  ActivePageScope(const ActivePageScope&) = delete;
  ActivePageScope& operator=(const ActivePageScope&) = delete;

 private:
  int previous_;
};

struct ParsedArgs {
  bool help = false;
  int codePage = 0;  // 0: the active page
  bool inPlace = false;
  std::vector<std::string> words;
};

// Global options may stand before or after the command's name; the remaining words keep their
// order. For example, {"check", "--code-page", "1252", "p.xgp"} gives codePage 1252 and the words
// "check" and "p.xgp".
ParsedArgs Parse(const std::vector<std::string>& args) {
  ParsedArgs parsed;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is a word, since commands can take it to mean standard input. The empty() test
    // must precede arg[0].
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed.words.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      parsed.help = true;
    } else if (arg == "--in-place") {
      parsed.inPlace = true;
    } else if (arg == "--code-page" || arg.rfind("--code-page=", 0) == 0) {
      std::string value;
      if (arg == "--code-page") {
        if (i + 1 >= args.size()) throw CliUsageError("--code-page needs a number");
        // Steps over the value too, so that the loop doesn't take it for a word.
        value = args[++i];
      } else {
        value = arg.substr(std::string_view("--code-page=").size());
      }
      int number = 0;
      // At most six digits, so std::stoi cannot overflow: "1252" passes, while "1234567", "-1" and
      // an empty value are refused.
      bool digits = !value.empty() && value.size() <= 6;
      for (char c : value) digits = digits && c >= '0' && c <= '9';
      if (digits) number = std::stoi(value);
      if (!digits || CodePage::Find(number) == nullptr) {
        throw CliUsageError("unsupported code page \"" + value + "\"");
      }
      // When the option is repeated, the last one wins.
      parsed.codePage = number;
    } else if (!parsed.words.empty() && FindCommand(parsed.words.front()) != nullptr &&
               HasOwnOption(*FindCommand(parsed.words.front()), arg)) {
      // The command's name must already have been seen: "check --skip a p.xgp" is accepted, but
      // "--skip a check p.xgp" is an unknown option. The option's value arrives as an ordinary
      // word.
      parsed.words.push_back(arg);
    } else {
      throw CliUsageError("unknown option \"" + arg + "\"");
    }
  }
  return parsed;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, TextOut& out, TextOut& err, TextIn* in) {
  // Declared outside the try block so that the usage-error handler can tell whether a command was
  // found.
  const CliCommand* command = nullptr;
  try {
    const ParsedArgs parsed = Parse(args);
    if (!parsed.words.empty()) {
      command = FindCommand(parsed.words.front());
      if (command == nullptr && parsed.words.front() != "help") {
        throw CliUsageError("unknown command \"" + parsed.words.front() + "\"");
      }
    }
    if (command == nullptr) {
      // "grinpack help COMMAND" as well as "grinpack help" and "grinpack --help".
      if (parsed.words.size() == 2 && FindCommand(parsed.words[1]) != nullptr) {
        PrintUsage(out, *FindCommand(parsed.words[1]));
        return 0;
      }
      if (parsed.help || !parsed.words.empty()) {
        PrintHelp(out);
        return 0;
      }
      // Nothing was asked for at all, so the help goes to the error output and the call counts as
      // a usage error.
      PrintHelp(err);
      return 2;
    }
    if (parsed.help) {
      PrintUsage(out, *command);
      return 0;
    }
    // The chosen page is the active one while the command runs, so that code below the command
    // (the expression engine's letters, say) sees the same page as the command's own output.
    const ActivePageScope scope(parsed.codePage);
    // Built after the scope above, so ActiveCodePage() is already the chosen page.
    CliContext context{out, err, ActiveCodePage(), false, in, parsed.inPlace};
    const std::vector<std::string> commandArgs(parsed.words.begin() + 1, parsed.words.end());
    const int code = command->run(commandArgs, context);
    out.Flush();
    // Damage changes only a successful result: a command that returned 1 after reading a damaged
    // package still gives 1.
    return code == kExitOk && context.sawDamage ? kExitDamaged : code;
  } catch (const CliUsageError& e) {
    // This handler must stand before the one for std::exception, a base of CliUsageError, or usage
    // errors would end with code 1.
    err << kProgram << ": " << e.what() << '\n';
    // Errors thrown while parsing come before the lookup, so "check --foo" gets the general hint
    // rather than the usage of check.
    if (command != nullptr) {
      PrintUsage(err, *command);
    } else {
      err << "Try '" << kProgram << " --help'.\n";
    }
    return 2;
  } catch (const std::bad_alloc&) {
    // Reading a file names the file when it runs out of memory; this is for everything else.
    err << kProgram << ": Not enough memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace gp
