/*
 * Reads file state through a handle opened for attributes only, and closes it before the state is
 * filled in. A missing file or path counts as success and leaves kMissing; other failures return
 * the GetLastError() code. The folder flush and the folder lock do nothing here, so callers can
 * use the same steps as on POSIX.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/system/file_state.h"
#include "platform/system/wide_text.h"

namespace gp::sys {

namespace {

std::int64_t Ticks(const FILETIME& time) {
  // The halves are joined as unsigned values: high 1 and low 5 give 4294967301.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

}  // namespace

unsigned long StateOf(const std::string& fileName, bool followLinks, FileState& state) {
  state = {};
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; FILE_FLAG_OPEN_REPARSE_POINT
  // opens the link itself, not its target.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE file = CreateFileW(WideFileName(fileName).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  DWORD error = 0;
  if (!GetFileInformationByHandle(file, &info) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
    error = GetLastError();
  // Asked only after the error has been saved, since this call and CloseHandle may change the last
  // error.
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (error != 0) return error;
  const DWORD attributes = info.dwFileAttributes;
  // The link test comes first, because a link to a folder carries the folder attribute too.
  state.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLinks ? FileState::Kind::kLink
               : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileState::Kind::kFolder
               : type == FILE_TYPE_DISK                  ? FileState::Kind::kRegular
                                                         : FileState::Kind::kOther;
  state.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  state.device = info.dwVolumeSerialNumber;
  state.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  state.writeTime = Ticks(info.ftLastWriteTime);
  // The change time is the reason for the second query: BY_HANDLE_FILE_INFORMATION does not hold
  // it.
  state.changeTime = basic.ChangeTime.QuadPart;
  state.writable = !(attributes & FILE_ATTRIBUTE_READONLY);
  return 0;
}

unsigned long LinkFile(const std::string& existing, const std::string& newName) {
  // CreateHardLinkW takes the new name first, the reverse of this function's order.
  return CreateHardLinkW(WideFileName(newName).c_str(), WideFileName(existing).c_str(), nullptr)
             ? 0
             : GetLastError();
}

// MoveFileEx with MOVEFILE_WRITE_THROUGH has flushed the rename already.
unsigned long SyncFolder(const std::string&) { return 0; }

FolderLock::FolderLock(const std::string&) {}
FolderLock::~FolderLock() = default;

std::string UserDataFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') return {};
  return Utf8FromWide(local) + "\\grinpack-tool";
}

}  // namespace gp::sys
