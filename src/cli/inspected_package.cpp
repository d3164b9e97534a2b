/*
 * Prepares a package for inspection: it is opened without its strip, its nodes are read into
 * records, and those records feed an expression set. For a check the strip is read in a separate
 * step, so that a failure there becomes one more file warning instead of ending the command. The
 * two Take functions pull options out of an argument list in place, leaving the other words in
 * their order.
 */
#include "cli/inspected_package.h"

#include <algorithm>

#include "cli/command.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/package_format.h"

namespace gp {

InspectedPackage OpenForInspection(const std::string& fileName, CliContext& context,
                                   bool forCheck) {
  const CodePage& page = context.codePage;
  InspectedPackage inspected;
  inspected.opened = OpenPackage(fileName, false, context);
  if (forCheck) {
    inspected.facts.fileWarnings = inspect::FileWarnings(inspected.opened.damage);
    TvelXMLNode* images = GetOrAddChild(*inspected.opened.dataBase->Lists(), kImagesElement);
    try {
      ReadImageStrip(inspected.opened.strip, *images);
      // Reached when the strip was read without an exception; after a failure stripCount keeps its
      // initial value and the warning says why.
      inspected.facts.stripCount = inspected.opened.strip.Count();
    } catch (const std::exception& e) {
      inspected.facts.fileWarnings.push_back(std::string("The image strip cannot be read: ") +
                                             e.what());
    }
  }
  const std::vector<const TvelXMLNode*> nodes(inspected.opened.records.begin(),
                                              inspected.opened.records.end());
  inspected.records = inspect::ReadRecords(nodes, forCheck);
  // As on a system whose ANSI page is this one: its letters are word characters.
  inspected.expressions = std::make_unique<inspect::ExpressionSet>(
      WithCodePageLetters(TRegExpr::DefaultWordChars(), page));
  inspected.expressions->Update(inspected.records);
  return inspected;
}

// For the option "--x", the words "--x a pack --x b" give the values a and b and leave "pack". The
// word after the option is taken whatever it is, even another "--x".
std::vector<std::string> TakeOptionValues(std::vector<std::string>& args,
                                          const std::string& option) {
  std::vector<std::string> values;
  for (auto it = args.begin(); it != args.end();) {
    if (*it != option) {
      ++it;
      continue;
    }
    if (it + 1 == args.end()) throw CliUsageError(option + " needs a value");
    values.push_back(*(it + 1));
    it = args.erase(it, it + 2);
  }
  return values;
}

// Removes every occurrence, so a flag given twice counts once and leaves no stray word behind to
// be taken for an argument.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  const auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(std::remove(args.begin(), args.end(), flag), args.end());
  return true;
}

}  // namespace gp
