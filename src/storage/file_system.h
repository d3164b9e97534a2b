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
#include <vector>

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

// What tells one version of a file from the next without reading it: which file it is (a save
// puts a new one in the name's place), its size, when it was last written and when its content
// or state last changed (a copy that keeps the old time, as cp -p, rsync -t and tar make, still
// changes that).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t writeTime = 0;  // in the file system clock's own ticks
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t changeTime = 0;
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

// How SaveFile goes about a save.
struct SaveOptions {
  // The previous file is kept under the name with extension ".bak" (an older one goes).
  bool backup = true;
  // A symbolic link is followed and everything happens beside its target (a package reached
  // through a link stays a link). Without it a link in the name's place is replaced by the file
  // itself and what it points to is never touched: for files written into a folder of someone
  // else's choosing.
  bool followLinks = true;
  // The file as this program read it (StampOf then): when the file on disk is another one now,
  // nothing is written (FileChangedError). A file that is gone meanwhile loses nothing.
  std::optional<FileStamp> unchangedSince;
  // In a folder this user may not create files in, the file can only be written over in place,
  // and a failure midway would leave it damaged. Without this such a save is refused
  // (FolderNotWritableError); with it a copy of the file goes into copyFolder first.
  bool inPlace = false;
  std::string copyFolder;  // empty: the user's data folder
  // The most bytes the file may get: a longer text is refused before the file is touched.
  std::uint64_t maxBytes = UINT64_MAX;
  // Flushed to disk before it takes the name (a picture that is lost can be written again).
  bool sync = true;
  // Left-overs of earlier saves of this file are looked for (a listing of the folder each time).
  bool tidy = true;
};

// What a save did beyond saving, for the user to hear.
struct SaveResult {
  // Temporary files of saves of this file that did not finish and that may hold a newer version
  // than the file: kept, not removed.
  std::vector<std::string> keptLeftOvers;
  // Where the copy of the file went before it was written in place; empty when it was not.
  std::string inPlaceCopy;
  // Both of the above as sentences, one each.
  std::vector<std::string> Notes() const;
};

// Where a save in place of fileName puts its copy first (options.copyFolder or the user's data
// folder, and the file's name); empty when there is no such folder.
std::string InPlaceCopyName(const std::string& fileName, const SaveOptions& options);

// Saves bytes as fileName, the way a package is saved:
//  - anything but a regular file (a device, a pipe) is refused, as reading refuses it;
//  - an existing file this user may not write is refused, whatever its folder allows, and so is
//    one whose permissions let nobody write it, also for root;
//  - with unchangedSince, a file that another program has saved since is refused;
//  - the complete new content, flushed to disk, takes the file's name in one rename, so that the
//    name never goes missing; with backup the previous file first gets the backup's name as a
//    second name (or a copy), which takes the older backup's place in one step;
//  - in a folder this user may not write, only with inPlace (see SaveOptions);
//  - left-overs of earlier saves of this file that were killed midway are removed first, except
//    those that may hold a newer version (SaveResult).
// Throws gp::FileCreateError naming the file written (FileChangedError, FolderNotWritableError).
// After a failure the file and its backup are as they were, except when a write in place failed
// (its copy is then in SaveResult's place, which the message names).
SaveResult SaveFile(const std::string& fileName, std::string_view bytes,
                    const SaveOptions& options);
void SaveFile(const std::string& fileName, std::string_view bytes, bool backup);

// Puts a file's text into the sink it is given, piece by piece as it makes it.
using TextWriter = std::function<void(ChunkedSink& sink)>;
// The most a save made by a TextWriter holds of its text at any time.
inline constexpr std::size_t kSaveChunkBytes = std::size_t{1} << 20;
// SaveFile for a text that is made while it is saved: it reaches the temporary file in chunks of
// kSaveChunkBytes, so that a text of any size needs no memory of its size. The same steps, errors
// and guarantees; what write throws is passed on, with the file and its backup as they were.
SaveResult SaveFile(const std::string& fileName, const TextWriter& write,
                    const SaveOptions& options);
void SaveFile(const std::string& fileName, const TextWriter& write, bool backup);

// A picture file (bitmap, GIF) written into a folder: as SaveFile saves, whole or not at all,
// without a backup or a flush to disk, and a link in its place is replaced, never followed.
// Throws gp::FileCreateError with the platform's reason.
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
