/*
 * Builds the complete message of each storage error in its constructor and hands it to the base
 * class, because a runtime_error's text is fixed once constructed. Errors derived from FileError
 * also pass the bare file name along, so a handler need not parse it out of the message.
 */
#include "storage/storage_errors.h"

namespace gp {

FileOpenError::FileOpenError(const std::string& fileName, const std::string& reason)
    : FileError("Cannot open file \"" + fileName + "\". " + reason, fileName) {}

FileCreateError::FileCreateError(const std::string& fileName, const std::string& reason)
    : FileError("Cannot create file \"" + fileName + "\". " + reason, fileName) {}

// Going through FileCreateError puts its prefix before this sentence and lets handlers for failed
// writes catch this case too.
FileChangedError::FileChangedError(const std::string& fileName)
    : FileCreateError(fileName,
                      "It was changed by another program since it was read; nothing was written") {}

FolderNotWritableError::FolderNotWritableError(const std::string& fileName,
                                               const std::string& reason)
    : FileCreateError(fileName, reason +
                                    ": its folder takes no new file, and writing over the file "
                                    "in place would leave it damaged if the save failed midway") {}

OutOfMemoryError::OutOfMemoryError(const std::string& fileName, const std::string& what)
    : FileError("Not enough memory to read \"" + fileName + "\": " + what + " is too large",
                fileName) {}

ListIndexError::ListIndexError(long index)
    : StorageError("List index out of bounds (" + std::to_string(index) + ")") {}

namespace {
// A function, since the base class needs the finished text before the constructor body runs. The
// tree reader throws without a name; XmlTree::LoadFromFile catches that and throws again with the
// file's name.
std::string NestingMessage(int limit, const std::string& fileName) {
  const std::string reason = "Elements are nested deeper than " + std::to_string(limit) + " levels";
  if (fileName.empty()) return reason;
  return "Cannot read file \"" + fileName + "\". " + reason;
}
}  // namespace

NestingTooDeepError::NestingTooDeepError(int limit, const std::string& fileName)
    : StorageError(NestingMessage(limit, fileName)) {}

NoFileAssignedError::NoFileAssignedError() : StorageError("Can't Save no file assigned!") {}

}  // namespace gp
