// The layer over a Windows host: DOS paths turned into Windows paths (a
// mapped drive or the real one; the file system finds names whatever their
// case), the handle primitives on HANDLEs, sharing modes as CreateFile's share
// flags, region locks with LockFileEx, access tests by the read-only
// attribute, rename and replace with MoveFileEx, directory checks, local time
// and the own executable (and the programs beside it), and the record of each
// failure's cause for the hint on standard error. DOS paths are code page 437
// bytes; Windows gets them as UTF-16.
#include "frame/dos.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "frame/console.h"
#include "frame/dos_host.h"
#include "frame/hint.h"
#include "frame/selfcheck.h"

namespace frame {

std::wstring WideOfUtf8(const std::string& utf8) {
  if (utf8.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8OfWide(const std::wstring& wide) {
  if (wide.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string ErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : L"";
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' || wide.back() == L'.')) {
    wide.pop_back();
  }
  if (wide.empty()) wide = L"error " + std::to_wstring(error);
  return Utf8OfWide(wide);
}

namespace {

// The self-check's seal in this program's own file: a read-only section of
// its own, zero until the build seals the file. Nothing reads it in memory:
// the check reads the file.
struct PeSeal {
  char marker[sizeof kPeSealMarker];
  unsigned char sum[kSealSize];
};
[[gnu::used, gnu::section(".kvseal")]] const PeSeal kPeSeal = {"KARVELO", {}};

constexpr int kLockRetries = 10;  // further tries after a conflicting lock
constexpr DWORD kLockWhole = MAXDWORD;  // both halves of a lock length "to the end"

HANDLE Handle(HostHandle handle) { return reinterpret_cast<HANDLE>(handle); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Sets errno from the last Windows error, for the callers that tell a missing
// file from a refused one.
void SetErrnoFromWindows() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    default: errno = EACCES; break;
  }
}

// Appends the UTF-16 form of code page 437 bytes, separators as backslashes.
void AppendDosText(const char* text, std::wstring* out) {
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p == '/' ? '\\' : *p;
    out->push_back(static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(c))));
  }
}

// The Windows path of a DOS path: the root of a mapped drive as given, or the
// real drive, then the rest; a path without a drive as given. Names keep the
// case they are written in: the file system finds them whatever their case,
// and a new file gets the name as written.
void WidePath(const char* given_path, std::wstring* wide) {
  wide->clear();
  std::string resolved = DosResolvedPath(given_path);
  const char* dos_path = resolved.c_str();
  char letter = dos_path[0] >= 'a' && dos_path[0] <= 'z' ? static_cast<char>(dos_path[0] - 'a' + 'A')
                                                          : dos_path[0];
  if (!(letter >= 'A' && letter <= 'Z' && dos_path[1] == ':')) {
    AppendDosText(dos_path, wide);
    return;
  }
  std::string root = DriveRoot(letter);
  if (root.empty()) {
    wide->push_back(static_cast<wchar_t>(letter));
    wide->push_back(L':');
    AppendDosText(dos_path + 2, wide);
    return;
  }
  *wide = WideOfUtf8(root);
  while (!wide->empty() && (wide->back() == L'\\' || wide->back() == L'/')) wide->pop_back();
  const char* rest = dos_path + 2;
  while (IsSeparator(*rest)) ++rest;
  // "C:X" is relative to the root, like "C:\X"; a root "X:" or "\" keeps its backslash.
  bool bare_drive = wide->size() == 2 && (*wide)[1] == L':';
  if (*rest != '\0' || wide->empty() || bare_drive) wide->push_back(L'\\');
  AppendDosText(rest, wide);
}

int FailureKindOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME: return kFailMissing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return kFailDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kFailHeld;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return kFailExists;
    default: return kFailOther;
  }
}

// Records the failure of a call on the path with the Windows error; the
// last error stays what it was.
void NoteError(const char* dos_path, DWORD error) {
  std::wstring wide;
  WidePath(dos_path, &wide);
  NoteFailure(dos_path, Utf8OfWide(wide), ErrorText(error), FailureKindOf(error));
  SetLastError(error);
}

