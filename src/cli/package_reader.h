#pragma once
// Opening a package file for a command: the one package reader, with its damage report on the
// error stream.

#include <string>

#include "cli/terminal_text.h"
#include "storage/package_file.h"

namespace gp {

struct CliContext;

// Reads an existing package file (never creating a missing one), with the strip when readStrip.
// A file that looks damaged is read all the same, with WarnIfDamaged. Throws the reader's errors.
PackageContent OpenPackage(const std::string& fileName, bool readStrip, CliContext& context);
// Same, read as those options say (an existing file is required whatever they say).
PackageContent OpenPackage(const std::string& fileName, PackageReadOptions read,
                           CliContext& context);

// When damage.Any(): "grinpack: warning: FILE: <question>" and the details, one an indented line,
// on the error stream, and the run is marked to end with exit code 3.
void WarnIfDamaged(CliContext& context, const std::string& fileName, const PackageDamage& damage);

// For a file the command would write over and that looks damaged: nobody can be asked here, and
// it may be all that is left of a package someone wants back. The warning, then a failure that
// says the file was left alone.
[[noreturn]] void RefuseDamaged(CliContext& context, const std::string& fileName,
                                const PackageDamage& damage);

// OpenPackage for a package the command changes and saves over: one that looks damaged fails
// with RefuseDamaged.
PackageContent OpenPackageToChange(const std::string& fileName, CliContext& context);

// How a command saves a package over fileName: not over another program's save made since the
// command started (stamp: fs::StampOf(fileName) then, before anything was read), and in place only
// with --in-place.
PackageWriteOptions CommandWriteOptions(const CliContext& context,
                                        const std::optional<fs::FileStamp>& stamp);

// What the save did beyond saving (fs::SaveResult::Notes), a warning each on the error stream.
void SayNotes(CliContext& context, const fs::SaveResult& result);

}  // namespace gp
