// The file calls made of the others, the same on every system.

#include "platform/system/files.h"

#include <string>
#include <utility>

namespace gp::sys {

File::~File() { Close(); }

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Closes the file held so far before taking over the other's handle, which would otherwise
    // leak.
    Close();
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

bool FolderTakesNewFiles(const std::string& folder) {
  if (folder.empty()) return false;
  const char last = folder.back();
  // For folder "out" and process 42 the first name is "out/.write-test-42-0.tmp".
  const std::string prefix = folder + (last == '/' || last == '\\' ? "" : "/") + ".write-test-" +
                             std::to_string(CurrentProcessId()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string probe = prefix + std::to_string(attempt) + ".tmp";
    File file;
    const unsigned long error = File::CreateNew(probe, nullptr, file);
    // Only a taken name is worth another try; any other error is the answer.
    if (IsFault(error, FileFault::kExists)) continue;
    if (error != 0) return false;
    // Closed before removal, since Windows would not delete it while this handle shares nothing.
    file.Finish(false, 0);
    RemoveFile(probe);
    return true;
  }
  return false;
}

}  // namespace gp::sys
