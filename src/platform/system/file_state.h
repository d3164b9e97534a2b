// What the safe save asks of the system beyond files.h: what a name stands for now, without
// opening it; a second name for a file; a folder's flush; a lock that puts the last steps of
// saves in one folder one after the other; and the folder where a user's own data goes.
// file_state_posix.cpp and file_state_windows.cpp are their only implementations.
#pragma once

#include <cstdint>
#include <string>

namespace gp::sys {

struct FileState {
  enum class Kind { kMissing, kRegular, kFolder, kLink, kOther };
  Kind kind = Kind::kMissing;
  std::uint64_t size = 0;
  // Which file it is: the device and inode on POSIX, the volume and file index on Windows.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // When its content, and when its content or its state (permissions, links, times set by a
  // copy that keeps the old time), last changed, in the system's own ticks.
  std::int64_t writeTime = 0;
  std::int64_t changeTime = 0;
  // The permission bits (or the read-only attribute) let someone write it. Root is not asked:
  // a file nobody may write is read-only for root too.
  bool writable = false;
};

// What fileName stands for, links followed unless followLinks is false (a link is then kLink).
// A missing name gives kMissing and 0; any other failure the system's error.
unsigned long StateOf(const std::string& fileName, bool followLinks, FileState& state);

// Gives the existing file a second name, which must not exist yet. Fails where the file system
// has no hard links.
unsigned long LinkFile(const std::string& existing, const std::string& newName);

// Flushes a folder's entries to disk, so that a rename in it survives a crash ("" is the current
// folder). Nothing to do where the system flushes them itself.
unsigned long SyncFolder(const std::string& folder);

// While it lives, no other FolderLock on the same folder does, in any process (advisory; nothing
// on Windows, where MoveFileEx replaces a file under a lock of its own).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::intptr_t handle_ = -1;
};

// The folder for this program's data of this user (XDG_DATA_HOME or ~/.local/share, %LOCALAPPDATA%
// on Windows, then "grinpack-tool"); empty when the system names none. Not made here.
std::string UserDataFolder();

}  // namespace gp::sys
