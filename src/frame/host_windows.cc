// The host calls of frame/host.h for the files of a shared directory on a
// Windows host, by UTF-8 host path: the name itself is opened, never what a
// reparse point (a link) leads to, and only a file on a disk (no pipe, no
// device). With the clock and the text of the last error that a call here
// recorded.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "frame/dos_host.h"
#include "frame/host.h"

namespace frame {

namespace {

// The error of the last failed call, for HostLastReason.
DWORD last_error = 0;

HANDLE Win(HostHandle handle) { return reinterpret_cast<HANDLE>(handle); }

std::int64_t FileTimeNs(const FILETIME& t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  constexpr std::int64_t kEpochDifference = 116444736000000000LL;  // 1601 to 1970, in 100 ns
  return (static_cast<std::int64_t>(u.QuadPart) - kEpochDifference) * 100;
}

// Records the last error; for the failures that return at once.
int Failed() {
  HostRecordError();
  return -1;
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Room for one read of a shared file.
constexpr std::size_t kReadChunk = 8192;

}  // namespace

std::int64_t HostNowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeNs(now);
}

std::string HostLastReason() { return ErrorText(last_error); }

void HostRecordError() { last_error = GetLastError(); }

std::string HostJoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  return dir + "\\" + name;
}

int HostListEntries(const std::string& dir, std::vector<HostEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(WideOfUtf8(HostJoinPath(dir, "*")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Failed();
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
    HostEntry f;
    f.name = Utf8OfWide(data.cFileName);
    f.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    f.special = (data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
    f.mtime_ns = FileTimeNs(data.ftLastWriteTime);
    f.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries->push_back(f);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return 0;
}

int HostPrepareSharedDirectory(const std::string& dir, std::string* why) {
  // The directory's own permissions (its ACL, inherited by the files made in
  // it) say who shares it.
  for (std::size_t i = 0; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '\\' && dir[i] != '/') continue;
    std::string partial = dir.substr(0, i);
    if (partial.empty() || partial.back() == ':') continue;
    if (!CreateDirectoryW(WideOfUtf8(partial).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      HostRecordError();
      *why = HostLastReason();
      return -1;
    }
  }
  DWORD attributes = GetFileAttributesW(WideOfUtf8(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "not a directory";
    return -1;
  }
  return 0;
}

HostHandle HostOpenRegular(const std::string& path, bool write) {
  HANDLE h = CreateFileW(WideOfUtf8(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    HostRecordError();
    return kNoHandle;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    CloseHandle(h);
    last_error = ERROR_INVALID_PARAMETER;
    return kNoHandle;
  }
  return reinterpret_cast<HostHandle>(h);
}

HostHandle HostCreateFresh(const std::string& path) {
  // A reparse point of that name goes, its target stays untouched.
  DeleteFileW(WideOfUtf8(path).c_str());
  HANDLE h = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    HostRecordError();
    return kNoHandle;
  }
  return reinterpret_cast<HostHandle>(h);
}

int HostReadRegular(const std::string& path, std::size_t max, std::string* bytes) {
  bytes->clear();
  HostHandle handle = HostOpenRegular(path, false);
  if (handle == kNoHandle) return -1;
  char buffer[kReadChunk];
  while (bytes->size() < max) {
    DWORD want = static_cast<DWORD>(std::min(sizeof buffer, max - bytes->size()));
    DWORD got = 0;
    if (!ReadFile(Win(handle), buffer, want, &got, nullptr)) {
      HostRecordError();
      CloseHandle(Win(handle));
      return -1;
    }
    if (got == 0) break;
    bytes->append(buffer, got);
  }
  CloseHandle(Win(handle));
  return 0;
}

int HostWriteFresh(const std::string& path, const std::string& bytes) {
  HostHandle handle = HostCreateFresh(path);
  if (handle == kNoHandle) return -1;
  bool ok = HostWriteAll(handle, bytes.data(), bytes.size()) && FlushFileBuffers(Win(handle));
  if (!ok) HostRecordError();
  if (!CloseHandle(Win(handle))) ok = false;
  return ok ? 0 : -1;
}

int HostWriteInPlace(const std::string& path, const std::string& bytes) {
  HostHandle handle = HostOpenRegular(path, true);
  if (handle == kNoHandle) return -1;
  LARGE_INTEGER size;
  int result = -1;
  if (!GetFileSizeEx(Win(handle), &size)) {
    HostRecordError();
  } else if (static_cast<unsigned long long>(size.QuadPart) < bytes.size()) {
    result = 1;
  } else if (HostWriteAll(handle, bytes.data(), bytes.size()) && FlushFileBuffers(Win(handle))) {
    result = 0;
  } else {
    HostRecordError();
  }
  CloseHandle(Win(handle));
  return result;
}

int HostReplaceExisting(const std::string& from, const std::string& to) {
  // ReplaceFile fails when the replaced file is gone: a program that deleted
  // the target meanwhile never finds a name that it did not make.
  std::wstring wide_from = WideOfUtf8(from), wide_to = WideOfUtf8(to);
  if (ReplaceFileW(wide_to.c_str(), wide_from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return 0;
  if (IsMissing(GetLastError())) {
    DeleteFileW(wide_from.c_str());
    return 1;
  }
  // File systems without it: test, then rename.
  if (GetFileAttributesW(wide_to.c_str()) == INVALID_FILE_ATTRIBUTES) {
    DeleteFileW(wide_from.c_str());
    return 1;
  }
  return MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : Failed();
}

int HostRemoveFile(const std::string& path) {
  if (DeleteFileW(WideOfUtf8(path).c_str())) return 0;
  return IsMissing(GetLastError()) ? 0 : Failed();
}

int HostRemoveDirectory(const std::string& path) {
  if (RemoveDirectoryW(WideOfUtf8(path).c_str())) return 0;
  return IsMissing(GetLastError()) ? 0 : Failed();
}

bool HostNameExists(const std::string& path) {
  return GetFileAttributesW(WideOfUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace frame
