// The few file operations the storage layer needs, behind one seam so that the platform-specific
// calls live in one file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The whole file. Throws gp::FileOpenError naming the file.
std::string ReadWholeFile(const std::string& fileName);

// A complete copy of bytes under a temporary name in the folder of target, flushed to disk.
// Throws gp::FileCreateError naming target; nothing is left behind on failure.
std::string WriteTempFileBeside(const std::string& target, std::string_view bytes);
// Replaces target (existing or not) by temp in one step; an existing file that this user may not
// write is refused, as writing over it in place would be. Throws gp::FileCreateError naming
// target; temp is removed on failure.
void ReplaceWithTempFile(const std::string& temp, const std::string& target);

// The two steps above: target holds bytes completely or, on failure, as it was.
void WriteWholeFile(const std::string& target, std::string_view bytes);

// Test seam: while set, every temporary file write fails (as a full disk does) once this many
// bytes have gone into it. Not thread-safe; tests only.
void SetWriteFailureAfter(std::optional<std::size_t> bytes);
// Test seam: while set, ReplaceWithTempFile fails as if the rename had been refused.
void SetReplaceFailure(bool fail);

}  // namespace gp::fs
