// Errors of the storage layer. what() is the text the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace gp {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that names its file: the message, and the file on its own for callers that need it.
class FileError : public StorageError {
 public:
  FileError(const std::string& message, std::string fileName)
      : StorageError(message), fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

// "Cannot open file \"<name>\". <reason>"
class FileOpenError : public FileError {
 public:
  FileOpenError(const std::string& fileName, const std::string& reason);
};

// "Cannot create file \"<name>\". <reason>" — also raised when writing or replacing the file fails.
class FileCreateError : public FileError {
 public:
  FileCreateError(const std::string& fileName, const std::string& reason);
};

// The file on disk is not the one this program read: another program saved it meanwhile, and
// writing over it would lose that save. "Cannot create file \"<name>\". It was changed by another
// program since it was read; nothing was written".
class FileChangedError : public FileCreateError {
 public:
  explicit FileChangedError(const std::string& fileName);
};

// The folder takes no new file from this user, so the save could only write over the file in
// place, unasked: "Cannot create file \"<name>\". <reason>: its folder takes no new file, and
// writing over the file in place would leave it damaged if the save failed midway".
class FolderNotWritableError : public FileCreateError {
 public:
  FolderNotWritableError(const std::string& fileName, const std::string& reason);
};

// "Not enough memory to read \"<name>\": <what> is too large", where what says which part of the
// file (its text, its image strip of so many images) asked for more memory than there was.
class OutOfMemoryError : public FileError {
 public:
  OutOfMemoryError(const std::string& fileName, const std::string& what);
};

// "List index out of bounds (<index>)": a text without any token.
class ListIndexError : public StorageError {
 public:
  explicit ListIndexError(long index);
};

// A text whose elements nest deeper than kMaxNestingDepth levels (xml_tree.h). No package or
// settings file comes near that; reading further would only build a tree whose text grows with
// the square of its depth. "Elements are nested deeper than 256 levels", and with a file:
// "Cannot read file \"<name>\". Elements are nested deeper than 256 levels".
class NestingTooDeepError : public StorageError {
 public:
  NestingTooDeepError(int limit, const std::string& fileName = {});
};

// "Can't Save no file assigned!"
class NoFileAssignedError : public StorageError {
 public:
  NoFileAssignedError();
};

}  // namespace gp
