// karvelo-bridge's host services on a POSIX host: signals, the umask of the
// service's files, the keeper process that runs karvelo, stops it at its time
// limit and records how it ended, flock locks on the claim and on the spool,
// and inotify notifications.
#include "bridge/bridge_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/request.h"
#include "frame/host.h"

extern char** environ;

namespace bridge {

namespace {

volatile sig_atomic_t g_stop = 0;
int g_spool_lock = -1;  // held by this process alone: a keeper closes it
int g_watch = -1;       // inotify descriptor, -1 when polling
mode_t g_start_umask = 022;  // the umask the service started with, karvelo's
bool g_umask_set = false;

void OnStop(int) { g_stop = 1; }

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a stop wakes the wait at once
  sigaction(sig, &sa, nullptr);
}

// The descriptor of one of frame's host handles.
int Fd(frame::HostHandle handle) { return static_cast<int>(handle); }

std::int64_t MonotonicNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// In the keeper, SIGCHLD blocked: waits for karvelo. Past limit_seconds (0:
// no limit) asks it to stop, and kStopGraceSeconds later ends it. Returns
// true when the limit was reached.
bool WaitWithin(pid_t child, int limit_seconds, int* status) {
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  std::int64_t deadline = limit_seconds > 0 ? MonotonicNs() + limit_seconds * 1000000000LL : -1;
  bool limited = false;
  for (;;) {
    pid_t w = deadline < 0 ? waitpid(child, status, 0) : waitpid(child, status, WNOHANG);
    if (w == child || (w < 0 && errno != EINTR)) return limited;
    if (deadline < 0) continue;
    std::int64_t left = deadline - MonotonicNs();
    if (left <= 0) {
      kill(child, limited ? SIGKILL : SIGTERM);
      deadline = limited ? -1 : MonotonicNs() + kStopGraceSeconds * 1000000000LL;
      limited = true;
      continue;
    }
    struct timespec wait = {static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    sigtimedwait(&chld, nullptr, &wait);
  }
}

// What the status file holds while karvelo runs: no status, and room for
// every status, so that its end is recorded on a disk that karvelo filled.
constexpr char kStatusRoom[] = "RUNNING                \n";
static_assert(sizeof kStatusRoom - 1 >= sizeof "NOSTART 2147483647\n" - 1);

// In the keeper: writes the status file of the run, over the room that it
// holds when there is one.
void RecordEnd(const std::string& path, const RunEnd& end) {
  std::string text = EncodeStatus(end);
  int fd = Fd(frame::HostOpenRegular(path, true));
  if (fd >= 0) {
    bool ok = pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
              ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    if (!ok) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    fd = Fd(frame::HostCreateFresh(path));
    if (fd < 0) return;
    frame::HostWriteAll(fd, text.data(), text.size());
  }
  fsync(fd);
  close(fd);
}

// Reports a failure before exec to the keeper through the pipe, then ends.
[[noreturn]] void ChildFails(int report, int kind) {
  int message[2] = {kind, errno};
  ssize_t ignored = write(report, message, sizeof message);
  (void)ignored;
  _exit(127);
}

// What the keeper execs: karvelo's arguments and environment, and the
// strings that they point into (filled in place, never copied).
struct Exec {
  std::vector<std::string> argv_text, env_text;
  std::vector<char*> argv, env;
};

// karvelo's command line, and this process's environment with LC_ALL=C in
// place of any LC_ALL.
void BuildExec(const RunPlan& plan, Exec* exec) {
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) exec->env_text.push_back(*e);
  exec->env_text.push_back("LC_ALL=C");
  for (std::string& e : exec->env_text) exec->env.push_back(e.data());
  exec->env.push_back(nullptr);
  exec->argv_text = {plan.program};
  exec->argv_text.insert(exec->argv_text.end(), plan.args.begin(), plan.args.end());
  for (std::string& a : exec->argv_text) exec->argv.push_back(a.data());
  exec->argv.push_back(nullptr);
}

// Makes this process the keeper: it holds neither the spool's lock nor the
// notifications, outlives a stopped service and lets no terminal signal reach
// karvelo (a stop asks the service, which lets the run finish), and waits for
// karvelo's end with SIGCHLD held pending. *unblocked is the mask that
// karvelo gets back.
void BecomeKeeper(sigset_t* unblocked) {
  if (g_spool_lock >= 0) close(g_spool_lock);
  if (g_watch >= 0) close(g_watch);
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGCHLD, SIG_DFL);
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, unblocked);
  setpgid(0, 0);
}

// In the keeper's child: becomes karvelo, its standard input empty, its
// output and errors in out and err, in the run's directory. A failure before
// the exec goes to the keeper through report.
[[noreturn]] void ExecKarvelo(const RunPlan& plan, Exec& exec, int out, int err, const int report[2],
                              const sigset_t& unblocked) {
  close(report[0]);
  sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  umask(g_start_umask);
  int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) ChildFails(report[1], kEndNoStart);
  if (chdir(plan.cwd.c_str()) != 0) ChildFails(report[1], kEndNoDirectory);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
  execve(exec.argv[0], exec.argv.data(), exec.env.data());
  ChildFails(report[1], kEndNoStart);
}

