// The runs of programs on a POSIX host: fork and exec, through the runner of
// a Windows program under test or the emulator of a cross build's, in the
// background, and as another user.
#include "support/run.h"

#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/files.h"
#include "support/host.h"

namespace karvelo_test {

std::vector<std::string> RunEnvironment(const std::vector<std::string>& env) {
  std::vector<std::string> full_env = env;
  auto has = [&](const char* key) {
    return std::any_of(full_env.begin(), full_env.end(), [&](const std::string& e) {
      return e.rfind(std::string(key) + "=", 0) == 0;
    });
  };
  if (!has("PATH")) full_env.push_back("PATH=/usr/bin:/bin");
  if (!has("TZ")) full_env.push_back("TZ=UTC");
  return full_env;
}

namespace {

// True when the program is a Windows program under test, started through the runner.
bool ThroughRunner(const std::string& program) {
  return !TestRunner().empty() && program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

// The bytes of an ELF header that tell its machine: class, byte order and
// e_machine. Empty for a file that is not an ELF executable.
constexpr std::size_t kElfHeadBytes = 20;
std::string ElfMachine(const char* path) {
  char head[kElfHeadBytes];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "\x7f" "ELF", 4) != 0) return "";
  return std::string(head + 4, 2) + std::string(head + 18, 2);
}

// True when the program is one of the target's (the machine of the test
// program itself, which /proc/self/exe names even under the emulator) and an
// emulator is set: it is started through the emulator. The build machine's
// own programs (sh, strip, dosbox) start as they are.
bool ThroughEmulator(const std::string& program) {
  if (TestEmulator().empty()) return false;
  static const std::string own = ElfMachine("/proc/self/exe");
  return !own.empty() && ElfMachine(program.c_str()) == own;
}

// The emulator's command as words, to go before a program of the target.
std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  std::istringstream text(TestEmulator());
  for (std::string word; text >> word;) words.push_back(word);
  return words;
}

// The environment of a program started through the runner (wine): the drive
// roots in the form the Windows program reads, wine's own notes off standard
// error, and the prefix that the harness set up.
std::vector<std::string> RunnerEnvironment(std::vector<std::string> env) {
  auto has = [&](const std::string& key) {
    return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(key + "=", 0) == 0; });
  };
  for (std::string& e : env) {
    std::size_t equals = e.find('=');
    if (e.rfind("KARVELO_DRIVE_", 0) == 0 && equals != std::string::npos) {
      e = e.substr(0, equals + 1) + ProgramPath(e.substr(equals + 1));
    }
  }
  if (!has("WINEDEBUG")) env.push_back("WINEDEBUG=-all");
  for (const char* key : {"HOME", "WINEPREFIX", "WINESERVER"}) {
    const char* value = std::getenv(key);
    if (value != nullptr && !has(key)) env.push_back(std::string(key) + "=" + value);
  }
  return env;
}

}  // namespace

std::vector<std::string> EmulatorPrefix(const std::string& program) {
  return ThroughEmulator(program) ? EmulatorWords() : std::vector<std::string>{};
}

void PrepareExec(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& cwd, ExecPlan* plan) {
  plan->command.clear();
  plan->env = env;
  if (ThroughRunner(argv[0])) {
    plan->command.push_back(TestRunner());
    plan->env = RunnerEnvironment(env);
  } else if (ThroughEmulator(argv[0])) {
    plan->command = EmulatorWords();
  }
  plan->command.insert(plan->command.end(), argv.begin(), argv.end());
  plan->cwd = cwd;
  plan->args.clear();
  plan->envp.clear();
  for (std::string& a : plan->command) plan->args.push_back(a.data());
  plan->args.push_back(nullptr);
  for (std::string& e : plan->env) plan->envp.push_back(e.data());
  plan->envp.push_back(nullptr);
}

void ExecChild(const ExecPlan& plan) {
  int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  if (!plan.cwd.empty() && chdir(plan.cwd.c_str()) != 0) _exit(126);
  execve(plan.args[0], plan.args.data(), plan.envp.data());
  _exit(127);
}

std::string DrainFd(int fd) {
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

int WaitStatus(pid_t pid) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 1000 + WTERMSIG(wstatus);
  return -1;
}

