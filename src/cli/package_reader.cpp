/*
 * Wraps the package reader and writer for commands, turning damage and save notes into warnings on
 * the error stream. Commands that only read go through OpenPackage, which warns and carries on;
 * those that write over their input go through OpenPackageToChange, which stops at damage before
 * anything is saved. Both report through WarnIfDamaged, which records the damage in the shared
 * context.
 */
#include "cli/package_reader.h"

#include <stdexcept>

#include "cli/command.h"
#include "cli/text_out.h"

namespace gp {

PackageContent OpenPackage(const std::string& fileName, bool readStrip, CliContext& context) {
  PackageReadOptions read;
  read.readStrip = readStrip;
  return OpenPackage(fileName, read, context);
}

PackageContent OpenPackage(const std::string& fileName, PackageReadOptions read,
                           CliContext& context) {
  // Set after the caller's options so that it overrides them; read is a copy, so the caller's own
  // options stay unchanged.
  read.mustExist = true;
  PackageContent package = ReadPackageFile(fileName, read);
  WarnIfDamaged(context, fileName, package.damage);
  return package;
}

void WarnIfDamaged(CliContext& context, const std::string& fileName, const PackageDamage& damage) {
  if (!damage.Any()) return;
  context.sawDamage = true;
  context.err << "grinpack: warning: " << fileName << ": " << damage.Question() << '\n';
  // The details are escaped because control characters in them could otherwise break a line.
  for (const std::string& line : damage.details)
    context.err << "  " << EscapedText(context.codePage, line) << '\n';
}

void RefuseDamaged(CliContext& context, const std::string& fileName, const PackageDamage& damage) {
  WarnIfDamaged(context, fileName, damage);
  // Thrown whatever the damage says, so callers check damage.Any() first, as OpenPackageToChange
  // does.
  throw std::runtime_error(fileName +
                           " was left as it is: writing over a damaged file would lose what it "
                           "still holds (move it away to write there)");
}

PackageWriteOptions CommandWriteOptions(const CliContext& context,
                                        const std::optional<fs::FileStamp>& stamp) {
  PackageWriteOptions write;
  write.unchangedSince = stamp;
  write.inPlace = context.inPlace;
  return write;
}

void SayNotes(CliContext& context, const fs::SaveResult& result) {
  for (const std::string& note : result.Notes())
    context.err << "grinpack: warning: " << note << '\n';
}

PackageContent OpenPackageToChange(const std::string& fileName, CliContext& context) {
  PackageContent package = ReadPackageFile(fileName);
  if (package.damage.Any()) RefuseDamaged(context, fileName, package.damage);
  return package;
}

}  // namespace gp