// True when g_confine_paths holds the path to the mapped drives and it leads
// out of them (the refusal is recorded).
bool Refused(const char* dos_path) {
  if (!g_confine_paths || ConfinePath(dos_path) == 0) return false;
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

// The full form of a Windows path, upper case, "" when it has none.
std::wstring FullUpper(const std::wstring& wide) {
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return L"";
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  for (wchar_t& c : full) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return full;
}

DWORD AccessFor(int mode, bool truncate) {
  switch (mode) {
    case kRead: return GENERIC_READ;
    case kWrite: return GENERIC_WRITE;
    case kReadWrite: return GENERIC_READ | GENERIC_WRITE;
    // Appending data only: every write lands at the end, also when another
    // process appends at the same time. Emptying the file needs write access.
    case kAppend: return FILE_APPEND_DATA | SYNCHRONIZE | (truncate ? GENERIC_WRITE : 0);
    default: return 0;
  }
}

DWORD ShareFor(int share) {
  switch (share) {
    case kShareExclusive: return 0;
    case kShareDenyWrite: return FILE_SHARE_READ;
    case kShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatibility mode
  }
}

DWORD DispositionFor(int flags, bool truncate) {
  if (flags & kCreateExclusive) return CREATE_NEW;
  if (flags & kCreate) return truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
  return truncate ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

// A rename that never replaces: without MOVEFILE_REPLACE_EXISTING an existing
// target stays, without MOVEFILE_COPY_ALLOWED another volume is refused, and
// the new name is on the disk once the call returns.
constexpr DWORD kRenameNew = MOVEFILE_WRITE_THROUGH;

// A rename's answer: 0, kRenameOtherDrive for another volume, else -1.
int RenameResult(BOOL moved, const char* from, const char* to) {
  if (moved) return 0;
  DWORD error = GetLastError();
  SetErrnoFromWindows();
  if (error == ERROR_NOT_SAME_DEVICE) return kRenameOtherDrive;
  bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  NoteError(exists ? to : from, error);
  return -1;
}

int Move(const char* from, const char* to, DWORD flags) {
  ForgetFailure();
  if (Refused(from) || Refused(to)) {
    errno = EACCES;
    return -1;
  }
  std::wstring wide_from, wide_to;
  WidePath(from, &wide_from);
  WidePath(to, &wide_to);
  // A link is never moved: the board would serve what it points to.
  DWORD attributes = GetFileAttributesW(wide_from.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    NoteFailure(from, Utf8OfWide(wide_from), "", kFailLink);
    errno = ELOOP;
    return -1;
  }
  return RenameResult(MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags), from, to);
}

// The directory that holds a Windows path.
std::wstring DirectoryOf(const std::wstring& wide) {
  std::size_t cut = wide.find_last_of(L"\\");
  std::wstring dir = cut == std::wstring::npos ? L"." : cut == 0 ? L"\\" : wide.substr(0, cut);
  if (dir.size() == 2 && dir[1] == L':') dir += L'\\';
  return dir;
}

// Why the directory that holds a Windows path is not there: 0 when it is.
DWORD DirectoryError(const std::wstring& wide) {
  DWORD attributes = GetFileAttributesW(DirectoryOf(wide).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
}

// The serial number of the volume that holds the directory of a DOS path.
// Returns false when the directory cannot be opened.
bool VolumeOfDirectory(const char* dos_path, DWORD* serial) {
  std::wstring wide;
  WidePath(dos_path, &wide);
  HANDLE dir = CreateFileW(DirectoryOf(wide).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(dir, &info) != 0;
  CloseHandle(dir);
  if (known) *serial = info.dwVolumeSerialNumber;
  return known;
}

int LockRegion(DosFile& file, DWORD flags, long offset, long length) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  DWORD low = length == 0 ? kLockWhole : static_cast<DWORD>(static_cast<unsigned long long>(length) & 0xFFFFFFFFu);
  DWORD high = length == 0 ? kLockWhole : static_cast<DWORD>(static_cast<unsigned long long>(length) >> 32);
  return LockFileEx(Handle(file.handle), flags, 0, low, high, &at) ? 0 : -1;
}

// The Windows path of this executable, "" when the system cannot tell.
std::wstring ModulePath() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0) return L"";
    if (n < wide.size()) {
      wide.resize(n);
      return wide;
    }
    wide.resize(wide.size() * 2);
  }
}

