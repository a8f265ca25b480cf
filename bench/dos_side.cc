// The time of a call as the DOS side sees it: KARVELO.COM in one DOSBox
// session calls karvelo-bridge N times per case, against karvelo run natively
// N times with the same arguments. A call's time is taken on the host from
// its stem directory in the spool: KARVELO.COM makes it first thing and
// removes it last thing before it exits, and inotify stamps both. The
// loading of KARVELO.COM and its exit, inside DOSBox, are not counted.
//
//   karvelo_bench_dos_side REPS KARVELO KARVELO.COM SOURCE_DIR
// (SOURCE_DIR: the repository, for the demo board and its configuration.)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Builds a throwaway board, a batch file and a DOSBox configuration in a temporary directory, then
// times the same calls by two routes. The batch runs the cases one after another, so the durations
// gathered from the spool watch arrive in case order and are later cut into slices of REPS. The
// order of set-up matters: the spool must exist before it is watched, and the watch must stand
// before the bridge and DOSBox start. The native runs come last, when both have ended, and the
// medians go into a Markdown table.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One row of the final table; its arguments serve both the DOS command line and the native run, so
// the two stay comparable.
struct Case {
  const char* what;
  std::vector<std::string> args;  // after the program's name
};

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Starts a program without waiting and returns its pid for Wait. execve does no PATH search, so
// argv[0] must be a path that still holds after the change to cwd. Output is appended to log, and
// input comes from /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
            const std::string& log) {
  // The arrays are made before the fork: the child allocates nothing.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit, which neither flushes stdio buffers copied from the parent
    // nor runs its exit handlers. 126 means the directory could not be entered, 127 that the
    // program could not be started.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Reaps the child; death by a signal gives 1000 plus its number, so SIGTERM (15) gives 1015 and
// cannot be confused with an exit status of 0 to 255.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Which(const char* name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  size_t from = 0;
  // With "/usr/bin:/bin" the parts start at 0 and 9; the last one ends at the string's size, 13,
  // so from becomes 14 and the loop stops.
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string candidate = dirs.substr(from, to - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: karvelo_bench_dos_side REPS KARVELO KARVELO.COM SOURCE_DIR\n");
    return 2;
  }
  // Text that is not a number reads as 0 and is raised to one repetition.
  const int reps = std::max(1, std::atoi(argv[1]));
  const std::string dosbox = Which("dosbox");
  const fs::path bridge_beside = fs::path(argv[2]).parent_path() / "karvelo-bridge";
  if (dosbox.empty() || access(argv[3], R_OK) != 0 || access(bridge_beside.c_str(), X_OK) != 0) {
    std::printf("DOS side: skipped (needs dosbox, KARVELO.COM and karvelo-bridge)\n");
    // A missing tool counts as a skip, not a failure, hence status 0.
    return 0;
  }
  // Absolute: the programs start in other directories.
  const std::string karvelo = fs::absolute(argv[2]), com = fs::absolute(argv[3]), source = fs::absolute(argv[4]);
  const std::string bridge = fs::absolute(bridge_beside);
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the six X in place, so the template has to be a writable string.
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/karvelo-bench-dos.XXXXXX";
  const fs::path dir = mkdtemp(tmpl.data());
  const fs::path c = dir / "c", d = dir / "d", spool = d / "SPOOL";
  fs::copy(fs::path(source) / "examples/board", c, fs::copy_options::recursive);
  fs::create_directories(c / "KARVELO");
  fs::copy(fs::path(source) / "examples/karvelo-en.cfg", c / "KARVELO/KARVELO.CFG");
  fs::copy(fs::path(source) / "examples/templates/en", c / "KARVELO/TPL", fs::copy_options::recursive);
  fs::create_directories(spool);
  fs::copy(com, d / "KARVELO.COM");

  // Calls that leave the board as it was, so that each repetition is alike.
  const std::vector<Case> cases = {
      {"KARVELO ? (start-up only)", {"?"}},
      {"KARVELO cfg NOSUCH.ZIP 1 3 (configuration, area list, list search; errorlevel 10)",
       {"C:\\KARVELO\\KARVELO.CFG", "NOSUCH.ZIP", "1", "3"}},
  };
  std::string batch = "SET KARVELO_SPOOL=D:\\SPOOL\r\nSET KARVELO_WAIT=5\r\n";
  for (const Case& k : cases) {
    std::string line = "D:\\KARVELO.COM";
    for (const std::string& a : k.args) line += " " + a;
    // All repetitions of one case stand together; the slices taken from the measured times rely on
    // this.
    for (int i = 0; i < reps; ++i) batch += line + " > NUL\r\n";
  }
  Write(d / "RUN.BAT", batch);
  // "call" brings control back to the autoexec section after the batch, so that "exit" runs and
  // DOSBox ends; the wait for it depends on that.
  Write(dir / "dosbox.conf", "[sdl]\noutput=surface\n[dosbox]\nmemsize=4\n[mixer]\nnosound=true\n"
                             "[speaker]\npcspeaker=false\n[autoexec]\nmount c \"" + c.string() +
                             "\"\nmount d \"" + d.string() + "\"\nd:\ncall RUN.BAT\nexit\n");
  // The bridge and the native runs share this environment, so both map C: and D: to the same
  // directories.
  const std::vector<std::string> drives = {"KARVELO_DRIVE_C=" + c.string(), "KARVELO_DRIVE_D=" + d.string(),
                                           "LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin"};

  int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, spool.c_str(), IN_CREATE | IN_DELETE | IN_ONLYDIR);
  const pid_t service = Spawn({bridge, spool.string()}, drives, dir.string(), (dir / "bridge.log").string());
  usleep(200000);
  const pid_t box = Spawn({dosbox, "-conf", (dir / "dosbox.conf").string(), "-noconsole"},
                          {"HOME=" + dir.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                           "PATH=/usr/bin:/bin"},
                          dir.string(), (dir / "dosbox.log").string());
  // The stem directories' creations and removals, in order.
  std::map<std::string, Clock::time_point> started;
  std::vector<double> seconds;
  const size_t calls = cases.size() * static_cast<size_t>(reps);
  // Bounds the wait if calls never show up: 5 repetitions of the two cases allow 60 + 2 * 10 = 80
  // seconds.
  const auto deadline = Clock::now() + std::chrono::seconds(60 + 2 * calls);
  alignas(inotify_event) char buf[8192];
  while (seconds.size() < calls && Clock::now() < deadline) {
    pollfd ready = {watch, POLLIN, 0};
    // Wakes at least once a second, so that the deadline is checked even when no event arrives.
    if (poll(&ready, 1, 1000) <= 0) continue;
    ssize_t n = read(watch, buf, sizeof buf);
    // An inotify event carries no time of its own, so the clock is read as soon as the events are
    // in; those of one read share that time.
    const auto now = Clock::now();
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      std::string name = e->len ? e->name : "";
      // Only directories with an eight-character stem and ".RSV" count as calls; anything else in
      // the spool is passed over.
      if ((e->mask & IN_ISDIR) && name.size() == 12 && name.substr(8) == ".RSV") {
        // A name used again overwrites its earlier start, so a removal is paired with the latest
        // creation.
        if (e->mask & IN_CREATE) started[name] = now;
        if ((e->mask & IN_DELETE) && started.count(name)) {
          seconds.push_back(std::chrono::duration<double>(now - started[name]).count());
        }
      }
      // Events vary in length: the name's len bytes follow the fixed part.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  // DOSBox ends first, because its calls need the bridge until the batch is through.
  Wait(box);
  kill(service, SIGTERM);
  Wait(service);

  std::printf("| call | through KARVELO.COM | native | added |\n|---|---|---|---|\n");
  int status = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    // The clamps keep the slice inside the vector when calls are missing: with 5 repetitions and 7
    // times, the second case gets items 5 and 6 only, and its row is marked FAILED.
    std::vector<double> dos(seconds.begin() + std::min(seconds.size(), k * reps),
                            seconds.begin() + std::min(seconds.size(), (k + 1) * reps));
    std::vector<double> native;
    std::vector<std::string> run = {karvelo};
    run.insert(run.end(), cases[k].args.begin(), cases[k].args.end());
    for (int i = 0; i < reps; ++i) {
      const auto start = Clock::now();
      // Timed from before the fork until the child is reaped, so process start and exit are
      // included here.
      Wait(Spawn(run, drives, d.string(), "/dev/null"));
      native.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (dos.size() != static_cast<size_t>(reps)) status = 1;
    // In milliseconds; more than 100 only adds a note to the row, while missing calls also make
    // the exit status 1.
    const double added = (Median(dos) - Median(native)) * 1000;
    std::printf("| %s | %.1f ms | %.1f ms | %.1f ms%s |\n", cases[k].what, Median(dos) * 1000,
                Median(native) * 1000, added,
                dos.size() != static_cast<size_t>(reps) ? " (FAILED: calls missing)" : added > 100 ? " (over 100 ms)" : "");
  }
  fs::remove_all(dir);
  return status;
}
