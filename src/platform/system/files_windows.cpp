// The file calls on Windows: every name goes to the wide API, in the long form where it needs it,
// since UTF-8 inside the program holds names no ANSI page can.

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/system/files.h"
#include "platform/system/wide_text.h"

namespace gp::sys {

// Gives one code for each fault, although Windows may report a taken name with either of two.
// Compare through IsFault, not with this value.
unsigned long CodeOf(FileFault fault) {
  switch (fault) {
    case FileFault::kExists:
      return ERROR_FILE_EXISTS;
    case FileFault::kAccessDenied:
      return ERROR_ACCESS_DENIED;
    case FileFault::kDiskFull:
      return ERROR_DISK_FULL;
  }
  return ERROR_GEN_FAILURE;
}

bool IsFault(unsigned long code, FileFault fault) {
  // CreateFileW reports a taken name as ERROR_FILE_EXISTS, MoveFileW as ERROR_ALREADY_EXISTS; both
  // mean kExists.
  if (fault == FileFault::kExists) return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
  return code == CodeOf(fault);
}

namespace {

std::wstring W(const std::string& fileName) { return WideFileName(fileName); }

// The handle is kept as an integer so that files.h needs no windows.h. kClosed, -1, has the same
// value as INVALID_HANDLE_VALUE.
HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Native(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// What DeleteFile refuses (a read-only file) POSIX removes: the folder decides, not the file.
bool DeleteAnyFile(const std::wstring& name) {
  if (DeleteFileW(name.c_str())) return true;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // Only the read-only attribute is worth a second try; a missing file or another refusal ends
  // here.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
    return false;
  SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileW(name.c_str())) return true;
  // The file stays after all, so it gets its old attributes back.
  SetFileAttributesW(name.c_str(), attributes);
  return false;
}

// The attributes of model that a file which replaces it shows from its creation on (as the POSIX
// side gives the copy the file's permissions); read-only files are never replaced.
DWORD KeptAttributes(const std::string* model) {
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  // FILE_ATTRIBUTE_NORMAL is valid only alone, so it stands for "nothing to keep" and is never
  // combined with the kept bits.
  if (!model) return FILE_ATTRIBUTE_NORMAL;
  const DWORD attributes = GetFileAttributesW(W(*model).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      !(attributes & kKept))
    return FILE_ATTRIBUTE_NORMAL;
  // Drops everything outside kKept: a model that is hidden and marked for archiving gives a file
  // that is only hidden.
  return attributes & kKept;
}

}  // namespace

bool FileExists(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesW(W(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesW(W(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool RemoveFile(const std::string& fileName) {
  // A file that was not there counts as removed, as ENOENT does on POSIX.
  return DeleteAnyFile(W(fileName)) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

unsigned long RenameFile(const std::string& from, const std::string& to) {
  // MoveFileW itself fails when the target exists, which keeps the rule that to must be a free
  // name.
  return MoveFileW(W(from).c_str(), W(to).c_str()) ? 0 : GetLastError();
}

unsigned long MoveIntoPlace(const std::string& from, const std::string& to) {
  // MoveFileEx refuses a read-only target itself.
  return MoveFileExW(W(from).c_str(), W(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : GetLastError();
}

unsigned long WriteRefusal(const std::string& fileName) {
  const DWORD attributes = GetFileAttributesW(W(fileName).c_str());
  // A missing name or a folder gives 0, because only an existing file can refuse.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  return (attributes & FILE_ATTRIBUTE_READONLY) ? ERROR_ACCESS_DENIED : 0;
}

std::string ResolveLinks(const std::string& fileName) { return fileName; }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  // The pattern is the folder's text with "*" put straight after it, so folder must end in a
  // separator: "sub\" lists "sub\*".
  HANDLE find =
      FindFirstFileW(W((folder.empty() ? std::string(".\\") : folder) + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled entry, so the first name is taken before the next is asked
  // for.
  do {
    names.push_back(Utf8FromWide(entry.cFileName));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessIsGone(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // OpenProcess reports an id that no process has as ERROR_INVALID_PARAMETER. Other errors, such
  // as access denied, may mean that it runs, and give false.
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so its exit
  // code decides. One that ended with the value of STILL_ACTIVE counts as running, which errs on
  // the side of "not gone".
  const bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

void File::Close() {
  // The handle is marked closed as it is taken out, so a second Close does nothing.
  if (IsOpen()) CloseHandle(Handle(std::exchange(handle_, kClosed)));
}

namespace {

// Sets handle only on success; after a failure the caller's File stays closed.
unsigned long Open(const std::string& fileName, DWORD access, DWORD share, DWORD disposition,
                   DWORD attributes, std::intptr_t& handle) {
  HANDLE file =
      CreateFileW(W(fileName).c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  handle = Native(file);
  return 0;
}

}  // namespace

unsigned long File::ForReading(const std::string& fileName, File& file) {
  // Whatever file held is closed before the open, so it ends up closed if the open fails.
  file = File();
  // Sharing for reading only means that the open fails while another handle has the file open for
  // writing, and that nobody can open it for writing until this one is closed.
  return Open(fileName, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
              file.handle_);
}

unsigned long File::CreateNew(const std::string& fileName, const std::string* model, File& file) {
  file = File();
  // Share mode 0 keeps every other open for reading or writing out until the file is closed.
  // CREATE_NEW makes the check for an existing name and the creation one step.
  return Open(fileName, GENERIC_WRITE, 0, CREATE_NEW, KeptAttributes(model), file.handle_);
}

unsigned long File::ForRewriting(const std::string& fileName, std::uint64_t, File& file) {
  file = File();
  // TRUNCATE_EXISTING fails for a missing file and drops the old content at once, so after success
  // the old bytes are gone even if nothing is written.
  return Open(fileName, GENERIC_WRITE, 0, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, file.handle_);
}

unsigned long File::Describe(Description& description) const {
  // Pipes and consoles have no size to ask for; description.size is left as it was. Folders do not
  // get this far, since Open does not pass the flag CreateFileW needs for them.
  if (GetFileType(Handle(handle_)) != FILE_TYPE_DISK) {
    description.kind = Kind::kOther;
    return 0;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(handle_), &size)) return GetLastError();
  description.kind = Kind::kRegular;
  description.size = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

unsigned long File::Read(char* buffer, std::size_t capacity, std::size_t& got) {
  DWORD n = 0;
  // ReadFile counts in 32 bits, so capacity must stay below 4 GiB.
  if (!ReadFile(Handle(handle_), buffer, static_cast<DWORD>(capacity), &n, nullptr))
    return GetLastError();
  got = n;
  return 0;
}

unsigned long File::Write(const char* bytes, std::size_t size, std::size_t& written) {
  // At most a megabyte a call: WriteFile counts in 32 bits.
  const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 20));
  DWORD n = 0;
  if (!WriteFile(Handle(handle_), bytes, chunk, &n, nullptr)) return GetLastError();
  written = n;
  return 0;
}

unsigned long File::Truncate(std::uint64_t size) {
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the current position, so the pointer is moved first and stays at the new
  // end.
  if (!SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(Handle(handle_)))
    return GetLastError();
  return 0;
}

unsigned long File::Finish(bool sync, unsigned long error) {
  // Marked closed before anything can fail, so the destructor does not close the handle again.
  HANDLE file = Handle(std::exchange(handle_, kClosed));
  // After an earlier error the flush is skipped, but the handle is still closed and the earlier
  // error is the one returned.
  if (error == 0 && sync && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  return error;
}

}  // namespace gp::sys
