/*
 * Turns a package file into what the analyses work on, and takes options out of a command's
 * argument list. Opening runs in a fixed order: the package is read, a check also gathers file
 * warnings and the strip, then the records are read and the expression set is filled from them.
 * The option helpers edit the caller's vector in place, so what remains afterwards is the
 * positional arguments.
 */
#include "cli/analysed_package.h"

#include <algorithm>

#include "cli/command.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/package_format.h"

namespace gp {

AnalysedPackage OpenForAnalysis(const std::string& fileName, CliContext& context, bool forCheck) {
  const CodePage& page = context.codePage;
  AnalysedPackage analysed;
  analysed.opened = OpenPackage(fileName, false, context);
  if (forCheck) {
    // This assignment replaces the whole list, so it has to come before the strip's warning is
    // appended.
    analysed.facts.fileWarnings = analysis::FileWarnings(analysed.opened.damage);
    XmlNode* images = GetOrAddChild(*analysed.opened.dataBase->Lists(), kImagesElement);
    try {
      ReadImageStrip(analysed.opened.strip, *images);
      // Reached only when the strip was read; after an exception stripCount keeps its initial
      // value.
      analysed.facts.stripCount = analysed.opened.strip.Count();
    } catch (const std::exception& e) {
      analysed.facts.fileWarnings.push_back(std::string("The image strip cannot be read: ") +
                                            e.what());
    }
  }
  const std::vector<const XmlNode*> nodes(analysed.opened.records.begin(),
                                          analysed.opened.records.end());
  analysed.records = analysis::ReadRecords(nodes, forCheck);
  // As on a system whose ANSI page is this one: its letters are word characters.
  analysed.expressions = std::make_unique<analysis::ExpressionSet>(
      WithCodePageLetters(RegExpr::DefaultWordChars(), page));
  analysed.expressions->Update(analysed.records);
  return analysed;
}

// The option may be repeated, and values keep their order: from {"--skip", "a", "P", "--skip",
// "b"} it returns {"a", "b"} and leaves {"P"}.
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
    // Erasing invalidates the iterator, so the loop goes on from the one returned, which is
    // already past the value.
    it = args.erase(it, it + 2);
  }
  return values;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  const auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(std::remove(args.begin(), args.end(), flag), args.end());
  return true;
}

}  // namespace gp