// Own path for the self-check: the long name when code page 437 can spell
// it, else the short name.
bool Cp437Spells(const std::wstring& wide, std::string* out) {
  out->clear();
  for (wchar_t w : wide) {
    int byte = -1;
    for (int b = 0; b < 256 && byte < 0; ++b) {
      if (Cp437ToUnicode(static_cast<unsigned char>(b)) == static_cast<char32_t>(w)) byte = b;
    }
    if (byte <= 0) return false;
    out->push_back(static_cast<char>(byte));
  }
  return true;
}

}  // namespace

long HostRead(HostHandle handle, char* data, std::size_t n) {
  DWORD want = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(Handle(handle), data, want, &got, nullptr)) {
    // A pipe whose writer has gone is at its end, as on POSIX.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(got);
}

bool HostWriteAll(HostHandle handle, const char* data, std::size_t n) {
  while (n > 0) {
    DWORD want = n > MAXDWORD ? MAXDWORD : static_cast<DWORD>(n);
    DWORD done = 0;
    if (!WriteFile(Handle(handle), data, want, &done, nullptr) || done == 0) {
      HostRecordError();
      SetErrnoFromWindows();
      return false;
    }
    data += done;
    n -= done;
  }
  return true;
}

long HostSeek(HostHandle handle, long offset, int whence) {
  DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
  LARGE_INTEGER distance, now;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(Handle(handle), distance, &now, method)) return -1;
  return static_cast<long>(now.QuadPart);
}

int HostTruncate(HostHandle handle, long length) {
  LARGE_INTEGER zero = {}, position, cut;
  cut.QuadPart = length;
  if (!SetFilePointerEx(Handle(handle), zero, &position, FILE_CURRENT)) return -1;
  bool done = SetFilePointerEx(Handle(handle), cut, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(handle));
  SetFilePointerEx(Handle(handle), position, nullptr, FILE_BEGIN);
  return done ? 0 : -1;
}

int HostClose(HostHandle handle) { return CloseHandle(Handle(handle)) ? 0 : -1; }

bool HostLocalTime(std::int64_t time, std::tm* local) {
  _tzset();
  // The 64-bit form: a 32-bit build's time_t ends in 2038.
  __time64_t t = time;
  return _localtime64_s(local, &t) == 0;
}

int HostLeadsInside(const char* dos_path, std::string* where) {
  std::wstring wide;
  WidePath(dos_path, &wide);
  std::wstring full = FullUpper(wide);
  *where = Utf8OfWide(full);
  if (full.empty()) return kCannotTell;
  // Names only: a junction or a link that a host account made is not
  // followed here (the DOS side cannot make one).
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = DriveRoot(letter);
    if (root.empty()) continue;
    std::wstring full_root = FullUpper(WideOfUtf8(root));
    if (full_root.empty()) continue;
    if (full.compare(0, full_root.size(), full_root) == 0 &&
        (full.size() == full_root.size() || full[full_root.size()] == L'\\' || full_root.back() == L'\\')) {
      return kLeadsInside;
    }
  }
  return kLeadsOut;
}

std::string HostEnvironment(const char* name) {
  std::wstring wide_name = WideOfUtf8(name);
  const wchar_t* value = _wgetenv(wide_name.c_str());
  return value != nullptr ? Utf8OfWide(value) : "";
}

