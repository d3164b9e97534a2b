#pragma once
// A package opened for trying, checking and finding: its records as the analyses read them,
// what the reader found wrong with the file, and the expressions compiled with the page's letters
// as word characters.

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysed_record.h"
#include "analysis/expression_set.h"
#include "analysis/package_check.h"
#include "cli/package_reader.h"

namespace gp {

struct CliContext;

struct AnalysedPackage {
  PackageContent opened;
  std::vector<analysis::Record> records;
  analysis::PackageFacts facts;
  std::unique_ptr<analysis::ExpressionSet> expressions;
};

// `forCheck`: also read the strip and every record's GIF, and take what the reader found damaged
// in the file as the file's warnings. A strip that cannot be read is one of them, not a failure,
// so that the rest of the package is still checked. A damaged file is warned about as every
// command does.
AnalysedPackage OpenForAnalysis(const std::string& fileName, CliContext& context, bool forCheck);

// Takes `option VALUE` out of args; empty when the option is not there. Throws CliUsageError
// when the value is missing.
std::vector<std::string> TakeOptionValues(std::vector<std::string>& args,
                                          const std::string& option);
// Takes a flag out of args; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);

}  // namespace gp
