/*
 * Reads file state with stat or lstat and hands errno back as the error code, with a missing name
 * counted as success. Flushing and locking both work on a read-only descriptor of the folder
 * itself. The lock belongs to that descriptor, so a FolderLock keeps it open from constructor to
 * destructor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/file_state.h"

namespace gp::sys {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // 2 seconds and 5 nanoseconds give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

unsigned long StateOf(const std::string& fileName, bool followLinks, FileState& state) {
  // Reset first, so that a missing name, which returns 0 below, leaves kMissing and not the values
  // of an earlier call.
  state = {};
  struct stat info;
  const int got = followLinks ? ::stat(fileName.c_str(), &info) : ::lstat(fileName.c_str(), &info);
  if (got != 0) return errno == ENOENT ? 0 : static_cast<unsigned long>(errno);
  state.kind = S_ISREG(info.st_mode)   ? FileState::Kind::kRegular
               : S_ISDIR(info.st_mode) ? FileState::Kind::kFolder
               : S_ISLNK(info.st_mode) ? FileState::Kind::kLink
                                       : FileState::Kind::kOther;
  state.size = static_cast<std::uint64_t>(info.st_size);
  state.device = static_cast<std::uint64_t>(info.st_dev);
  state.inode = static_cast<std::uint64_t>(info.st_ino);
  state.writeTime = Nanoseconds(info.st_mtim);
  state.changeTime = Nanoseconds(info.st_ctim);
  // Any one of the three write bits is enough: mode 0644 is writable, 0444 is not.
  state.writable = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return 0;
}

unsigned long LinkFile(const std::string& existing, const std::string& newName) {
  return ::link(existing.c_str(), newName.c_str()) == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return static_cast<unsigned long>(errno);
  // Some file systems cannot flush a folder (EINVAL) and need not.
  unsigned long error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : static_cast<unsigned long>(errno);
  ::close(fd);
  return error;
}

// Each lock opens the folder anew, and flock treats separate opens as rivals even within one
// process. Taking a second lock on the same folder while the same thread holds the first would
// wait forever.
FolderLock::FolderLock(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // a folder that cannot be opened takes no rename either
  // Blocks until the lock is free; a signal that interrupts the wait starts it again.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  handle_ = fd;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the lock
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative path is passed over, as it would move the data with the current folder.
  if (data != nullptr && data[0] == '/') return std::string(data) + "/grinpack-tool";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/grinpack-tool";
  return {};
}

}  // namespace gp::sys