bool HostRealDrive(char letter) {
  char root[] = "X:\\";
  root[0] = letter;
  UINT type = GetDriveTypeA(root);
  return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

bool HostPath(const char* dos_path, std::string* host_path) {
  std::wstring wide;
  WidePath(dos_path, &wide);
  // Names that differ only in the case of their letters are one file here:
  // the answer is in the form the file system compares.
  for (wchar_t& c : wide) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  *host_path = Utf8OfWide(wide);
  return true;
}

int DosOpen(const char* dos_path, int mode, int flags, int share, DosFile* file) {
  *file = DosFile();
  ForgetFailure();
  if (Refused(dos_path)) {
    errno = EACCES;
    return -1;
  }
  bool truncate = (flags & kTruncate) && mode != kRead;
  DWORD access = AccessFor(mode, truncate);
  if (access == 0) {
    NoteError(dos_path, ERROR_INVALID_PARAMETER);
    errno = EINVAL;
    return -1;
  }
  std::wstring wide;
  WidePath(dos_path, &wide);
  // The share flags are the sharing mode: an open that conflicts with another
  // handle fails, before it could cut the file, and is tried again by the
  // rule of g_held_retry.
  int retries = (flags & kNoWait) ? 0 : g_held_retry.retries;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int tries = 0;; ++tries) {
    h = CreateFileW(wide.c_str(), access, ShareFor(share), nullptr, DispositionFor(flags, truncate),
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || tries >= retries) {
      SetErrnoFromWindows();
      NoteError(dos_path, error);
      return -1;
    }
    if (tries == 0) ReportHeldFile(dos_path);
    Sleep(static_cast<DWORD>(g_held_retry.pause_ms));
  }
  // Only a file on a disk opens: a device name (CON, NUL) or a pipe named as
  // a file list is an error. A directory does not open without backup
  // semantics.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    NoteError(dos_path, ERROR_BAD_FILE_TYPE);
    errno = EISDIR;
    return -1;
  }
  AdoptHandle(reinterpret_cast<HostHandle>(h), mode, flags, file);
  file->dos_path = dos_path;
  return 0;
}

long DosLength(DosFile& file) {
  LARGE_INTEGER size;
  if (!file.IsOpen()) return -1;
  if (!GetFileSizeEx(Handle(file.handle), &size)) {
    NoteHostError(file.dos_path.c_str());
    return -1;
  }
  return static_cast<long>(size.QuadPart);
}

int DosKeepAttributes(DosFile& from, DosFile& to) { return from.IsOpen() && to.IsOpen() ? 0 : -1; }

int DosSync(DosFile& file) {
  if (!file.IsOpen()) return -1;
  if (FlushFileBuffers(Handle(file.handle))) return 0;
  NoteHostError(file.dos_path.c_str());
  return -1;
}

