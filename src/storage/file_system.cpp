#include "storage/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "platform/system/system.h"
#include "storage/chunked_sink.h"
#include "storage/storage_errors.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/system/wide_text.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace gp::fs {

namespace {

std::optional<std::size_t> g_failWriteAfter;
bool g_failReplace = false;
std::function<void(const std::string&)> g_tempObserver;

std::string Reason(int error) { return std::strerror(error); }

#ifdef _WIN32
// The system's own text, in UTF-8 like every other text of a message (FormatMessageA would give
// it in the ANSI page).
std::string WinReason(DWORD error) { return sys::ErrorText(error); }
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
constexpr std::size_t kTempStemLength = 64;
std::string TempStem(const std::string& target) {
  return NameOf(target).substr(0, kTempStemLength);
}

// What one attempt to write a file gave.
struct Written {
  std::string temp;            // the complete temporary file, when one was written
  std::string reason;          // the platform's text when the attempt failed, else empty
  bool folderRefused = false;  // the folder does not let this user create a file
  bool existed = false;        // the name was taken (writing a new file only)
  bool Ok() const { return reason.empty(); }
};

// Starts the name of a temporary file, so that folder listings hide it or sort it apart.
#ifdef _WIN32
constexpr char kTempMark = '~';
#else
constexpr char kTempMark = '.';
#endif

// What a save puts in the file: bytes at hand, or a text made while it is written.
struct Content {
  std::string_view bytes;
  const TextWriter* write = nullptr;
};

// Thrown through a text's writer when a chunk could not be written, with the platform's error.
template <class Error>
struct ChunkNotWritten {
  Error error;
};

// Writes content through writeAll(bytes, offset), which puts bytes into the file at offset and
// gives 0 or the platform's error. Returns the first error, or 0.
template <class WriteAll>
auto WriteContent(const Content& content, WriteAll writeAll) {
  using Error = decltype(writeAll(std::string_view(), std::size_t{0}));
  if (!content.write) return writeAll(content.bytes, 0);
  std::size_t offset = 0;
  ChunkedSink sink(kSaveChunkBytes, [&](std::string_view chunk) {
    if (const Error error = writeAll(chunk, offset)) throw ChunkNotWritten<Error>{error};
    offset += chunk.size();
  });
  try {
    (*content.write)(sink);
    sink.Finish();
  } catch (const ChunkNotWritten<Error>& failed) {
    return failed.error;
  }
  return Error{0};
}

// The whole text at once, for the one write that cannot go in chunks (over the file in place).
std::string WholeText(const TextWriter& write) {
  std::string text;
  ChunkedSink sink(kSaveChunkBytes, [&text](std::string_view chunk) { text.append(chunk); });
  write(sink);
  sink.Finish();
  return text;
}

// The platform's side of writing, defined in the platform's section below.
unsigned long CurrentProcessId();
// True only when no process of that id runs; an id that may be in use is never gone.
bool ProcessIsGone(unsigned long pid);
std::vector<std::string> FolderEntries(const std::string& folder);
// The reason an existing file may not be written by this user; empty when it may, or is none.
std::string WriteRefusal(const std::string& fileName);
std::string TryRename(const std::string& from, const std::string& to);
// A complete temporary file beside target, with target's permissions from its creation on. What
// content's writer throws is passed on once the temporary file is gone.
Written TryWriteTempBeside(const std::string& target, const Content& content, bool sync);
// Writes bytes over the existing target.
Written TryWriteInPlace(const std::string& target, std::string_view bytes, bool sync);
// Creates target, which must not exist yet, with bytes; removes it again when writing fails.
Written TryWriteNewFile(const std::string& target, std::string_view bytes);

std::string TempPrefix(const std::string& target) {
  return FolderOf(target) + kTempMark + TempStem(target) + ".";
}

std::string TempName(const std::string& prefix, unsigned attempt) {
  return prefix + std::to_string(CurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
}

// How much of a write the test seam lets through: bytes still to go, capped; 0 means "disk full".
// done counts from the start of the file.
std::size_t AllowedChunk(std::size_t done, std::size_t left) {
  if (!g_failWriteAfter) return left;
  return done >= *g_failWriteAfter ? 0 : std::min(left, *g_failWriteAfter - done);
}

constexpr const char* kNotRegularFile = "Not a regular file";

[[noreturn]] void RefuseTooLarge(const std::string& fileName, std::uint64_t size,
                                 std::uint64_t maxBytes) {
  throw FileOpenError(fileName, "File too large (" + std::to_string(size) + " bytes; at most " +
                                    std::to_string(maxBytes) + " bytes are read)");
}

// Where ReadChunks puts a file: a string, or memory of its own that is not cleared first.
// Resize(keep, capacity) makes room for capacity bytes, keeping the first keep; Take(size) hands
// the first size bytes over.
struct StringBuffer {
  std::string text;
  char* Data() { return text.data(); }
  void Resize(std::size_t, std::size_t capacity) { text.resize(capacity); }
  std::string Take(std::size_t size) {
    text.resize(size);
    return std::move(text);
  }
};

struct BytesBuffer {
  // A file at least this long is read into fresh pages of its own, mapped in at once: the read
  // writes each of them.
  static constexpr std::size_t kFreshPagesBytes = std::size_t{256} << 10;

  std::unique_ptr<char[]> data;
  char* Data() { return data.get(); }
  void Resize(std::size_t keep, std::size_t capacity) {
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    // Every byte of a large file is written by the read straight away: its first touch costs
    // far fewer page faults on large pages.
    if (capacity >= sys::kLargePagesWorthBytes) sys::AdviseLargePages(grown.get(), capacity);
    if (capacity >= kFreshPagesBytes) sys::PrefaultForWriting(grown.get(), capacity);
    if (keep > 0) std::memcpy(grown.get(), data.get(), keep);
    data = std::move(grown);
  }
  FileBytes Take(std::size_t size) {
    if (!data) data = std::make_unique_for_overwrite<char[]>(1);
    return {std::move(data), size};
  }
};

// The file's bytes, read by read(chunk) until it reports 0; a file that grows past the limit
// while it is read is refused as well.
template <class Buffer, class Read>
auto ReadChunks(const std::string& fileName, std::uint64_t sizeHint, std::uint64_t maxBytes,
                Read read) {
  Buffer buffer;
  std::size_t size = 0;
  try {
    // Straight into memory sized for the whole file: a package is tens of megabytes, worth no
    // second copy. Once that is full, reads go through a chunk until the end shows.
    std::size_t capacity = static_cast<std::size_t>(sizeHint);
    if (capacity > 0) buffer.Resize(0, capacity);
    char chunk[65536];
    for (;;) {
      const bool full = size == capacity;
      const std::size_t got =
          full ? read(chunk, sizeof chunk) : read(buffer.Data() + size, capacity - size);
      if (got == 0) break;
      if (size + got > maxBytes) RefuseTooLarge(fileName, size + got, maxBytes);
      if (full) {
        capacity = std::max(size + got, capacity * 2);
        buffer.Resize(size, capacity);
        std::memcpy(buffer.Data() + size, chunk, got);
      }
      size += got;
    }
  } catch (const std::bad_alloc&) {
    throw FileOpenError(fileName,
                        "Not enough memory to read its " + std::to_string(sizeHint) + " bytes");
  }
  return buffer.Take(size);  // a file that shrank while it was read is shorter
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path path = sys::ToPath(fileName);
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return FileStamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

void SetWriteFailureAfter(std::optional<std::size_t> bytes) { g_failWriteAfter = bytes; }
void SetReplaceFailure(bool fail) { g_failReplace = fail; }
void SetTempFileObserver(std::function<void(const std::string&)> observer) {
  g_tempObserver = std::move(observer);
}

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

#ifdef _WIN32

// Every name goes to the wide API: UTF-8 inside the program holds names no ANSI page can, and the
// long form takes names past the old 260-character limit.
namespace {
std::wstring W(const std::string& fileName) { return sys::WideFileName(fileName); }

// What DeleteFile refuses (a read-only file) POSIX removes: the folder decides, not the file.
bool DeleteAnyFile(const std::wstring& name) {
  if (DeleteFileW(name.c_str())) return true;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
    return false;
  SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileW(name.c_str())) return true;
  SetFileAttributesW(name.c_str(), attributes);
  return false;
}
}  // namespace

bool FileExists(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesW(W(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& fileName) {
  return DeleteAnyFile(W(fileName)) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return MoveFileW(W(from).c_str(), W(to).c_str()) != 0;
}

bool IsRegularFile(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

template <class Buffer>
auto ReadWhole(const std::string& fileName, std::uint64_t maxBytes) {
  HANDLE file = CreateFileW(W(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw FileOpenError(fileName, WinReason(GetLastError()));
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{file};
  if (GetFileType(file) != FILE_TYPE_DISK) throw FileOpenError(fileName, kNotRegularFile);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) throw FileOpenError(fileName, WinReason(GetLastError()));
  const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
  if (bytes > maxBytes) RefuseTooLarge(fileName, bytes, maxBytes);
  return ReadChunks<Buffer>(
      fileName, bytes, maxBytes, [&](char* buffer, std::size_t capacity) -> std::size_t {
        DWORD got = 0;
        if (!ReadFile(file, buffer, static_cast<DWORD>(capacity), &got, nullptr))
          throw FileOpenError(fileName, WinReason(GetLastError()));
        return got;
      });
}

namespace {

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessIsGone(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find =
      FindFirstFileW(W((folder.empty() ? std::string(".\\") : folder) + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(sys::Utf8FromWide(entry.cFileName));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

std::string WriteRefusal(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesW(W(fileName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return (attributes & FILE_ATTRIBUTE_READONLY) ? WinReason(ERROR_ACCESS_DENIED) : std::string();
}

std::string TryRename(const std::string& from, const std::string& to) {
  return MoveFileW(W(from).c_str(), W(to).c_str()) ? std::string() : WinReason(GetLastError());
}

// bytes go into the file at offset.
DWORD WriteAll(HANDLE file, std::string_view bytes, std::size_t offset = 0) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk =
        std::min<std::size_t>(AllowedChunk(offset + done, bytes.size() - done), 1 << 20);
    if (chunk == 0) return ERROR_DISK_FULL;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr))
      return GetLastError();
    done += written;
  }
  return 0;
}

DWORD FinishFile(HANDLE file, bool sync, DWORD error) {
  if (error == 0 && sync && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  return error;
}

// The attributes the file that is replaced shows, so that its copy shows them from the start (as
// the POSIX side gives the copy the file's permissions); read-only files are never replaced.
DWORD KeptAttributes(const std::string& target) {
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = GetFileAttributesW(W(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      !(attributes & kKept))
    return FILE_ATTRIBUTE_NORMAL;
  return attributes & kKept;
}

Written TryWriteTempBeside(const std::string& target, const Content& content, bool sync) {
  const std::string prefix = TempPrefix(target);
  const DWORD attributes = KeptAttributes(target);
  Written result;
  DWORD error = ERROR_FILE_EXISTS;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TempName(prefix, attempt);
    HANDLE file =
        CreateFileW(W(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    if (g_tempObserver) g_tempObserver(temp);
    try {
      error = WriteContent(content, [file](std::string_view bytes, std::size_t offset) {
        return WriteAll(file, bytes, offset);
      });
    } catch (...) {
      CloseHandle(file);
      DeleteAnyFile(W(temp));
      throw;
    }
    error = FinishFile(file, sync, error);
    if (error == 0) {
      result.temp = temp;
      return result;
    }
    DeleteAnyFile(W(temp));
    break;
  }
  result.reason = WinReason(error);
  result.folderRefused = error == ERROR_ACCESS_DENIED;
  return result;
}

Written TryWriteInPlace(const std::string& target, std::string_view bytes, bool sync) {
  Written result;
  HANDLE file = CreateFileW(W(target).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error =
      file == INVALID_HANDLE_VALUE ? GetLastError() : FinishFile(file, sync, WriteAll(file, bytes));
  if (error != 0) result.reason = WinReason(error);
  return result;
}

Written TryWriteNewFile(const std::string& target, std::string_view bytes) {
  Written result;
  HANDLE file = CreateFileW(W(target).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result.existed = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    result.reason = WinReason(error);
    return result;
  }
  const DWORD error = FinishFile(file, false, WriteAll(file, bytes));
  if (error != 0) {
    DeleteAnyFile(W(target));
    result.reason = WinReason(error);
  }
  return result;
}

// MoveFileEx with REPLACE_EXISTING replaces the target by the complete temporary file.
void ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  DWORD error = g_failReplace ? ERROR_ACCESS_DENIED : 0;
  if (error == 0 && !MoveFileExW(W(temp).c_str(), W(target).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) {
    DeleteAnyFile(W(temp));
    throw FileCreateError(target, WinReason(error));
  }
}

}  // namespace

std::string ResolveLinks(const std::string& fileName) { return fileName; }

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

bool IsRegularFile(const std::string& fileName) {
  struct stat info;
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class Buffer>
auto ReadWhole(const std::string& fileName, std::uint64_t maxBytes) {
  // Without O_NONBLOCK, opening a pipe waits until someone writes to it: the editor would hang
  // before its window appears when the last package's name now names one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileOpenError(fileName, Reason(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) throw FileOpenError(fileName, Reason(errno));
  if (S_ISDIR(info.st_mode)) throw FileOpenError(fileName, Reason(EISDIR));
  if (!S_ISREG(info.st_mode)) throw FileOpenError(fileName, kNotRegularFile);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) RefuseTooLarge(fileName, size, maxBytes);
  return ReadChunks<Buffer>(fileName, size, maxBytes,
                            [&](char* buffer, std::size_t capacity) -> std::size_t {
                              for (;;) {
                                const ssize_t got = ::read(fd, buffer, capacity);
                                if (got >= 0) return static_cast<std::size_t>(got);
                                if (errno != EINTR) throw FileOpenError(fileName, Reason(errno));
                              }
                            });
}

namespace {

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessIsGone(unsigned long pid) {
  if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::string WriteRefusal(const std::string& fileName) {
  struct stat existing;
  if (::stat(fileName.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return {};
  if (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0) return {};
  return Reason(errno);
}

std::string TryRename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : Reason(errno);
}

// 0, or the error of the first write that failed; bytes go into the file at offset.
int WriteAll(int fd, std::string_view bytes, std::size_t offset = 0) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = AllowedChunk(offset + done, bytes.size() - done);
    if (chunk == 0) return ENOSPC;
    const ssize_t written = ::write(fd, bytes.data() + done, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

int FinishFile(int fd, bool sync, int error) {
  // Some file systems cannot flush a file (EINVAL) and need not (EROFS cannot happen after a
  // write).
  if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// A new file of our own naming in the target's folder (so that the final rename stays on one file
// system), open for writing, or -1 with error set. It is created with the permissions the target
// will have: the existing file's, or those a plain create gives. The umask can only take bits
// away, so the file is never more open than the target while it fills; what the umask took, and
// the owner when root saves another user's file, are put back before the first byte.
int OpenTempBeside(const std::string& target, std::string& temp, int& error) {
  struct stat existing;
  const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replacing ? (existing.st_mode & 0777) : 0666;
  const std::string prefix = TempPrefix(target);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp = TempName(prefix, attempt);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      return -1;
    }
    if (replacing) {
      // Best effort: only root may give a file away, and a user only to a group of theirs.
      if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
          ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      }
      ::fchmod(fd, existing.st_mode & 07777);
    }
    if (g_tempObserver) g_tempObserver(temp);
    return fd;
  }
  error = EEXIST;
  return -1;
}

Written TryWriteTempBeside(const std::string& target, const Content& content, bool sync) {
  Written result;
  std::string temp;
  int error = 0;
  const int fd = OpenTempBeside(target, temp, error);
  if (fd < 0) {
    result.reason = Reason(error);
    result.folderRefused = error == EACCES;
    return result;
  }
  try {
    error = WriteContent(content, [fd](std::string_view bytes, std::size_t offset) {
      return WriteAll(fd, bytes, offset);
    });
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  error = FinishFile(fd, sync, error);
  if (error != 0) {
    ::unlink(temp.c_str());
    result.reason = Reason(error);
    return result;
  }
  result.temp = std::move(temp);
  return result;
}

Written TryWriteInPlace(const std::string& target, std::string_view bytes, bool sync) {
  Written result;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
#ifdef FALLOC_FL_KEEP_SIZE
  // Where the file system can reserve the space first, a full disk says so before the old content
  // is touched.
  if (error == 0 && !bytes.empty() &&
      ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    error = errno;
    ::close(fd);
  }
#endif
  if (error == 0) {
    error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    error = FinishFile(fd, sync, error);
  }
  if (error != 0) result.reason = Reason(error);
  return result;
}

Written TryWriteNewFile(const std::string& target, std::string_view bytes) {
  Written result;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.existed = errno == EEXIST;
    result.reason = Reason(errno);
    return result;
  }
  const int error = FinishFile(fd, false, WriteAll(fd, bytes));
  if (error != 0) {
    ::unlink(target.c_str());
    result.reason = Reason(error);
  }
  return result;
}

void ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  std::string reason = g_failReplace ? Reason(EACCES) : WriteRefusal(target);
  if (reason.empty()) reason = TryRename(temp, target);
  if (!reason.empty()) {
    ::unlink(temp.c_str());
    throw FileCreateError(target, reason);
  }
}

}  // namespace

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

#endif

std::string ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes) {
  return ReadWhole<StringBuffer>(fileName, maxBytes);
}

FileBytes ReadWholeFileBytes(const std::string& fileName, std::uint64_t maxBytes) {
  return ReadWhole<BytesBuffer>(fileName, maxBytes);
}

namespace {

// The process id in the name of a left-over of a save of a file whose temporary files start with
// prefix: PREFIX<pid>-<n>.tmp, or PREFIX<pid>-<n>.tmp.bak for an older backup moved aside.
std::optional<unsigned long> LeftOverPid(std::string_view name, std::string_view prefix,
                                         bool& movedAside) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  movedAside = name.size() > 4 && name.substr(name.size() - 4) == ".bak";
  if (movedAside) name.remove_suffix(4);
  auto digits = [&name] {
    std::size_t n = 0;
    while (n < name.size() && n < 10 && name[n] >= '0' && name[n] <= '9') ++n;
    const std::string_view run = name.substr(0, n);
    name.remove_prefix(n);
    return run;
  };
  const std::string_view pid = digits();
  if (pid.empty() || name.empty() || name.front() != '-') return std::nullopt;
  name.remove_prefix(1);
  if (digits().empty() || name != ".tmp") return std::nullopt;
  return std::stoul(std::string(pid));
}

// Saves killed midway leave their temporary file, and sometimes the older backup moved aside, for
// good. Only names of exactly our pattern whose process is gone are touched, and only when the
// temporary names carry the whole name of the file, so that they cannot be another file's. A
// backup moved aside by a save killed before the new backup was made is the only backup left: it
// goes back in place.
void RemoveLeftOvers(const std::string& target) {
  const std::string backupName = ChangeFileExt(target, ".bak");
  if (NameOf(target).size() > kTempStemLength) return;
  const std::string folder = FolderOf(target);
  const std::string prefix = kTempMark + TempStem(target) + ".";
  for (const std::string& name : FolderEntries(folder)) {
    bool movedAside = false;
    const auto pid = LeftOverPid(name, prefix, movedAside);
    if (!pid || *pid == CurrentProcessId() || !ProcessIsGone(*pid)) continue;
    const std::string path = folder + name;
    if (movedAside && !sys::SameFileName(backupName, target) && !FileExists(backupName) &&
        RenameFile(path, backupName))
      continue;
    RemoveFile(path);
  }
}

// The previous target becomes its backup; an older backup is only moved aside until then, so that
// a failure keeps it. Throws (removing temp) when no backup can be made: a save without one would
// leave no previous version.
void MakeBackup(const std::string& target, const std::string& temp) {
  const std::string backupName = ChangeFileExt(target, ".bak");
  // A file named like its own backup keeps no backup rather than deleting itself.
  if (sys::SameFileName(backupName, target)) return;
  const std::string aside = temp + ".bak";
  const bool movedAside = FileExists(backupName) && RenameFile(backupName, aside);
  const std::string reason = TryRename(target, backupName);
  if (reason.empty()) {
    if (movedAside) RemoveFile(aside);
    return;
  }
  if (movedAside) RenameFile(aside, backupName);
  RemoveFile(temp);
  throw FileCreateError(target, "The backup \"" + backupName + "\" cannot be made (" + reason +
                                    "); the file was not changed");
}

// target with its links already followed; refusal what WriteRefusal(target) gave just before.
void Replace(const std::string& target, const std::string& refusal, const Content& content,
             bool backup, bool sync) {
  // Said before any temporary file is made: the rename would fail only at the end, and for a
  // name that ends in a separator with "Not a directory", of a folder.
  std::error_code ec;
  if (std::filesystem::is_directory(sys::ToPath(target), ec))
    throw FileCreateError(target, Reason(EISDIR));
  if (!refusal.empty()) throw FileCreateError(target, refusal);
  const bool exists = FileExists(target);
  const Written written = TryWriteTempBeside(target, content, sync);
  if (written.Ok()) {
    if (backup && exists) MakeBackup(target, written.temp);
    ReplaceWithTempFile(written.temp, target);
    return;
  }
  if (!written.folderRefused || !exists) throw FileCreateError(target, written.reason);
  // The folder takes no new file from this user but the file may be written: as its owner would
  // write it in place, without the backup and the temporary copy the folder cannot hold.
  const Written inPlace = content.write ? TryWriteInPlace(target, WholeText(*content.write), sync)
                                        : TryWriteInPlace(target, content.bytes, sync);
  if (inPlace.Ok()) return;
  throw FileCreateError(
      target, inPlace.reason + (backup ? "; no backup could be made in a folder that cannot "
                                         "be written"
                                       : ""));
}

// Both forms of SaveFile.
void SaveContent(const std::string& fileName, const Content& content, bool backup) {
  const std::string target = ResolveLinks(fileName);
  const std::string refusal = WriteRefusal(target);
  if (refusal.empty()) RemoveLeftOvers(target);
  Replace(target, refusal, content, backup, true);
}

}  // namespace

void SaveFile(const std::string& fileName, std::string_view bytes, bool backup) {
  SaveContent(fileName, Content{bytes}, backup);
}

void SaveFile(const std::string& fileName, const TextWriter& write, bool backup) {
  SaveContent(fileName, Content{{}, &write}, backup);
}

void WritePictureFile(const std::string& target, std::string_view bytes) {
  // Nothing can be lost where nothing was: the cheapest write does.
  const Written created = TryWriteNewFile(target, bytes);
  if (created.Ok()) return;
  if (!created.existed) throw FileCreateError(target, created.reason);
  const std::string resolved = ResolveLinks(target);
  Replace(resolved, WriteRefusal(resolved), Content{bytes}, false, false);
}

}  // namespace gp::fs
