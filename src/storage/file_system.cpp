#include "storage/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/system.h"
#include "storage/chunked_sink.h"
#include "storage/storage_errors.h"

namespace gp::fs {

namespace {

std::optional<std::size_t> g_failWriteAfter;
bool g_failReplace = false;
std::function<void(const std::string&)> g_tempObserver;

// The C library's text for an errno code: for the cases found here rather than by a system call
// (a folder, a missing file), in the same words on every system.
std::string Reason(int error) { return std::strerror(error); }

// The system's text for one of its error codes, in UTF-8 like every other text of a message.
std::string SystemReason(unsigned long code) { return sys::ErrorText(code); }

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

std::string TempPrefix(const std::string& target) {
  return FolderOf(target) + kTempMark + TempStem(target) + ".";
}

std::string TempName(const std::string& prefix, unsigned attempt) {
  return prefix + std::to_string(sys::CurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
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

// A tree's file goes here: not clearing memory that the read overwrites at once makes a resave of
// 20,000 records take 0.036 s of processor time instead of 0.044 s, one of 80,000 records 0.136 s
// instead of 0.166 s (25 paired runs).
struct BytesBuffer {
  std::unique_ptr<char[]> data;
  char* Data() { return data.get(); }
  void Resize(std::size_t keep, std::size_t capacity) {
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    // Every byte of a large file is written by the read straight away: its first touch costs
    // far fewer page faults on large pages (a resave of 20,000 records takes 0.035 s of
    // processor time with the advice, 0.039 s without; 80,000 records 0.126 s against 0.146 s).
    if (capacity >= sys::kLargePagesWorthBytes) sys::AdviseLargePages(grown.get(), capacity);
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

bool FileExists(const std::string& fileName) { return sys::FileExists(fileName); }

bool RemoveFile(const std::string& fileName) { return sys::RemoveFile(fileName); }

bool RenameFile(const std::string& from, const std::string& to) {
  return sys::RenameFile(from, to) == 0;
}

bool IsRegularFile(const std::string& fileName) { return sys::IsRegularFile(fileName); }

std::string ResolveLinks(const std::string& fileName) { return sys::ResolveLinks(fileName); }

namespace {

template <class Buffer>
auto ReadWhole(const std::string& fileName, std::uint64_t maxBytes) {
  sys::File file;
  if (const unsigned long error = sys::File::ForReading(fileName, file))
    throw FileOpenError(fileName, SystemReason(error));
  sys::File::Description info;
  if (const unsigned long error = file.Describe(info))
    throw FileOpenError(fileName, SystemReason(error));
  if (info.kind == sys::File::Kind::kFolder) throw FileOpenError(fileName, Reason(EISDIR));
  if (info.kind != sys::File::Kind::kRegular) throw FileOpenError(fileName, kNotRegularFile);
  if (info.size > maxBytes) RefuseTooLarge(fileName, info.size, maxBytes);
  return ReadChunks<Buffer>(fileName, info.size, maxBytes,
                            [&](char* buffer, std::size_t capacity) -> std::size_t {
                              std::size_t got = 0;
                              if (const unsigned long error = file.Read(buffer, capacity, got))
                                throw FileOpenError(fileName, SystemReason(error));
                              return got;
                            });
}

// The reason an existing file may not be written by this user; empty when it may, or is none.
std::string WriteRefusal(const std::string& fileName) {
  const unsigned long error = sys::WriteRefusal(fileName);
  return error == 0 ? std::string() : SystemReason(error);
}

std::string TryRename(const std::string& from, const std::string& to) {
  const unsigned long error = sys::RenameFile(from, to);
  return error == 0 ? std::string() : SystemReason(error);
}

// 0, or the error of the first write that failed; bytes go into the file at offset.
unsigned long WriteAll(sys::File& file, std::string_view bytes, std::size_t offset = 0) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t chunk = AllowedChunk(offset + done, bytes.size() - done);
    if (chunk == 0) return sys::CodeOf(sys::FileFault::kDiskFull);
    std::size_t written = 0;
    if (const unsigned long error = file.Write(bytes.data() + done, chunk, written)) return error;
    done += written;
  }
  return 0;
}

// A complete temporary file beside target, with target's permissions from its creation on. What
// content's writer throws is passed on once the temporary file is gone.
Written TryWriteTempBeside(const std::string& target, const Content& content, bool sync) {
  Written result;
  const std::string prefix = TempPrefix(target);
  std::string temp;
  sys::File file;
  unsigned long error = sys::CodeOf(sys::FileFault::kExists);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp = TempName(prefix, attempt);
    error = sys::File::CreateNew(temp, &target, file);
    if (!sys::IsFault(error, sys::FileFault::kExists)) break;
  }
  if (error != 0) {
    result.reason = SystemReason(error);
    result.folderRefused = sys::IsFault(error, sys::FileFault::kAccessDenied);
    return result;
  }
  if (g_tempObserver) g_tempObserver(temp);
  try {
    error = WriteContent(content, [&file](std::string_view bytes, std::size_t offset) {
      return WriteAll(file, bytes, offset);
    });
  } catch (...) {
    file = sys::File();
    sys::RemoveFile(temp);
    throw;
  }
  error = file.Finish(sync, error);
  if (error != 0) {
    sys::RemoveFile(temp);
    result.reason = SystemReason(error);
    return result;
  }
  result.temp = std::move(temp);
  return result;
}

// Writes bytes over the existing target.
Written TryWriteInPlace(const std::string& target, std::string_view bytes, bool sync) {
  Written result;
  sys::File file;
  unsigned long error = sys::File::ForRewriting(target, bytes.size(), file);
  if (error == 0) {
    error = WriteAll(file, bytes);
    if (error == 0) error = file.Truncate(bytes.size());
    error = file.Finish(sync, error);
  }
  if (error != 0) result.reason = SystemReason(error);
  return result;
}

// Creates target, which must not exist yet, with bytes; removes it again when writing fails.
Written TryWriteNewFile(const std::string& target, std::string_view bytes) {
  Written result;
  sys::File file;
  if (const unsigned long error = sys::File::CreateNew(target, nullptr, file)) {
    result.existed = sys::IsFault(error, sys::FileFault::kExists);
    result.reason = SystemReason(error);
    return result;
  }
  const unsigned long error = file.Finish(false, WriteAll(file, bytes));
  if (error != 0) {
    sys::RemoveFile(target);
    result.reason = SystemReason(error);
  }
  return result;
}

// Puts the complete temporary file in target's place in one step.
void ReplaceWithTempFile(const std::string& temp, const std::string& target) {
  const unsigned long error =
      g_failReplace ? sys::CodeOf(sys::FileFault::kAccessDenied) : sys::MoveIntoPlace(temp, target);
  if (error != 0) {
    sys::RemoveFile(temp);
    throw FileCreateError(target, SystemReason(error));
  }
}

}  // namespace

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
  for (const std::string& name : sys::FolderEntries(folder)) {
    bool movedAside = false;
    const auto pid = LeftOverPid(name, prefix, movedAside);
    if (!pid || *pid == sys::CurrentProcessId() || !sys::ProcessIsGone(*pid)) continue;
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
