// karvelo-bridge's host services on a Windows host: the console control
// handler, karvelo started with CreateProcess (its end recorded by the
// service, which waits for it), the claim and spool locks as share modes, and
// directory change notifications. Host paths are UTF-8; a reparse point in
// the spool (a link) is never followed.
#include "bridge/bridge_host.h"

#include <windows.h>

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

std::wstring Wide(const std::string& utf8) { return frame::WideOfUtf8(utf8); }

// Returning TRUE marks the event as handled. Otherwise the default handler would end the process
// at Ctrl-C, before the service could see g_stop.
BOOL WINAPI OnConsoleEvent(DWORD) {
  InterlockedExchange(&g_stop, 1);
  return TRUE;
}

// A command-line word quoted as the C runtime of the started program splits it.
void AppendQuoted(const std::wstring& arg, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  // Without blanks or quotes a word goes in unchanged, since backslashes are literal unless a
  // quote follows them. An empty word needs the quotes, or it would vanish from the argument list.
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
    // Before a quote, n backslashes become 2n+1: n literal ones and one to escape the quote. So
    // a\"b is written with three backslashes before its quote.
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
  // The block is a row of NUL-ended strings closed by an empty one, which stops the loop. Names
  // are compared without case because Windows treats them so.
  for (wchar_t* e = env; e && *e; e += wcslen(e) + 1)
    if (_wcsnicmp(e, L"LC_ALL=", 7) != 0) block.append(e).push_back(L'\0');
  if (env) FreeEnvironmentStringsW(env);
  block.append(L"LC_ALL=C").push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// The handles that karvelo inherits: the claim, which stays open, shared for
// reading only, in this process and in karvelo (a later service finds it held
// while karvelo lives), and its standard input, output and error.
struct RunHandles {
  HANDLE claim = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE err = INVALID_HANDLE_VALUE;
  HANDLE in = INVALID_HANDLE_VALUE;
};

// Opens the run's handles, inheritable. Returns false, with the error
// recorded for frame::HostLastReason and the handles closed, when one cannot
// be opened.
bool OpenRunHandles(const RunPlan& plan, RunHandles* h) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  h->claim = CreateFileW(Wide(plan.claim).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  h->out = CreateOutput(plan.out);
  h->err = CreateOutput(plan.err);
  h->in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                      nullptr);
  if (h->claim != INVALID_HANDLE_VALUE && h->out != INVALID_HANDLE_VALUE && h->err != INVALID_HANDLE_VALUE &&
      h->in != INVALID_HANDLE_VALUE)
    return true;
  frame::HostRecordError();
  for (HANDLE handle : {h->out, h->err, h->in, h->claim})
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return false;
}

// Starts karvelo on the run's handles, in the run's directory, with this
// process's environment and LC_ALL=C. Returns false with the error in *error.
bool Launch(const RunPlan& plan, const RunHandles& h, PROCESS_INFORMATION* pi, DWORD* error) {
  std::wstring line;
  AppendQuoted(Wide(plan.program), &line);
  for (const std::string& a : plan.args) AppendQuoted(Wide(a), &line);
  std::wstring env = Environment();
  STARTUPINFOW si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = h.in;
  si.hStdOutput = h.out;
  si.hStdError = h.err;
  // A new process group: Ctrl-C in the service's console asks the service
  // alone to stop, and the run finishes.
  BOOL started = CreateProcessW(Wide(plan.program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, env.data(),
                                Wide(plan.cwd).c_str(), &si, pi);
  *error = GetLastError();
  return started != FALSE;
}

// How a run that could not start ended: its directory is missing, or karvelo
// could not be started (a missing program as ENOENT).
RunEnd NoStartEnd(const RunPlan& plan, DWORD error) {
  DWORD attributes = GetFileAttributesW(Wide(plan.cwd).c_str());
  bool no_directory = attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (no_directory) return RunEnd{kEndNoDirectory, ENOENT};
  return RunEnd{kEndNoStart, error == ERROR_FILE_NOT_FOUND ? ENOENT : static_cast<int>(error)};
}

}  // namespace

void InstallStopHandlers() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool StopRequested() { return g_stop != 0; }

void RestrictNewFiles() {}

int StartRun(const RunPlan& plan, Run* run, std::string* why) {
  run->plan = plan;
  RunHandles handles;
  if (!OpenRunHandles(plan, &handles)) {
    *why = frame::HostLastReason();
    return -1;
  }
  PROCESS_INFORMATION pi;
  DWORD error = 0;
  bool started = Launch(plan, handles, &pi, &error);
  for (HANDLE h : {handles.out, handles.err, handles.in}) CloseHandle(h);
  if (!started) {
    CloseHandle(handles.claim);
    // The status file tells the service what happened: a run that ended at once.
    frame::HostWriteFresh(plan.status, EncodeStatus(NoStartEnd(plan, error)));
    run->process = kNone;
    run->claim_lock = kNone;
    return 0;
  }
  CloseHandle(pi.hThread);
  run->started_ns = frame::HostNowNs();
  run->stop_asked_ns = 0;
  run->process = reinterpret_cast<Handle>(pi.hProcess);
  run->claim_lock = reinterpret_cast<Handle>(handles.claim);
  return 0;
}

bool WaitRun(Run& run, int ms) {
  if (run.process == kNone) return true;
  HANDLE process = reinterpret_cast<HANDLE>(run.process);
  if (WaitForSingleObject(process, static_cast<DWORD>(ms)) == WAIT_TIMEOUT) {
    // Past its limit karvelo gets Ctrl-Break (it runs in a process group of
    // its own), and is terminated when it has not ended kStopGraceSeconds later.
    std::int64_t now = frame::HostNowNs();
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
  frame::HostWriteFresh(run.plan.status, EncodeStatus(end));
  CloseHandle(process);
  CloseHandle(reinterpret_cast<HANDLE>(run.claim_lock));
  run.process = kNone;
  run.claim_lock = kNone;
  return true;
}

// Asks for exclusive access, which fails with a sharing violation while StartRun's handle or
// karvelo's inherited copy is open. A missing claim file counts as not held.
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
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) return 1;
    frame::HostRecordError();
    return -1;
  }
  g_spool_lock = h;
  return 0;
}

// On failure g_watch stays invalid, and WaitChange then simply sleeps for the interval.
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
  // The wait is rounded up to whole slices: 250 ms takes up to three, 300 ms.
  for (int waited = 0; waited < ms && !g_stop; waited += kSlice) {
    if (WaitForSingleObject(g_watch, kSlice) == WAIT_OBJECT_0) {
      // Rearms the watch before returning, so that changes made while the caller looks at the
      // directory end the next wait.
      FindNextChangeNotification(g_watch);
      return;
    }
  }
}

}  // namespace bridge
