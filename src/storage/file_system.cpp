#include "storage/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "storage/storage_errors.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gp::fs {

namespace {

std::optional<std::size_t> g_failWriteAfter;
bool g_failReplace = false;

std::string Reason(int error) { return std::strerror(error); }

#ifdef _WIN32
std::string WinReason(DWORD error) {
  char* buffer = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = n ? std::string(buffer, n) : std::string("Error ") + std::to_string(error);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}
#endif

std::string FolderOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string NameOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The start of the target's name, enough to tell whose temporary file it is: with the whole name
// and the suffix, a target whose name is as long as the file system allows would get a temporary
// name it refuses.
std::string TempStem(const std::string& target) { return NameOf(target).substr(0, 64); }

}  // namespace

void SetWriteFailureAfter(std::optional<std::size_t> bytes) { g_failWriteAfter = bytes; }
void SetReplaceFailure(bool fail) { g_failReplace = fail; }

std::string ChangeFileExt(const std::string& fileName, std::string_view ext) {
  const auto slash = fileName.find_last_of("/\\");
  const auto dot = fileName.find_last_of('.');
  std::string base = fileName;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  base.append(ext);
  return base;
}

void RequireExistingFile(const std::string& fileName) {
  if (FileExists(fileName)) return;
  std::error_code ec;
  const bool folder = std::filesystem::is_directory(fileName, ec);
  throw FileOpenError(fileName, Reason(folder ? EISDIR : ENOENT));
}

void WriteWholeFile(const std::string& target, std::string_view bytes) {
  ReplaceWithTempFile(WriteTempFileBeside(target, bytes), target);
}

#ifdef _WIN32

bool FileExists(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& fileName) {
  return DeleteFileA(fileName.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

std::string ReadWholeFile(const std::string& fileName) {
  HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw FileOpenError(fileName, WinReason(GetLastError()));
  std::string text;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      throw FileOpenError(fileName, WinReason(error));
    }
    if (got == 0) break;
    text.append(buffer, got);
  }
  CloseHandle(file);
  return text;
}

std::string WriteTempFileBeside(const std::string& target, std::string_view bytes) {
  const std::string prefix = FolderOf(target) + "~" + TempStem(target) + ".";
  DWORD error = ERROR_FILE_EXISTS;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
      std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 20);
      if (g_failWriteAfter) {
        if (done >= *g_failWriteAfter) {
          ok = false;
          error = ERROR_DISK_FULL;
          break;
        }
        chunk = std::min(chunk, *g_failWriteAfter - done);
      }
      DWORD written = 0;
      if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr)) {
        ok = false;
        error = GetLastError();
      }
      done += written;
    }
    if (ok && !FlushFileBuffers(file)) {
      ok = false;
      error = GetLastError();
    }
    if (!CloseHandle(file) && ok) {
      ok = false;
      error = GetLastError();
    }
    if (ok) return temp;
    DeleteFileA(temp.c_str());
    break;
  }
  throw FileCreateError(target, WinReason(error));
}

void ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  if (g_failReplace) {
    DeleteFileA(temp.c_str());
    throw FileCreateError(target, WinReason(ERROR_ACCESS_DENIED));
  }
  // MoveFileEx with REPLACE_EXISTING replaces the target by the complete temporary file.
  if (!MoveFileExA(temp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileA(temp.c_str());
    throw FileCreateError(target, WinReason(error));
  }
}

#else

bool FileExists(const std::string& fileName) {
  struct stat info;
  return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& fileName) {
  return ::unlink(fileName.c_str()) == 0 || errno == ENOENT;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string ReadWholeFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileOpenError(fileName, Reason(errno));
  std::string text;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FileOpenError(fileName, Reason(EISDIR));
  }
  if (info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw FileOpenError(fileName, Reason(error));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::string WriteTempFileBeside(const std::string& target, std::string_view bytes) {
  // A name of our own in the target's folder, so that the final rename stays on one file system.
  // Opened with the usual creation mode, so the saved file gets the permissions a plain create
  // would have given it.
  const std::string prefix = FolderOf(target) + "." + TempStem(target) + ".";
  int error = EEXIST;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // A file that is replaced keeps its permissions, as it would when written over in place.
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
      ::fchmod(fd, existing.st_mode & 07777);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
      std::size_t chunk = bytes.size() - done;
      if (g_failWriteAfter) {
        if (done >= *g_failWriteAfter) {
          ok = false;
          error = ENOSPC;
          break;
        }
        chunk = std::min(chunk, *g_failWriteAfter - done);
      }
      const ssize_t written = ::write(fd, bytes.data() + done, chunk);
      if (written < 0) {
        if (errno == EINTR) continue;
        ok = false;
        error = errno;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
      ok = false;
      error = errno;
    }
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (ok) return temp;
    ::unlink(temp.c_str());
    break;
  }
  throw FileCreateError(target, Reason(error));
}

void ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  int error = 0;
  struct stat existing;
  if (g_failReplace) {
    error = EACCES;
  } else if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
             ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    // A file this user may not write would have refused being written over in place; the
    // folder's permission to rename must not overrule it.
    error = errno;
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temp.c_str());
    throw FileCreateError(target, Reason(error));
  }
}

#endif

}  // namespace gp::fs
