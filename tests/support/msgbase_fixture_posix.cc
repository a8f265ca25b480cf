// The strace fault loops of the message base tests on a POSIX host: a test
// re-runs its own executable as a driver under strace and counts or fails
// the driver's writes into the base files.
#include <unistd.h>

#include "support/files.h"
#include "support/msgbase_fixture.h"
#include "support/run.h"

namespace karvelo_test {

std::string SelfExe() {
  char path[4096];
  // readlink adds no terminating zero, so the string is built from the returned length n.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  return std::string(path, static_cast<std::size_t>(n));
}

namespace {

std::string StracePath() {
  // Under the emulator strace would trace the emulator, and cannot start
  // the test program of the target: no strace, so that the loops skip.
  if (!TestEmulator().empty()) return "";
  for (const char* p : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

}  // namespace

bool HaveStrace() { return !StracePath().empty(); }

namespace {

// strace limited to the write calls into the given files.
std::vector<std::string> StraceWrites(const std::string& output, const std::vector<std::string>& paths) {
  // The list is left open at its end: callers may append more strace options, but the program's
  // argv must come last, because strace takes the first non-option as the command to run. -o keeps
  // the trace out of the program's own standard error.
  std::vector<std::string> args = {StracePath(), "-f", "-qq", "-o", output, "-e", "trace=write"};
  for (const std::string& p : paths) {
    // Repeated -P options add up, so a call on any one of the paths is selected.
    args.push_back("-P");
    args.push_back(p);
  }
  return args;
}

}  // namespace

int CountWrites(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& cwd, const std::vector<std::string>& paths) {
  TempDir trace_dir;
  std::string trace = trace_dir.path + "/trace";
  std::vector<std::string> full = StraceWrites(trace, paths);
  full.insert(full.end(), argv.begin(), argv.end());
  RunProgram(full, env, cwd);
  std::string text = ReadFile(trace);
  int count = 0;
  // Under -f a call interrupted by another process is split into "write(... <unfinished ...>" and
  // "<... write resumed>"; only the first part has the parenthesis, so the call counts once.
  for (std::size_t at = text.find("write("); at != std::string::npos; at = text.find("write(", at + 1)) {
    ++count;
  }
  return count;
}

RunResult RunWithFailedCall(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::vector<std::string>& paths, const std::string& call, int n) {
  std::vector<std::string> full = {StracePath(), "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call};
  for (const std::string& p : paths) {
    full.push_back("-P");
    full.push_back(p);
  }
  full.push_back("-e");
  // when= counts from 1 and hits a single call: with n = 3 the first two matching calls run
  // normally, the third returns EIO without being executed, and later ones run again.
  full.push_back("inject=" + call + ":error=EIO:when=" + std::to_string(n));
  full.insert(full.end(), argv.begin(), argv.end());
  return RunProgram(full, env, cwd);
}

RunResult RunWithFailedWrite(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env, const std::string& cwd,
                             const std::vector<std::string>& paths, int n) {
  std::vector<std::string> full = StraceWrites("/dev/null", paths);
  full.push_back("-e");
  full.push_back("inject=write:error=ENOSPC:when=" + std::to_string(n));
  full.insert(full.end(), argv.begin(), argv.end());
  return RunProgram(full, env, cwd);
}

}  // namespace karvelo_test
