// What a package file holds that this program never writes, put as the user is told it. The
// reader is lenient and opens such a file all the same; the user decides whether to go on, since
// saving over a damaged file keeps only what could be read.
#pragma once

#include <optional>
#include <string>
#include <vector>

class XmlDataFile;

namespace gp {

inline constexpr char kNotAPackageQuestion[] = "This file does not look like a package";
inline constexpr char kDamagedPackageQuestion[] = "This package looks damaged";

struct PackageDamage {
  // None of dataroot, lists and settings stood at the top: the file is something else.
  bool notAPackage = false;
  // The image strip could not be read at all: the package was read without its images.
  bool stripUnreadable = false;
  // One sentence for each finding (code-page bytes: element names come from the file).
  std::vector<std::string> details;

  bool Any() const { return !details.empty(); }
  // kNotAPackageQuestion or kDamagedPackageQuestion.
  const char* Question() const;
  // The details, one a line ("\n" between them).
  std::string DetailText() const;
};

// Looks at a data file read from a package file: the top-level elements it lacked, a NUL byte,
// elements left unclosed at the end, an images value that does not decode. A caller that has
// decoded the images already says how that went in imagesDecode, which spares a second pass over
// the package's largest value.
PackageDamage FindPackageDamage(const XmlDataFile& dataBase,
                                std::optional<bool> imagesDecode = std::nullopt);

}  // namespace gp
