// grinpack list PACKAGE: one tab-separated line per record, after a header line.

#include "cli/command.h"
#include "cli/package_reader.h"
#include "cli/text_out.h"

namespace gp {
namespace {

int RunList(const std::vector<std::string>& args, CliContext& context) {
  RequireArgumentCount("list", args, 1);
  // The strip plays no part in the listing: a package whose strip is damaged still lists.
  const auto package = OpenPackage(args[0], false, context);
  context.out << "#\tName\tExpression\tPasteText\tProto\tImageIndex\tGIF bytes\n";
  for (std::size_t i = 0; i < package.records.size(); ++i) {
    const RecordFields f = ReadRecordFields(*package.records[i]);
    context.out << i << '\t' << EscapedText(context.codePage, f.name) << '\t'
                << EscapedText(context.codePage, f.expression) << '\t'
                << EscapedText(context.codePage, f.pasteText) << '\t'
                << EscapedText(context.codePage, f.proto) << '\t' << f.imageIndex << '\t'
                << f.gif.size() << '\n';
  }
  return 0;
}

}  // namespace

extern const CliCommand kListCommand = {
    "list", "PACKAGE", "one line per record, its fields separated by tabs", RunList};

}  // namespace gp
