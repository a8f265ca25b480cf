// karvelo-bridge's host services on a Windows host: the console control
// handler, the spool's files by UTF-8 host path, karvelo started with
// CreateProcess (its end recorded by the service, which waits for it), the
// claim and spool locks as share modes, and directory change notifications.
// The spool's permissions are its folder's own (its ACL, inherited by the
// files made in it); a reparse point there (a link) is never followed.
#include "bridge/bridge_host.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "bridge/request.h"
#include "frame/host.h"

namespace bridge {

namespace {

volatile LONG g_stop = 0;
HANDLE g_spool_lock = INVALID_HANDLE_VALUE;
HANDLE g_watch = INVALID_HANDLE_VALUE;
DWORD g_last_error = 0;

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::int64_t FileTimeNs(const FILETIME& t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  constexpr std::int64_t kEpochDifference = 116444736000000000LL;  // 1601 to 1970, in 100 ns
  return (static_cast<std::int64_t>(u.QuadPart) - kEpochDifference) * 100;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
  InterlockedExchange(&g_stop, 1);
  return TRUE;
}

bool Fail() {
  g_last_error = GetLastError();
  return false;
}

// A command-line word quoted as the C runtime of the started program splits it.
void AppendQuoted(const std::wstring& arg, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
    *line += arg;
    return;
  }
  *line += L'"';
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    if (c == L'"') *line += std::wstring(slashes * 2 + 1, L'\\');
    else *line += std::wstring(slashes, L'\\');
    slashes = 0;
    *line += c;
  }
  *line += std::wstring(slashes * 2, L'\\');
  *line += L'"';
}

