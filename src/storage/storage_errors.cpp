#include "storage/storage_errors.h"

namespace gp {

FileOpenError::FileOpenError(const std::string& fileName, const std::string& reason)
    : FileError("Cannot open file \"" + fileName + "\". " + reason, fileName) {}

FileCreateError::FileCreateError(const std::string& fileName, const std::string& reason)
    : FileError("Cannot create file \"" + fileName + "\". " + reason, fileName) {}

ListIndexError::ListIndexError(long index)
    : StorageError("List index out of bounds (" + std::to_string(index) + ")") {}

NoFileAssignedError::NoFileAssignedError() : StorageError("Can't Save no file assigned!") {}

}  // namespace gp
