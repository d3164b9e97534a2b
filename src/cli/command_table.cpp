/*
 * Expands the one list in commands.def twice: first into extern declarations, then into the
 * addresses that fill a static table. The order of that list is therefore the order of the table.
 * FindCommand searches the table by exact name and returns null when nothing matches.
 */
#include "cli/command.h"

namespace gp {

#define GP_CLI_COMMAND(name) extern const CliCommand name;
#include "cli/commands.def"
#undef GP_CLI_COMMAND

const std::vector<const CliCommand*>& CommandTable() {
  static const std::vector<const CliCommand*> table = {
#define GP_CLI_COMMAND(name) &name,
#include "cli/commands.def"
#undef GP_CLI_COMMAND
  };
  return table;
}

const CliCommand* FindCommand(std::string_view name) {
  for (const CliCommand* command : CommandTable()) {
    if (command->name == name) return command;
  }
  return nullptr;
}

bool HasOwnOption(const CliCommand& command, std::string_view option) {
  std::string_view rest = command.options;
  // With "--raw --pad" the first pass compares "--raw" and drops six characters, the space
  // included. The last word has no space after it, which ends the loop.
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    if (rest.substr(0, space) == option) return true;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

void RequireArgumentCount(std::string_view command, const std::vector<std::string>& args,
                          std::size_t count) {
  if (args.size() < count) {
    throw CliUsageError("missing arguments for \"" + std::string(command) + "\"");
  }
  if (args.size() > count) {
    throw CliUsageError("too many arguments for \"" + std::string(command) + "\": \"" +
                        args[count] + "\"");
  }
}

}  // namespace gp