int DosLock(DosFile& file, long offset, long length) {
  if (!file.IsOpen() || offset < 0 || length < 0) return -1;
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (file.mode == kRead ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  for (int tries = 0;; ++tries) {
    if (LockRegion(file, flags, offset, length) == 0) return 0;
    DWORD error = GetLastError();
    if ((error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) || tries == kLockRetries) return -1;
    Sleep(1000);
  }
}

int DosLockWait(DosFile& file) {
  if (!file.IsOpen()) return -1;
  return LockRegion(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 0);
}

bool DosLockHeld(const char* dos_path) {
  DosFile file;
  if (DosOpen(dos_path, kRead, kBinary | kNoWait, kShareCompat, &file) != 0) return false;
  // Windows has no query for a lock: a shared lock of the whole file, tried
  // once and let go at once, is refused exactly while another handle holds a
  // write lock there (the transaction lock is one). A karvelo that asks for
  // its lock in that instant waits for it, as it waits for any holder.
  if (LockRegion(file, LOCKFILE_FAIL_IMMEDIATELY, 0, 0) == 0) {
    OVERLAPPED at = {};
    UnlockFileEx(Handle(file.handle), 0, kLockWhole, kLockWhole, &at);
    return false;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION;
}

bool DosShareHeld(const char* dos_path, int mode, int share) {
  DWORD access = AccessFor(mode, false);
  if (access == 0) return false;
  std::wstring wide;
  WidePath(dos_path, &wide);
  // No query tells a holder's share flags: the open itself, once and without
  // waiting, and the handle let go at once.
  HANDLE h = CreateFileW(wide.c_str(), access, ShareFor(share), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

int DosListDir(const char* dos_path, std::vector<std::string>* names) {
  names->clear();
  ForgetFailure();
  if (Refused(dos_path)) return -1;
  std::wstring wide;
  WidePath(dos_path, &wide);
  if (wide.empty()) wide = L".";
  if (wide.back() != L'\\' && wide.back() != L':') wide += L'\\';
  wide += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return 0;
    NoteError(dos_path, error);
    return -1;
  }
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A name that code page 437 cannot spell is listed by its short name,
    // which is how a DOS program sees it.
    std::string name;
    if (Cp437Spells(found.cFileName, &name) ||
        (found.cAlternateFileName[0] != L'\0' && Cp437Spells(found.cAlternateFileName, &name))) {
      names->push_back(name);
    }
  } while (FindNextFileW(search, &found));
  DWORD error = GetLastError();
  FindClose(search);
  std::sort(names->begin(), names->end());
  if (error == ERROR_NO_MORE_FILES) return 0;
  NoteError(dos_path, error);
  return -1;
}

namespace {

// The access test itself. Returns 0, or the Windows error that refuses it.
DWORD AccessError(const std::wstring& wide, int what) {
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (what == kMayOpenToWrite && attributes == INVALID_FILE_ATTRIBUTES) {
    // A missing file is created by the open: its directory must exist.
    DWORD dir = GetFileAttributesW(DirectoryOf(wide).c_str());
    if (dir == INVALID_FILE_ATTRIBUTES) return GetLastError();
    return (dir & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  switch (what) {
    case kExists:
    case kMayRead: return 0;
    case kMayReadWrite:
      // A link is never taken for the file itself.
      if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ERROR_CANT_ACCESS_FILE;
      [[fallthrough]];
    case kMayOpenToWrite:
      // The read-only attribute, and a directory is no file to rewrite. An
      // open for writing honours the attribute for every user on Windows.
      return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0 ? 0 : ERROR_ACCESS_DENIED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

int DosAccess(const char* dos_path, int what) {
  ForgetFailure();
  if (Refused(dos_path)) return -1;
  std::wstring wide;
  WidePath(dos_path, &wide);
  DWORD error = AccessError(wide, what);
  if (error == 0) return 0;
  if (what == kMayReadWrite && error == ERROR_CANT_ACCESS_FILE) {
    NoteFailure(dos_path, Utf8OfWide(wide), "", kFailLink);  // a link, refused as such
    SetLastError(error);
  } else {
    NoteError(dos_path, error);
  }
  return -1;
}

int DosFileTime(const char* dos_path, std::uint32_t* time) {
  std::wstring wide;
  WidePath(dos_path, &wide);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return -1;
  ULARGE_INTEGER t;
  t.LowPart = data.ftLastWriteTime.dwLowDateTime;
  t.HighPart = data.ftLastWriteTime.dwHighDateTime;
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  constexpr std::uint64_t kEpochSeconds = 11644473600;  // from 1601 to 1970
  *time = static_cast<std::uint32_t>(t.QuadPart / kTicksPerSecond - kEpochSeconds);
  return 0;
}

int DosRename(const char* from, const char* to) { return Move(from, to, kRenameNew); }

int HostRenameNew(const std::string& from, const std::string& to) {
  if (MoveFileExW(WideOfUtf8(from).c_str(), WideOfUtf8(to).c_str(), kRenameNew)) return 0;
  HostRecordError();
  SetErrnoFromWindows();
  return GetLastError() == ERROR_NOT_SAME_DEVICE ? kRenameOtherDrive : -1;
}

int DosReplace(const char* from, const char* to) {
  return Move(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool DosSameFileSystem(const char* a, const char* b) {
  DWORD serial_a = 0, serial_b = 0;
  return VolumeOfDirectory(a, &serial_a) && VolumeOfDirectory(b, &serial_b) && serial_a == serial_b;
}

int DosLink(const char* from, const char* to) {
  ForgetFailure();
  if (Refused(from) || Refused(to)) {
    errno = EACCES;
    return -1;
  }
  std::wstring wide_from, wide_to;
  WidePath(from, &wide_from);
  WidePath(to, &wide_to);
  if (CreateHardLinkW(wide_to.c_str(), wide_from.c_str(), nullptr)) return 0;
  SetErrnoFromWindows();
  DWORD error = GetLastError();
  NoteError(error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? to : from, error);
  return -1;
}

int DosProveDirectory(const char* dos_path, bool may_name) {
  ForgetFailure();
  if (!may_name) return DosAccess(dos_path, kMayOpenToWrite);
  std::wstring wide;
  WidePath(dos_path, &wide);
  // Deleted when closed: opening it so asks for the right to delete as well.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromWindows();
    NoteError(dos_path, GetLastError());
    return -1;
  }
  CloseHandle(h);
  return 0;
}

bool DosOtherOwner(const char*, std::string*) { return false; }

int DosProveMovable(const char* dos_path) {
  ForgetFailure();
  std::wstring wide;
  WidePath(dos_path, &wide);
  // An open for deletion that shares everything fails exactly while another
  // handle does not share deletion, which is what stops a rename.
  for (int tries = 0;; ++tries) {
    HANDLE h = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return 0;
    }
    DWORD error = GetLastError();
    bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || tries >= g_held_retry.retries) {
      SetErrnoFromWindows();
      NoteError(dos_path, error);
      return -1;
    }
    if (tries == 0) ReportHeldFile(dos_path);
    Sleep(static_cast<DWORD>(g_held_retry.pause_ms));
  }
}

int DosDelete(const char* dos_path) {
  ForgetFailure();
  if (Refused(dos_path)) {
    errno = EACCES;
    return -1;
  }
  std::wstring wide;
  WidePath(dos_path, &wide);
  if (DeleteFileW(wide.c_str())) return 0;
  SetErrnoFromWindows();
  NoteError(dos_path, GetLastError());
  return -1;
}

int DosSyncDir(const char* dos_path) {
  // A rename with MOVEFILE_WRITE_THROUGH and a flushed file reach the disk
  // with their directory entries; what is left is to tell that the
  // directory is there.
  ForgetFailure();
  if (Refused(dos_path)) return -1;
  std::wstring wide;
  WidePath(dos_path, &wide);
  DWORD error = DirectoryError(wide);
  if (error == 0) return 0;
  NoteError(dos_path, error);
  return -1;
}

int HostSyncDirectoryOf(const std::string& host_path) {
  DWORD error = DirectoryError(WideOfUtf8(host_path));
  if (error == 0) return 0;
  SetLastError(error);
  SetErrnoFromWindows();
  return -1;
}

void NoteTargetExists(const char* dos_path) { NoteError(dos_path, ERROR_FILE_EXISTS); }

void NoteHostError(const char* dos_path) { NoteError(dos_path, GetLastError()); }

std::string OwnExecutablePath() {
  std::wstring wide = ModulePath();
  if (wide.empty()) return "";
  std::string spelled;
  if (!Cp437Spells(wide, &spelled)) {
    std::wstring short_name(wide.size() + 1, L'\0');
    DWORD n = GetShortPathNameW(wide.c_str(), short_name.data(), static_cast<DWORD>(short_name.size()));
    if (n == 0 || n >= short_name.size()) return "";
    short_name.resize(n);
    if (!Cp437Spells(short_name, &spelled)) return "";
  }
  // "\\?\" keeps the path from being read as a DOS drive that a variable maps.
  return "\\\\?\\" + spelled;
}

std::string ProgramBeside(const char* name) {
  std::wstring self = ModulePath();
  std::string exe = std::string(name) + ".exe";
  if (self.empty()) return exe;
  return Utf8OfWide(self.substr(0, self.find_last_of(L"\\/") + 1)) + exe;
}

void ResetDriveHints() {}

}  // namespace frame