namespace {

// Wine starts a program through its own launcher, which now and then fails
// under load before the program exists ("ShellExecuteEx failed: Internal
// error.", status 1, sometimes after a line of its own). Nothing of ours ran
// then, so the launch is tried again, with longer pauses each time: on a
// loaded two-core machine a burst of such failures can last seconds.
constexpr int kRunnerLaunchTries = 8;
constexpr std::chrono::milliseconds kRunnerFirstPause{250};
constexpr std::chrono::milliseconds kRunnerLongestPause{2000};
constexpr const char* kRunnerLaunchFailure = "ShellExecuteEx failed";

bool RunnerLaunchFailed(const std::vector<std::string>& argv, const RunResult& r) {
  return ThroughRunner(argv[0]) && r.status == 1 &&
         (r.out.find(kRunnerLaunchFailure) != std::string::npos ||
          r.err.find(kRunnerLaunchFailure) != std::string::npos);
}

// The tree that programs are given to while a ScopedUnprivileged lives.
bool unprivileged = false;

// argv as it starts: through setpriv while a ScopedUnprivileged is active,
// for a native program. setpriv is the build machine's own program: a
// program of the target goes on through the emulator after it.
std::vector<std::string> AsStarted(const std::vector<std::string>& argv) {
  bool windows = argv[0].size() > 4 && argv[0].compare(argv[0].size() - 4, 4, ".exe") == 0;
  if (!unprivileged || windows) return argv;
  std::string id = std::to_string(kUnprivilegedId);
  std::vector<std::string> wrapped = {FileExists("/usr/bin/setpriv") ? "/usr/bin/setpriv" : "/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
  if (ThroughEmulator(argv[0])) {
    std::vector<std::string> emulator = EmulatorWords();
    wrapped.insert(wrapped.end(), emulator.begin(), emulator.end());
  }
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

unsigned chown_to = 0;

int ChownEntry(const char* path, const struct stat*, int, struct FTW*) {
  return lchown(path, chown_to, chown_to);
}

void ChownTree(const std::string& dir, unsigned id) {
  chown_to = id;
  if (nftw(dir.c_str(), ChownEntry, 16, FTW_PHYS) != 0) throw std::runtime_error("cannot give away " + dir);
}

RunResult RunProgramOnce(const std::vector<std::string>& started, const std::vector<std::string>& env,
                         const std::string& cwd, bool one_pipe = false) {
  std::vector<std::string> argv = AsStarted(started);
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  ExecPlan plan;
  PrepareExec(argv, RunEnvironment(env), cwd, &plan);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(one_pipe ? out_pipe[1] : err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    ExecChild(plan);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  // Standard error stays small; read it after standard output.
  result.out = DrainFd(out_pipe[0]);
  result.err = DrainFd(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  result.status = WaitStatus(pid);
  return result;
}

// A run, tried again while the runner's launcher fails before the program exists.
RunResult RunProgramTried(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& cwd, bool one_pipe) {
  RunResult result = RunProgramOnce(argv, env, cwd, one_pipe);
  std::chrono::milliseconds pause = kRunnerFirstPause;
  for (int tries = 1; tries < kRunnerLaunchTries && RunnerLaunchFailed(argv, result); ++tries) {
    std::this_thread::sleep_for(pause);
    pause = std::min(2 * pause, kRunnerLongestPause);
    result = RunProgramOnce(argv, env, cwd, one_pipe);
  }
  return result;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd) {
  return RunProgramTried(argv, env, cwd, false);
}

RunResult RunProgramOnePipe(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& cwd) {
  return RunProgramTried(argv, env, cwd, true);
}

ScopedUnprivileged::ScopedUnprivileged(const std::string& host_dir) : dir(host_dir) {
  if (geteuid() != 0 || !TestRunner().empty()) return;
  ChownTree(dir, kUnprivilegedId);
  active = true;
  unprivileged = true;
}

ScopedUnprivileged::~ScopedUnprivileged() {
  if (!active) return;
  unprivileged = false;
  ChownTree(dir, 0);
}

ScopedUnprivilegedHere::ScopedUnprivilegedHere(const std::string& host_dir) : dir(host_dir) {
  if (geteuid() != 0) return;
  ChownTree(dir, kUnprivilegedId);
  // Real and effective ids both, since access() asks with the real ones; the
  // saved ids stay root's, so that the process can take its rights back.
  if (setresgid(kUnprivilegedId, kUnprivilegedId, 0) != 0 || setresuid(kUnprivilegedId, kUnprivilegedId, 0) != 0)
    throw std::runtime_error("cannot become nobody");
  active = true;
}

ScopedUnprivilegedHere::~ScopedUnprivilegedHere() {
  if (!active) return;
  if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) std::abort();
  ChownTree(dir, 0);
}

std::string UnprivilegedName() {
  struct passwd* pw = getpwuid(kUnprivilegedId);
  return pw != nullptr ? pw->pw_name : std::to_string(kUnprivilegedId);
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& out, const std::string& err) {
  ExecPlan plan;
  PrepareExec(argv, RunEnvironment(env), cwd, &plan);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out_fd < 0 || err_fd < 0) _exit(126);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    ExecChild(plan);
  }
  return pid;
}

std::string BridgeExe() {
  std::string karvelo = KARVELO_EXE;
  std::string bridge = karvelo.substr(0, karvelo.rfind('/') + 1) + "karvelo-bridge";
  return access(bridge.c_str(), X_OK) == 0 ? bridge : "";
}

pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& log_path) {
  ExecPlan plan;
  PrepareExec(argv, RunEnvironment(env), cwd, &plan);
  pid_t pid = fork();
  if (pid == 0) {
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
      close(log);
    }
    ExecChild(plan);
  }
  return pid;
}

int WaitOrKill(pid_t pid, double seconds) {
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (SecondsSince(start) > seconds) {
      kill(pid, SIGKILL);
      return WaitStatus(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace karvelo_test
