// The file calls of the operating system that the storage layer builds its reading and safe
// saving on, each as the system makes it: files_posix.cpp and files_windows.cpp are their only
// implementations. File names are the program's (see system.h); on Windows every one goes to the
// wide API in the form that takes names past the old 260-character limit.
//
// A call that can fail gives 0 or the system's error code (errno on POSIX, GetLastError() on
// Windows), whose text is ErrorText(code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gp::sys {

// The errors the program tells apart, in the system's codes.
enum class FileFault {
  kExists,        // the name is taken
  kAccessDenied,  // this user may not
  kDiskFull,      // no space left
};
unsigned long CodeOf(FileFault fault);
bool IsFault(unsigned long code, FileFault fault);

// True for an existing file that is not a folder.
bool FileExists(const std::string& fileName);
// True for an existing regular file: not a folder, device, pipe or socket.
bool IsRegularFile(const std::string& fileName);
// Removes a file, also one marked read-only on Windows (as on POSIX, its folder decides). True
// when the file is gone afterwards.
bool RemoveFile(const std::string& fileName);
// Renames from to to, which must not exist.
unsigned long RenameFile(const std::string& from, const std::string& to);
// Puts from in the place of the existing file to in one step. Refused for a file to that this
// user may not write, whatever its folder allows: the same as WriteRefusal(to).
unsigned long MoveIntoPlace(const std::string& from, const std::string& to);
// Why this user may not write the existing regular file fileName; 0 when they may, or it is none.
unsigned long WriteRefusal(const std::string& fileName);
// The file a name leads to: symbolic links followed to their end (a link to a name that does not
// exist yet gives that name). Windows: the name itself.
std::string ResolveLinks(const std::string& fileName);
// The names in folder ("" is the current folder), "." and ".." among them; none when it cannot
// be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Whether this user may create files in folder, found by creating a file there under a name of
// its own and removing it again: nothing less tells on Windows, where a folder's attributes and
// access checks say yes to Program Files, which only an administrator may write. False also for
// a folder that does not exist and for a name that is no folder.
bool FolderTakesNewFiles(const std::string& folder);

// The running process's id.
unsigned long CurrentProcessId();
// True only when no process of that id runs; an id that may be in use is never gone.
bool ProcessIsGone(unsigned long pid);

// An open file, closed when it goes.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // How a file is opened or comes into being. Each gives 0 or the error, with file open on
  // success.
  // For reading, shared with other readers. Opening never waits: a pipe without a writer opens.
  static unsigned long ForReading(const std::string& fileName, File& file);
  // A new file, which must not exist yet, for writing. With a model (an existing regular file),
  // it has the model's permissions and owner on POSIX (as far as this user may give them), its
  // hidden, system and not-indexed attributes on Windows, from its creation on; without one, what
  // a plain create gives.
  static unsigned long CreateNew(const std::string& fileName, const std::string* model, File& file);
  // The existing file for writing over its content from the start, size bytes of it: where the
  // file system can reserve them first, a full disk is told before anything is written. Windows
  // empties the file as it opens it; on POSIX it keeps its old length until Truncate.
  static unsigned long ForRewriting(const std::string& fileName, std::uint64_t size, File& file);

  bool IsOpen() const { return handle_ != kClosed; }

  enum class Kind { kRegular, kFolder, kOther };
  struct Description {
    Kind kind = Kind::kOther;
    std::uint64_t size = 0;  // of a regular file
  };
  // What kind of file it is and, for a regular file, its size.
  unsigned long Describe(Description& description) const;

  // Up to capacity bytes into buffer; got is 0 at the end of the file.
  unsigned long Read(char* buffer, std::size_t capacity, std::size_t& got);
  // Some of size bytes from bytes, at least one; written says how many.
  unsigned long Write(const char* bytes, std::size_t size, std::size_t& written);
  // Cuts the file after size bytes.
  unsigned long Truncate(std::uint64_t size);
  // Closes the file, flushed to disk first when sync; error, when it is not 0, or the first error
  // of doing so.
  unsigned long Finish(bool sync, unsigned long error);

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // a file descriptor, or a HANDLE
  void Close();
};

}  // namespace gp::sys
