// The file calls on POSIX: names are bytes, passed on as they are.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/system/files.h"

namespace gp::sys {

unsigned long CodeOf(FileFault fault) {
  switch (fault) {
    case FileFault::kExists:
      return EEXIST;
    case FileFault::kAccessDenied:
      return EACCES;
    case FileFault::kDiskFull:
      return ENOSPC;
  }
  return EIO;
}

bool IsFault(unsigned long code, FileFault fault) { return code == CodeOf(fault); }

namespace {

unsigned long Errno() { return static_cast<unsigned long>(errno); }

std::string FolderOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool FileExists(const std::string& fileName) {
  struct stat info;
  return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& fileName) {
  struct stat info;
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(const std::string& fileName) {
  return ::unlink(fileName.c_str()) == 0 || errno == ENOENT;
}

unsigned long RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
}

unsigned long MoveIntoPlace(const std::string& from, const std::string& to) {
  // rename() would replace a file this user may not write whenever its folder allows.
  if (const unsigned long refusal = WriteRefusal(to)) return refusal;
  return RenameFile(from, to);
}

unsigned long WriteRefusal(const std::string& fileName) {
  struct stat existing;
  if (::stat(fileName.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return 0;
  if (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  return Errno();
}

std::string ResolveLinks(const std::string& fileName) {
  std::string path = fileName;
  // As many links as the system itself follows; a longer chain is left to fail as it would.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return path;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessIsGone(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void File::Close() {
  if (IsOpen()) ::close(Fd(std::exchange(handle_, kClosed)));
}

unsigned long File::ForReading(const std::string& fileName, File& file) {
  // Without O_NONBLOCK, opening a pipe waits until someone writes to it: the editor would hang
  // before its window appears when the last package's name now names one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Errno();
  file = File();
  file.handle_ = fd;
  return 0;
}

unsigned long File::CreateNew(const std::string& fileName, const std::string* model, File& file) {
  // Created with the permissions the model has, or those a plain create gives. The umask can only
  // take bits away, so the file is never more open than the model while it fills; what the umask
  // took, and the owner when root writes another user's file, are put back before the first byte.
  struct stat existing;
  const bool copying = model && ::stat(model->c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = copying ? (existing.st_mode & 0777) : 0666;
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return Errno();
  if (copying) {
    // Best effort: only root may give a file away, and a user only to a group of theirs.
    if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    }
    ::fchmod(fd, existing.st_mode & 07777);
  }
  file = File();
  file.handle_ = fd;
  return 0;
}

unsigned long File::ForRewriting(const std::string& fileName, std::uint64_t size, File& file) {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Errno();
  file = File();
  file.handle_ = fd;
#ifdef FALLOC_FL_KEEP_SIZE
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    const unsigned long error = Errno();
    file.Close();
    return error;
  }
#else
  (void)size;
#endif
  return 0;
}

unsigned long File::Describe(Description& description) const {
  struct stat info;
  if (::fstat(Fd(handle_), &info) != 0) return Errno();
  description.kind = S_ISDIR(info.st_mode)   ? Kind::kFolder
                     : S_ISREG(info.st_mode) ? Kind::kRegular
                                             : Kind::kOther;
  description.size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

unsigned long File::Read(char* buffer, std::size_t capacity, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(Fd(handle_), buffer, capacity);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return Errno();
  }
}

unsigned long File::Write(const char* bytes, std::size_t size, std::size_t& written) {
  for (;;) {
    const ssize_t n = ::write(Fd(handle_), bytes, size);
    if (n >= 0) {
      written = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return Errno();
  }
}

unsigned long File::Truncate(std::uint64_t size) {
  return ::ftruncate(Fd(handle_), static_cast<off_t>(size)) == 0 ? 0 : Errno();
}

unsigned long File::Finish(bool sync, unsigned long error) {
  const int fd = Fd(std::exchange(handle_, kClosed));
  // Some file systems cannot flush a file (EINVAL) and need not (EROFS cannot happen after a
  // write).
  if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = Errno();
  if (::close(fd) != 0 && error == 0) error = Errno();
  return error;
}

}  // namespace gp::sys
