#include "storage/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/system/file_state.h"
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
  std::uint64_t tooLarge = 0;  // the size of a text over the limit, which was not written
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

namespace {

FileStamp StampFromState(const sys::FileState& state) {
  return {state.size, state.writeTime, state.device, state.inode, state.changeTime};
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& fileName) {
  sys::FileState state;
  if (sys::StateOf(fileName, true, state) != 0 || state.kind != sys::FileState::Kind::kRegular)
    return std::nullopt;
  return StampFromState(state);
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

// A new temporary file beside target (so that the final rename stays on one file system), with
// model's permissions from its creation on when there is a model; 0 or the error.
unsigned long CreateTempBeside(const std::string& target, const std::string* model,
                               std::string& temp, sys::File& file) {
  const std::string prefix = TempPrefix(target);
  unsigned long error = sys::CodeOf(sys::FileFault::kExists);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp = TempName(prefix, attempt);
    error = sys::File::CreateNew(temp, model, file);
    if (!sys::IsFault(error, sys::FileFault::kExists)) break;
  }
  if (error == 0 && g_tempObserver) g_tempObserver(temp);
  return error;
}

// A complete temporary file beside target. What content's writer throws is passed on once the
// temporary file is gone. A text over maxBytes is counted to its end but not written.
Written TryWriteTempBeside(const std::string& target, const std::string* model,
                           const Content& content, const SaveOptions& options) {
  Written result;
  std::string temp;
  sys::File file;
  unsigned long error = CreateTempBeside(target, model, temp, file);
  if (error != 0) {
    result.reason = SystemReason(error);
    result.folderRefused = sys::IsFault(error, sys::FileFault::kAccessDenied);
    return result;
  }
  std::uint64_t size = 0;
  try {
    error = WriteContent(content, [&](std::string_view bytes, std::size_t offset) {
      size = std::max<std::uint64_t>(size, offset + bytes.size());
      return size > options.maxBytes ? 0 : WriteAll(file, bytes, offset);
    });
  } catch (...) {
    file = sys::File();
    sys::RemoveFile(temp);
    throw;
  }
  error = file.Finish(options.sync, error);
  if (error != 0 || size > options.maxBytes) {
    sys::RemoveFile(temp);
    if (error != 0) result.reason = SystemReason(error);
    if (error == 0) result.tooLarge = size;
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

// What a left-over of a killed save of a file is, by its name's end.
enum class LeftOverKind {
  kTemp,     // PREFIX<pid>-<n>.tmp: the new content, complete or not
  kSecond,   // PREFIX<pid>-<n>.tmp.bak: the file's second name on its way to be the backup (or,
             // from earlier versions, an older backup moved aside)
  kCopying,  // PREFIX<pid>-<n>.tmp.copy: a copy on its way to be the backup, complete or not
};

// The process id in the name of a left-over of a save of a file whose temporary files start with
// prefix, and what kind of left-over it is.
std::optional<unsigned long> LeftOverPid(std::string_view name, std::string_view prefix,
                                         LeftOverKind& kind) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  kind = LeftOverKind::kTemp;
  for (const auto& [suffix, suffixKind] :
       {std::pair{std::string_view(".bak"), LeftOverKind::kSecond},
        std::pair{std::string_view(".copy"), LeftOverKind::kCopying}}) {
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
      name.remove_suffix(suffix.size());
      kind = suffixKind;
      break;
    }
  }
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

// Saves killed midway leave their temporary files for good. Only names of exactly our pattern
// whose process is gone are touched, and only when the temporary names carry the whole name of
// the file, so that they cannot be another file's. A second name left before it became the
// backup goes where no backup is. A temporary file written after the file was (or while there is
// no file) may be the only copy of a newer version: it is kept, and given back to be named to the
// user. Returns the kept ones.
std::vector<std::string> TidyLeftOvers(const std::string& target, const sys::FileState& state) {
  std::vector<std::string> kept;
  const std::string backupName = ChangeFileExt(target, ".bak");
  if (NameOf(target).size() > kTempStemLength) return kept;
  const std::string folder = FolderOf(target);
  const std::string prefix = kTempMark + TempStem(target) + ".";
  const bool exists = state.kind == sys::FileState::Kind::kRegular;
  for (const std::string& name : sys::FolderEntries(folder)) {
    LeftOverKind kind = LeftOverKind::kTemp;
    const auto pid = LeftOverPid(name, prefix, kind);
    if (!pid || *pid == sys::CurrentProcessId() || !sys::ProcessIsGone(*pid)) continue;
    const std::string path = folder + name;
    if (kind == LeftOverKind::kSecond && !sys::SameFileName(backupName, target) &&
        !FileExists(backupName) && RenameFile(path, backupName))
      continue;
    sys::FileState left;
    if (kind == LeftOverKind::kTemp && sys::StateOf(path, false, left) == 0 &&
        (!exists || left.writeTime > state.writeTime)) {
      kept.push_back(path);
      continue;
    }
    RemoveFile(path);
  }
  return kept;
}

// Copies the file from into the new file to, with from's permissions; 0 or the error. to is
// removed again when the copy fails.
unsigned long CopyFileTo(const std::string& from, const std::string& to, sys::File& out,
                         bool sync) {
  sys::File in;
  unsigned long error = sys::File::ForReading(from, in);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (std::size_t got = 1; error == 0 && got > 0;) {
    error = in.Read(buffer.data(), buffer.size(), got);
    if (error == 0) error = WriteAll(out, std::string_view(buffer.data(), got));
  }
  error = out.Finish(sync, error);
  if (error != 0) sys::RemoveFile(to);
  return error;
}

// The previous target becomes its backup without ever leaving its own name: a second name for it
// (or, where the file system has none, a complete copy) takes the older backup's place in one
// rename, so that a failure keeps the older one. Throws (removing temp) when no backup can be
// made: a save without one would leave no previous version.
void MakeBackup(const std::string& target, const std::string& temp) {
  const std::string backupName = ChangeFileExt(target, ".bak");
  // A file named like its own backup keeps no backup rather than deleting itself.
  if (sys::SameFileName(backupName, target)) return;
  std::string second = temp + ".bak";
  unsigned long error = sys::LinkFile(target, second);
  if (error != 0) {
    second = temp + ".copy";
    sys::File copy;
    error = sys::File::CreateNew(second, &target, copy);
    if (error == 0) error = CopyFileTo(target, second, copy, true);
  }
  if (error == 0) error = sys::MoveIntoPlace(second, backupName);
  // An older backup marked read-only is still only a backup: it goes, as a rename over it would
  // take it on POSIX.
  if (sys::IsFault(error, sys::FileFault::kAccessDenied) && RemoveFile(backupName))
    error = sys::RenameFile(second, backupName);
  if (error == 0) return;
  sys::RemoveFile(second);
  sys::RemoveFile(temp);
  throw FileCreateError(target, "The backup \"" + backupName + "\" cannot be made (" +
                                    SystemReason(error) + "); the file was not changed");
}

using Kind = sys::FileState::Kind;

sys::FileState StateForSave(const std::string& target) {
  sys::FileState state;
  if (const unsigned long error = sys::StateOf(target, false, state))
    throw FileCreateError(target, SystemReason(error));
  return state;
}

// Throws FileChangedError when state shows another file than the one options say was read.
void RequireUnchanged(const std::string& target, const sys::FileState& state,
                      const SaveOptions& options) {
  if (options.unchangedSince && state.kind == Kind::kRegular &&
      StampFromState(state) != *options.unchangedSince)
    throw FileChangedError(target);
}

// Refuses, before anything is written, what no save may replace.
void RequireReplaceable(const std::string& target, const sys::FileState& state,
                        const SaveOptions& options) {
  if (state.kind == Kind::kFolder) throw FileCreateError(target, Reason(EISDIR));
  // Reading refuses it in the same words: a device or a pipe is no package, and renaming it
  // away would take it from whoever uses it (as root, from the whole machine).
  if (state.kind == Kind::kOther) throw FileCreateError(target, kNotRegularFile);
  if (state.kind != Kind::kRegular) return;
  // Root may write anything; a file whose permissions let nobody write it stays as it is all the
  // same, as it would for its owner.
  if (!state.writable)
    throw FileCreateError(target, SystemReason(sys::CodeOf(sys::FileFault::kAccessDenied)));
  const std::string refusal = WriteRefusal(target);
  if (!refusal.empty()) throw FileCreateError(target, refusal);
  RequireUnchanged(target, state, options);
}

[[noreturn]] void RefuseTooLargeToSave(const std::string& target, std::uint64_t size,
                                       std::uint64_t maxBytes) {
  throw FileCreateError(target, "It would be " + std::to_string(size) + " bytes, more than the " +
                                    std::to_string(maxBytes) +
                                    " bytes that are read back; nothing was written");
}

// The copy of target that goes where the user can write before target is written in place; the
// copy's name. Throws when it cannot be made: then nothing was written.
std::string CopyBeforeWritingInPlace(const std::string& target, const SaveOptions& options,
                                     const std::string& folderReason) {
  const std::string copyName = InPlaceCopyName(target, options);
  if (copyName.empty())
    throw FileCreateError(target,
                          folderReason + ", and there is no folder to keep a copy of it in");
  std::error_code ec;
  std::filesystem::create_directories(sys::ToPath(copyName).parent_path(), ec);
  std::string temp;
  sys::File copy;
  unsigned long error = CreateTempBeside(copyName, &target, temp, copy);
  if (error == 0) error = CopyFileTo(target, temp, copy, true);
  if (error == 0) {
    error = sys::MoveIntoPlace(temp, copyName);
    if (error != 0) sys::RemoveFile(temp);
  }
  if (error == 0) error = sys::SyncFolder(FolderOf(copyName));
  if (error != 0)
    throw FileCreateError(target, folderReason + ", and its copy \"" + copyName +
                                      "\" cannot be made (" + SystemReason(error) +
                                      "); the file was not changed");
  return copyName;
}

// Both forms of SaveFile.
SaveResult SaveContent(const std::string& fileName, const Content& content,
                       const SaveOptions& options) {
  const std::string target = options.followLinks ? ResolveLinks(fileName) : fileName;
  const sys::FileState state = StateForSave(target);
  RequireReplaceable(target, state, options);
  if (!content.write && content.bytes.size() > options.maxBytes)
    RefuseTooLargeToSave(target, content.bytes.size(), options.maxBytes);
  const bool exists = state.kind == Kind::kRegular;
  SaveResult result;
  if (options.tidy) result.keptLeftOvers = TidyLeftOvers(target, state);

  const Written written = TryWriteTempBeside(target, exists ? &target : nullptr, content, options);
  if (written.tooLarge > 0) RefuseTooLargeToSave(target, written.tooLarge, options.maxBytes);
  if (written.Ok()) {
    {
      // Another save of this file in the same folder waits here until this one is done, and
      // then finds the file changed, when it asks.
      const sys::FolderLock lock(FolderOf(target));
      if (options.unchangedSince) {
        try {
          RequireUnchanged(target, StateForSave(target), options);
        } catch (...) {
          sys::RemoveFile(written.temp);
          throw;
        }
      }
      if (options.backup && exists) MakeBackup(target, written.temp);
      ReplaceWithTempFile(written.temp, target);
    }
    // The rename itself reaches the disk, not only the file it put in place.
    if (options.sync) sys::SyncFolder(FolderOf(target));
    return result;
  }
  if (!written.folderRefused || !exists) throw FileCreateError(target, written.reason);
  if (!options.inPlace) throw FolderNotWritableError(target, written.reason);
  // The folder takes no new file from this user but the file may be written: as its owner would
  // write it in place, once a copy of it is safe elsewhere.
  std::string whole;
  if (content.write) whole = WholeText(*content.write);
  const std::string_view bytes = content.write ? std::string_view(whole) : content.bytes;
  if (bytes.size() > options.maxBytes) RefuseTooLargeToSave(target, bytes.size(), options.maxBytes);
  result.inPlaceCopy = CopyBeforeWritingInPlace(target, options, written.reason);
  const Written inPlace = TryWriteInPlace(target, bytes, options.sync);
  if (inPlace.Ok()) return result;
  throw FileCreateError(target, inPlace.reason + "; the file as it was before is kept in \"" +
                                    result.inPlaceCopy + "\"");
}

SaveOptions WithBackup(bool backup) {
  SaveOptions options;
  options.backup = backup;
  return options;
}

}  // namespace

std::vector<std::string> SaveResult::Notes() const {
  std::vector<std::string> notes;
  for (const std::string& left : keptLeftOvers)
    notes.push_back("A save that did not finish left \"" + left +
                    "\", which may hold a newer version of the file: it was kept.");
  if (!inPlaceCopy.empty())
    notes.push_back("The file was written over in place; a copy of it as it was before is in \"" +
                    inPlaceCopy + "\".");
  return notes;
}

std::string InPlaceCopyName(const std::string& fileName, const SaveOptions& options) {
  std::filesystem::path folder = sys::ToPath(options.copyFolder);
  if (options.copyFolder.empty()) {
    const std::string data = sys::UserDataFolder();
    if (data.empty()) return {};
    folder = sys::ToPath(data) / "in-place-copies";
  }
  return sys::FromPath(folder / sys::ToPath(NameOf(ResolveLinks(fileName))));
}

SaveResult SaveFile(const std::string& fileName, std::string_view bytes,
                    const SaveOptions& options) {
  return SaveContent(fileName, Content{bytes}, options);
}

void SaveFile(const std::string& fileName, std::string_view bytes, bool backup) {
  SaveContent(fileName, Content{bytes}, WithBackup(backup));
}

SaveResult SaveFile(const std::string& fileName, const TextWriter& write,
                    const SaveOptions& options) {
  return SaveContent(fileName, Content{{}, &write}, options);
}

void SaveFile(const std::string& fileName, const TextWriter& write, bool backup) {
  SaveContent(fileName, Content{{}, &write}, WithBackup(backup));
}

void WritePictureFile(const std::string& target, std::string_view bytes) {
  SaveOptions options;
  options.backup = false;
  options.followLinks = false;
  options.sync = false;
  // A folder of hundreds of pictures would be listed once for each of them.
  options.tidy = false;
  SaveContent(target, Content{bytes}, options);
}

}  // namespace gp::fs
