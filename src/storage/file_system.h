// The few file operations the storage layer needs: reading a file whole and saving one safely,
// made once for every system from the calls of platform/system/files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gp {
class ChunkedSink;
}  // namespace gp

namespace gp::fs {

// True for an existing file that is not a folder.
bool FileExists(const std::string& fileName);
// Throws gp::FileOpenError ("No such file or directory", or "Is a directory" for a folder) unless
// FileExists. For commands that only read: a data file made on a missing name would create it.
void RequireExistingFile(const std::string& fileName);
// Best effort; true when the file is gone afterwards.
bool RemoveFile(const std::string& fileName);
// Renames from to to; to must not exist (callers delete it first). True on success.
bool RenameFile(const std::string& from, const std::string& to);
// name with the extension of its last path component replaced by ext (appended when it has none).
std::string ChangeFileExt(const std::string& fileName, std::string_view ext);

// Files are read whole, and a package or settings file is at most a few megabytes: a bigger one
// is refused before it is read.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{256} << 20;

// True for an existing regular file: not a folder, device, pipe or socket.
bool IsRegularFile(const std::string& fileName);

// What tells one version of a file from the next without reading it: its size and when it was
// last written. Two versions written within one tick of the file system's clock and of the same
// size look alike.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t writeTime = 0;  // in the file system clock's own ticks
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of an existing regular file, links followed; nothing for anything else.
std::optional<FileStamp> StampOf(const std::string& fileName);

// The whole file. Throws gp::FileOpenError naming the file, also for anything but a regular file
// (opening never waits for a pipe's writer) and for a file over maxBytes, whose size it gives.
std::string ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes = kMaxReadBytes);

// A file's bytes in memory of their own (never null), which is not cleared before the file is
// read into it: for a text read once and kept, as a tree keeps the file it was read from.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};
// ReadWholeFile into such memory, with the same checks and errors.
FileBytes ReadWholeFileBytes(const std::string& fileName, std::uint64_t maxBytes = kMaxReadBytes);

// The file that writing fileName changes: symbolic links followed to their end (a link to a name
// that does not exist yet gives that name), so that a save keeps the link a link.
std::string ResolveLinks(const std::string& fileName);

// Saves bytes as fileName, the way a package is saved:
//  - a symbolic link is followed, and everything below happens beside its target;
//  - an existing file this user may not write is refused, whatever its folder allows;
//  - with backup, the previous file becomes the name with extension ".bak" (an older one goes);
//    a backup that cannot be made stops the save;
//  - the complete new content, flushed to disk, replaces the file in one step, or, in a folder
//    this user may not write, is written over the file in place (no backup can be made there);
//  - left-overs of earlier saves of this file that were killed midway are removed first.
// Throws gp::FileCreateError naming the file written. After a failure the file and its backup are
// as they were, except when a write in place failed (the message then says no backup was made).
void SaveFile(const std::string& fileName, std::string_view bytes, bool backup);

// Puts a file's text into the sink it is given, piece by piece as it makes it.
using TextWriter = std::function<void(ChunkedSink& sink)>;
// The most a save made by a TextWriter holds of its text at any time.
inline constexpr std::size_t kSaveChunkBytes = std::size_t{1} << 20;
// SaveFile for a text that is made while it is saved: it reaches the temporary file in chunks of
// kSaveChunkBytes, so that a text of any size needs no memory of its size. The same steps, errors
// and guarantees; what write throws is passed on, with the file and its backup as they were.
void SaveFile(const std::string& fileName, const TextWriter& write, bool backup);

// A picture file (bitmap, GIF): a new file is written directly; an existing one is replaced by a
// complete copy, as SaveFile does, without flushing to disk (a lost picture can be saved again)
// and without a backup. Throws gp::FileCreateError with the platform's reason.
void WritePictureFile(const std::string& target, std::string_view bytes);

// Test seam: while set, every file write fails (as a full disk does) once this many bytes have
// gone into the file. Not thread-safe; tests only.
void SetWriteFailureAfter(std::optional<std::size_t> bytes);
// Test seam: while set, the step that puts a complete copy in the file's place fails as if the
// rename had been refused.
void SetReplaceFailure(bool fail);
// Test seam: while set, called with the name of each temporary file as soon as it exists, before
// anything is written into it.
void SetTempFileObserver(std::function<void(const std::string&)> observer);

}  // namespace gp::fs