// In the keeper: waits for karvelo and tells how its run ended: a failure
// before its exec (as the child reported it), its time limit, a signal, or
// its exit status.
RunEnd AwaitEnd(pid_t child, int limit_seconds, int report) {
  int message[2];
  ssize_t got;
  do got = read(report, message, sizeof message);
  while (got < 0 && errno == EINTR);
  int status = 0;
  bool limited = WaitWithin(child, limit_seconds, &status);
  if (got == static_cast<ssize_t>(sizeof message)) return RunEnd{message[0], message[1]};
  if (limited) return RunEnd{kEndLimit, limit_seconds};
  if (WIFSIGNALED(status)) return RunEnd{kEndSignal, WTERMSIG(status)};
  return RunEnd{kEndExit, WEXITSTATUS(status)};
}

// The keeper: runs karvelo, waits for it, records how it ended, and ends.
[[noreturn]] void Keep(const RunPlan& plan) {
  sigset_t unblocked;
  BecomeKeeper(&unblocked);
  int status_room = Fd(frame::HostCreateFresh(plan.status));
  if (status_room >= 0) {
    frame::HostWriteAll(status_room, kStatusRoom, sizeof kStatusRoom - 1);
    close(status_room);
  }
  int out = Fd(frame::HostCreateFresh(plan.out));
  int err = Fd(frame::HostCreateFresh(plan.err));
  int report[2];
  if (out < 0 || err < 0 || pipe2(report, O_CLOEXEC) != 0) {
    RecordEnd(plan.status, RunEnd{kEndNoStart, errno});
    _exit(0);
  }
  Exec exec;
  BuildExec(plan, &exec);
  pid_t child = fork();
  if (child == 0) ExecKarvelo(plan, exec, out, err, report, unblocked);
  close(report[1]);
  close(out);
  close(err);
  if (child < 0) {
    RecordEnd(plan.status, RunEnd{kEndNoStart, errno});
    _exit(0);
  }
  RecordEnd(plan.status, AwaitEnd(child, plan.limit_seconds, report[0]));
  _exit(0);
}

// Opens the claim and takes its lock, which this process, the keeper and
// karvelo share (one open file description): a later service sees it held
// while any of them lives. Returns the descriptor, or -1 (errno tells why).
int HoldClaim(const std::string& claim) {
  int lock = Fd(frame::HostOpenRegular(claim, false));
  if (lock < 0) return -1;
  // Not closed at exec: karvelo keeps the lock too.
  fcntl(lock, F_SETFD, 0);
  if (flock(lock, LOCK_EX | LOCK_NB) == 0) return lock;
  int saved = errno;
  close(lock);
  errno = saved;
  return -1;
}

}  // namespace

void InstallStopHandlers() {
  SetHandler(SIGTERM, OnStop);
  SetHandler(SIGINT, OnStop);
  signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_stop != 0; }

void RestrictNewFiles() {
  if (g_umask_set) return;
  g_start_umask = umask(007);
  g_umask_set = true;
}

int StartRun(const RunPlan& plan, Run* run, std::string* why) {
  run->plan = plan;
  int lock = HoldClaim(plan.claim);
  if (lock < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  // The keeper holds the write end of this pipe (karvelo does not: it closes
  // at exec): its end wakes the service at once.
  int ended[2];
  if (pipe2(ended, O_CLOEXEC) != 0) {
    *why = std::strerror(errno);
    close(lock);
    return -1;
  }
  pid_t keeper = fork();
  if (keeper < 0) {
    *why = std::strerror(errno);
    close(lock);
    close(ended[0]);
    close(ended[1]);
    return -1;
  }
  if (keeper == 0) {
    close(ended[0]);
    Keep(plan);
  }
  close(ended[1]);
  run->process = keeper;
  run->claim_lock = lock;
  run->ended = ended[0];
  return 0;
}

bool WaitRun(Run& run, int ms) {
  struct pollfd p = {static_cast<int>(run.ended), POLLIN, 0};
  int r = poll(&p, 1, ms);
  if (r == 0 || (r < 0 && errno == EINTR)) return false;
  int status;
  while (waitpid(static_cast<pid_t>(run.process), &status, 0) < 0 && errno == EINTR) {}
  close(static_cast<int>(run.ended));
  close(static_cast<int>(run.claim_lock));
  run.ended = kNone;
  run.claim_lock = kNone;
  run.process = kNone;
  return true;
}

bool ClaimHeld(const std::string& claim) {
  int fd = Fd(frame::HostOpenRegular(claim, false));
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

int LockSpool(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return errno == EWOULDBLOCK ? 1 : -1;
  }
  g_spool_lock = fd;
  return 0;
}

int OpenWatch(const std::string& dir) {
  g_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (g_watch < 0) return -1;
  if (inotify_add_watch(g_watch, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE) < 0) {
    close(g_watch);
    g_watch = -1;
    return -1;
  }
  return 0;
}

void WaitChange(int ms) {
  if (g_stop) return;
  if (g_watch < 0) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
    return;
  }
  struct pollfd p = {g_watch, POLLIN, 0};
  poll(&p, 1, ms);
  // Empties the queue: the caller looks at the whole directory anyway.
  char events[4096];
  while (read(g_watch, events, sizeof events) > 0) {}
}

}  // namespace bridge