HANDLE CreateOutput(const std::string& path) {
  DeleteFileW(Wide(path).c_str());  // a reparse point goes, never followed
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &sa, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with LC_ALL=C in place of any LC_ALL.
std::wstring Environment() {
  std::wstring block;
  wchar_t* env = GetEnvironmentStringsW();
  for (wchar_t* e = env; e && *e; e += wcslen(e) + 1)
    if (_wcsnicmp(e, L"LC_ALL=", 7) != 0) block.append(e).push_back(L'\0');
  if (env) FreeEnvironmentStringsW(env);
  block.append(L"LC_ALL=C").push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

void InstallStopHandlers() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool StopRequested() { return g_stop != 0; }

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  return dir + "\\" + name;
}

int ListFiles(const std::string& dir, std::vector<SpoolFile>* files) {
  files->clear();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Wide(JoinPath(dir, "*")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : (Fail(), -1);
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
    SpoolFile f;
    f.name = Narrow(data.cFileName);
    f.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    f.special = (data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
    f.mtime_ns = FileTimeNs(data.ftLastWriteTime);
    f.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    files->push_back(f);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return 0;
}

int PrepareSpool(const std::string& dir, std::string* why) {
  for (std::size_t i = 0; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '\\' && dir[i] != '/') continue;
    std::string partial = dir.substr(0, i);
    if (partial.empty() || partial.back() == ':') continue;
    if (!CreateDirectoryW(Wide(partial).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      Fail();
      *why = LastReason();
      return -1;
    }
  }
  DWORD attributes = GetFileAttributesW(Wide(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "not a directory";
    return -1;
  }
  return 0;
}

int ReadBytes(const std::string& path, std::size_t max, std::string* bytes) {
  bytes->clear();
  // The name itself is opened, never what a reparse point leads to; only a
  // file on a disk is read (no pipe, no device).
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(), -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    CloseHandle(h);
    g_last_error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  char buffer[8192];
  while (bytes->size() < max) {
    DWORD want = static_cast<DWORD>(std::min(sizeof buffer, max - bytes->size()));
    DWORD got = 0;
    if (!ReadFile(h, buffer, want, &got, nullptr)) {
      Fail();
      CloseHandle(h);
      return -1;
    }
    if (got == 0) break;
    bytes->append(buffer, got);
  }
  CloseHandle(h);
  return 0;
}

int WriteBytes(const std::string& path, const std::string& bytes) {
  // A reparse point of that name goes, its target stays untouched.
  DeleteFileW(Wide(path).c_str());
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(), -1;
  bool ok = frame::HostWriteAll(reinterpret_cast<frame::HostHandle>(h), bytes.data(), bytes.size()) &&
            FlushFileBuffers(h);
  if (!ok) Fail();
  if (!CloseHandle(h)) ok = false;
  return ok ? 0 : -1;
}

int WriteInPlace(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(), -1;
  LARGE_INTEGER size;
  int result = -1;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
    Fail();
  } else if (static_cast<unsigned long long>(size.QuadPart) < bytes.size()) {
    result = 1;
  } else if (frame::HostWriteAll(reinterpret_cast<frame::HostHandle>(h), bytes.data(), bytes.size()) &&
             FlushFileBuffers(h)) {
    result = 0;
  } else {
    Fail();
  }
  CloseHandle(h);
  return result;
}

int RenameNew(const std::string& from, const std::string& to) {
  // frame's rename writes through: the claim is on the disk once it returns.
  return frame::HostRenameNew(from, to) == 0 ? 0 : (Fail(), -1);
}

int RenameOver(const std::string& from, const std::string& to) {
  // ReplaceFile fails when the replaced file is gone: a caller that deleted
  // its answer file meanwhile never finds a name that it did not make.
  std::wstring wide_from = Wide(from), wide_to = Wide(to);
  if (ReplaceFileW(wide_to.c_str(), wide_from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return 0;
  DWORD e = GetLastError();
  if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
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
             : (Fail(), -1);
}

int RemoveFile(const std::string& path) {
  if (DeleteFileW(Wide(path).c_str())) return 0;
  DWORD e = GetLastError();
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? 0 : (Fail(), -1);
}

int RemoveDir(const std::string& path) {
  if (RemoveDirectoryW(Wide(path).c_str())) return 0;
  DWORD e = GetLastError();
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? 0 : (Fail(), -1);
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::int64_t NowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeNs(now);
}

std::string LastReason() {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, g_last_error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = text ? Narrow(text) : "error " + std::to_string(g_last_error);
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

bool ErrorsInUtf8() { return false; }

int StartRun(const RunPlan& plan, Run* run, std::string* why) {
  run->plan = plan;
  // The claim stays open, shared for reading only, in this process and in
  // karvelo (inherited): a later service finds it held while karvelo lives.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE claim = CreateFileW(Wide(plan.claim).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = CreateOutput(plan.out);
  HANDLE err = CreateOutput(plan.err);
  HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                          nullptr);
  auto close_all = [&] {
    for (HANDLE h : {out, err, in})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  };
  if (claim == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE ||
      in == INVALID_HANDLE_VALUE) {
    Fail();
    *why = LastReason();
    close_all();
    if (claim != INVALID_HANDLE_VALUE) CloseHandle(claim);
    return -1;
  }
  std::wstring line;
  AppendQuoted(Wide(plan.program), &line);
  for (const std::string& a : plan.args) AppendQuoted(Wide(a), &line);
  std::wstring env = Environment();
  STARTUPINFOW si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi;
  std::wstring cwd = Wide(plan.cwd);
  // A new process group: Ctrl-C in the service's console asks the service
  // alone to stop, and the run finishes.
  BOOL started = CreateProcessW(Wide(plan.program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, env.data(), cwd.c_str(),
                                &si, &pi);
  DWORD error = GetLastError();
  close_all();
  if (!started) {
    CloseHandle(claim);
    DWORD attributes = GetFileAttributesW(cwd.c_str());
    bool no_directory = attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    RunEnd end{no_directory ? kEndNoDirectory : kEndNoStart, no_directory ? ENOENT : static_cast<int>(error)};
    if (!no_directory && error == ERROR_FILE_NOT_FOUND) end.code = ENOENT;
    WriteBytes(plan.status, EncodeStatus(end));
    // The status file tells the service what happened: a run that ended at once.
    run->process = kNone;
    run->claim_lock = kNone;
    return 0;
  }
  CloseHandle(pi.hThread);
  run->started_ns = NowNs();
  run->stop_asked_ns = 0;
  run->process = reinterpret_cast<Handle>(pi.hProcess);
  run->claim_lock = reinterpret_cast<Handle>(claim);
  return 0;
}

bool WaitRun(Run& run, int ms) {
  if (run.process == kNone) return true;
  HANDLE process = reinterpret_cast<HANDLE>(run.process);
  if (WaitForSingleObject(process, static_cast<DWORD>(ms)) == WAIT_TIMEOUT) {
    // Past its limit karvelo gets Ctrl-Break (it runs in a process group of
    // its own), and is terminated when it has not ended kStopGraceSeconds later.
    std::int64_t now = NowNs();
    if (run.plan.limit_seconds > 0 && now - run.started_ns >= run.plan.limit_seconds * 1000000000LL) {
      if (run.stop_asked_ns == 0) {
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, GetProcessId(process));
        run.stop_asked_ns = now;
      } else if (now - run.stop_asked_ns >= kStopGraceSeconds * 1000000000LL) {
        TerminateProcess(process, 0xC000013Au);
      }
    }
    return false;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  // An exception code (0xC0000005 ...) is how Windows ends a program by force.
  RunEnd end = code >= 0xC0000000u ? RunEnd{kEndSignal, static_cast<int>(code & 0xFFFF)}
                                   : RunEnd{kEndExit, static_cast<int>(code & 0xFF)};
  if (run.stop_asked_ns != 0) end = RunEnd{kEndLimit, run.plan.limit_seconds};
  WriteBytes(run.plan.status, EncodeStatus(end));
  CloseHandle(process);
  CloseHandle(reinterpret_cast<HANDLE>(run.claim_lock));
  run.process = kNone;
  run.claim_lock = kNone;
  return true;
}

bool ClaimHeld(const std::string& claim) {
  HANDLE h = CreateFileW(Wide(claim).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

int LockSpool(const std::string& path) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION ? 1 : (Fail(), -1);
  g_spool_lock = h;
  return 0;
}

int OpenWatch(const std::string& dir) {
  g_watch = FindFirstChangeNotificationW(Wide(dir).c_str(), FALSE,
                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  return g_watch == INVALID_HANDLE_VALUE ? -1 : 0;
}

void WaitChange(int ms) {
  if (g_stop) return;
  if (g_watch == INVALID_HANDLE_VALUE) {
    Sleep(static_cast<DWORD>(ms));
    return;
  }
  // Looks at the stop request at least every 100 ms: a console event comes
  // on a thread of its own and cannot wake the wait.
  constexpr DWORD kSlice = 100;
  for (int waited = 0; waited < ms && !g_stop; waited += kSlice) {
    if (WaitForSingleObject(g_watch, kSlice) == WAIT_OBJECT_0) {
      FindNextChangeNotification(g_watch);
      return;
    }
  }
}

}  // namespace bridge
