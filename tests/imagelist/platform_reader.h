#pragma once
// The platform's own image-list reader (the common-controls image list, run under Wine from the
// program the suite builds from ../shared/tools/imagelist-oracle), for checking streams we write.

#include <optional>
#include <string>

namespace gp::test {

struct PlatformReaderRun {
  std::optional<std::string> dump;  // what the reader printed (see dump_format.h)
  std::string why;                  // when there is no dump: why not
};

// Runs the platform's reader on stream.
PlatformReaderRun RunPlatformReader(const std::string& stream);

// Reads stream with our reader and with the platform's and expects the same images (within
// what the platform may round: 16-bit channels, blended alpha). Where the platform's reader
// cannot run, a note only, except under CI (CI=true), where every run must compare.
void ExpectPlatformReaderAgrees(const std::string& stream);

}  // namespace gp::test
