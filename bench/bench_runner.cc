// Benchmark runner: for each board made by karvelo_make_board it runs KARVELO
// and the floors (a plain copy of the same lists, the same copy flushed, and a
// durable replacement of each list; a plain read of the same base) in turn,
// restoring the board between runs outside the timed part, and prints the
// medians, the median of the pairwise ratios and KARVELO's peak resident
// memory (from wait4 on the child). Run with --durable-floor LIST... it is the
// durable floor itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board_layout.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultReps = 5;
constexpr long kRssLimitKb = 4096;       // peak resident memory of any case
constexpr double kRssSpread = 0.10;      // smallest to largest board of a kind
constexpr double kMoveTarget = 1.1;      // lists of 10 MB and more, against the durable floor
constexpr double kScanTarget = 1.5;      // 100,000 messages and more
constexpr double kMiB = 1024.0 * 1024.0;

// ---------------------------------------------------------------- processes

struct Run {
  int status = -1;      // exit status, or 1000 + signal
  double seconds = 0;   // wall-clock time from spawn to reaping
  double cpu = 0;       // user and system time of the child
  long maxrss_kb = 0;   // ru_maxrss of the child
};

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs argv in cwd with exactly env, standard output and error into the given
// files. posix_spawn shares the runner's memory until exec (vfork), so the
// child's peak RSS is its own and not a copy of the runner's.
Run Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& cwd, const std::string& out_path, const std::string& err_path) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  Run run;
  pid_t pid;
  double start = Now();
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "bench_runner: cannot start %s: %s\n", args[0], std::strerror(rc));
    return run;
  }
  int wstatus = 0;
  rusage usage{};
  while (wait4(pid, &wstatus, 0, &usage) < 0) {
    if (errno != EINTR) return run;
  }
  run.seconds = Now() - start;
  run.maxrss_kb = usage.ru_maxrss;
  run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
  return run;
}

// ---------------------------------------------------------------- boards and restores

struct Board {
  std::string dir;
  std::map<std::string, std::string> keys;  // manifest, last value of a key
  std::vector<std::string> moved;           // manifest "moved" lines
  std::string Key(const std::string& k) const {
    auto it = keys.find(k);
    return it == keys.end() ? "" : it->second;
  }
  std::string Host(const std::string& rel) const { return dir + "/" + rel; }
};

bool ReadBoard(const std::string& dir, Board* board) {
  std::ifstream in(dir + "/" + bench::kManifest);
  if (!in) return false;
  board->dir = fs::absolute(dir).string();
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "moved") board->moved.push_back(value);
    board->keys[key] = value;
  }
  return !board->Key("kind").empty();
}

std::string PristineDir(const Board& b) { return b.dir + "/pristine"; }

// Keeps a copy of drive C: as generated, once.
void SavePristine(const Board& b) {
  if (fs::exists(PristineDir(b))) return;
  fs::copy(b.Host(bench::kDriveDir), PristineDir(b), fs::copy_options::recursive);
}

// Puts drive C: back as generated and flushes it to disk, so that neither the
// copy nor its write-back falls into a timed run.
void Restore(const Board& b) {
  fs::remove_all(b.Host(bench::kDriveDir));
  fs::copy(PristineDir(b), b.Host(bench::kDriveDir), fs::copy_options::recursive);
  ::sync();
}

long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::string Head(const std::string& path, std::size_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string text(max_bytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(max_bytes));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// ---------------------------------------------------------------- the durable floor

// Bytes per read and write of the durable floor's copy: the chunk KARVELO
// copied in when the floor was set, and the targets are judged against it.
// KARVELO now writes whole pages; the same floor in pieces of 64 KiB
// (kPageFloorChunk) is measured beside it, and costs less CPU: a write that
// ends inside a page leaves it for the next write to take up again.
constexpr std::size_t kFloorChunk = 65000;
constexpr std::size_t kPageFloorChunk = 65536;

// Replaces one file durably by itself: copies it beside itself through a
// user-space buffer (a program limited to POSIX has no in-kernel copy),
// flushes the copy, renames it over the file and flushes the directory.
// Returns false on any failure.
bool ReplaceDurably(const std::string& path, std::size_t chunk) {
  std::string copy = path + ".floor";
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buffer(chunk);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0 || ::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) {
      ok = false;
      break;
    }
  }
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  ok = ok && ::rename(copy.c_str(), path.c_str()) == 0;
  int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  return ok;
}

// --durable-floor [--chunk N] FILE...
int DurableFloor(int argc, char** argv) {
  std::size_t chunk = kFloorChunk;
  int first = 2;
  if (argc > 3 && std::strcmp(argv[2], "--chunk") == 0) {
    chunk = static_cast<std::size_t>(std::atol(argv[3]));
    first = 4;
  }
  if (chunk == 0) return 2;
  for (int i = first; i < argc; ++i) {
    if (!ReplaceDurably(argv[i], chunk)) {
      std::fprintf(stderr, "bench_runner: cannot replace %s durably: %s\n", argv[i], std::strerror(errno));
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- cases

struct Result {
  std::string label;
  std::string kind;
  double size = 0;                  // MB of one list, or messages
  int reps = 0;
  std::vector<double> karvelo, floor, floor_sync, durable;
  std::vector<double> karvelo_cpu, floor_cpu;  // user + system: the durable floor's for a move
  std::vector<double> page_durable, page_durable_cpu;  // the durable floor in 64 KiB pieces
  long maxrss_kb = 0;
  double target = 0;                // 0: no target
  int per = 0;                      // requests of a mail case
  std::string failure;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (b[i] > 0) r.push_back(a[i] / b[i]);
  }
  return r;
}

std::vector<std::string> KarveloEnv(const Board& b) {
  return {"KARVELO_DRIVE_C=" + b.Host(bench::kDriveDir), "PATH=/usr/bin:/bin", "TZ=UTC"};
}

std::vector<std::string> PlainEnv() { return {"PATH=/usr/bin:/bin", "LC_ALL=C"}; }

// The program a board runs: karvelo, or the one its manifest names beside it.
std::string ProgramOf(const std::string& exe, const Board& b) {
  std::string program = b.Key("program");
  return program.empty() ? exe : (fs::path(exe).parent_path() / program).string();
}

Run RunKarvelo(const std::string& exe, const Board& b) {
  std::vector<std::string> argv = {ProgramOf(exe, b), bench::kConfigDos};
  std::istringstream args(b.Key("args"));
  for (std::string a; args >> a;) argv.push_back(a);
  return Spawn(argv, KarveloEnv(b), b.Host(bench::kWorkDir), b.dir + "/karvelo.out",
               b.dir + "/karvelo.err");
}

// What a run left behind that shows it did its work; "" when it did.
std::string CheckRun(const Board& b, const Run& run, long lists_before) {
  // A board check ends with 0, 1 or 2 whatever it found; 3 or a signal is a failure.
  bool checked = b.Key("kind") == "check" && run.status >= 0 && run.status <= 2;
  if (run.status != 0 && !checked) {
    return "exit status " + std::to_string(run.status) + "; stdout: " +
           Head(b.dir + "/karvelo.out", 300) + " stderr: " + Head(b.dir + "/karvelo.err", 300) +
           " error log: " + Head(b.Host(bench::kErrorLogHost), 300);
  }
  std::string kind = b.Key("kind");
  if (kind == "move") {
    if (!fs::exists(b.Host(b.Key("target_file"))) || fs::exists(b.Host(b.Key("source_file")))) {
      return "the file was not moved";
    }
    long after = FileSize(b.Host(b.Key("source_list"))) + FileSize(b.Host(b.Key("target_list")));
    if (after != lists_before) return "the lists lost or gained bytes";
  }
  if (kind == "mail") {
    for (const std::string& m : b.moved) {
      if (!fs::exists(b.Host(m))) return "not moved: " + m;
    }
  }
  return "";
}

void RemoveFloorCopies(const std::string& floor_dir) {
  fs::remove_all(floor_dir);
  fs::create_directories(floor_dir);
}

Result RunBoard(const std::string& exe, const std::string& self, const Board& b, int reps,
               bool sync_floor) {
  Result r;
  r.kind = b.Key("kind");
  r.reps = reps;
  // A scan that selects nothing and a board check change nothing.
  bool restore = r.kind != "scan" && r.kind != "check";
  std::string floor_dir = b.dir + "/floor";
  char label[96];
  if (r.kind == "move") {
    r.size = std::atof(b.Key("list_bytes").c_str()) / kMiB;
    std::snprintf(label, sizeof label, "batch move, lists of %.0f MB", r.size);
    if (r.size >= 9.5) r.target = kMoveTarget;
  } else if (r.kind == "scan") {
    r.size = std::atof(b.Key("messages").c_str());
    std::snprintf(label, sizeof label, "scan, %.0f messages, none selected", r.size);
    if (r.size >= 100000) r.target = kScanTarget;
  } else if (r.kind == "check") {
    r.size = std::atof(b.Key("list_bytes").c_str()) / kMiB;
    std::snprintf(label, sizeof label, "karvelo-check, lists of %.0f MB, %s messages", r.size,
                  b.Key("messages").c_str());
  } else {
    r.per = std::atoi(b.Key("requests").c_str());
    r.size = r.per;
    std::snprintf(label, sizeof label, "mail scan, %d requests, %s areas, %s users", r.per,
                  b.Key("areas").c_str(), b.Key("users").c_str());
  }
  r.label = label;
  if (restore) SavePristine(b);
  long lists_before = 0;
  if (r.kind == "move") {
    lists_before = FileSize(b.Host(b.Key("source_list"))) + FileSize(b.Host(b.Key("target_list")));
  }

  for (int i = 0; i < reps; ++i) {
    if (restore) {
      Restore(b);
    } else {
      ::sync();  // no write-back of an earlier case falls into this one
    }
    Run k = RunKarvelo(exe, b);
    std::string failure = CheckRun(b, k, lists_before);
    if (!failure.empty()) {
      r.failure = failure;
      return r;
    }
    // What KARVELO left unflushed is written back here, outside both timed
    // runs, and not by the floor's "sync -f" (which flushes the file system).
    ::sync();
    r.karvelo.push_back(k.seconds);
    r.karvelo_cpu.push_back(k.cpu);
    r.maxrss_kb = std::max(r.maxrss_kb, k.maxrss_kb);

    if (r.kind == "move") {
      std::string src = b.Host(b.Key("source_list")), tgt = b.Host(b.Key("target_list"));
      RemoveFloorCopies(floor_dir);
      Run f = Spawn({"cp", src, tgt, floor_dir + "/"}, PlainEnv(), b.dir, "/dev/null",
                    b.dir + "/floor.err");
      r.floor.push_back(f.seconds);
      if (sync_floor) {
        RemoveFloorCopies(floor_dir);
        ::sync();
        Run c = Spawn({"cp", src, tgt, floor_dir + "/"}, PlainEnv(), b.dir, "/dev/null",
                      b.dir + "/floor.err");
        std::string a = floor_dir + "/" + fs::path(src).filename().string();
        std::string z = floor_dir + "/" + fs::path(tgt).filename().string();
        Run s = Spawn({"sync", "-f", a, z}, PlainEnv(), b.dir, "/dev/null", b.dir + "/floor.err");
        r.floor_sync.push_back(c.seconds + s.seconds);
      }
      RemoveFloorCopies(floor_dir);
      // The lists hold what KARVELO wrote; replacing them by themselves
      // changes no byte, and the next repetition restores the board anyway.
      ::sync();
      Run d = Spawn({self, "--durable-floor", src, tgt}, PlainEnv(), b.dir, "/dev/null", b.dir + "/floor.err");
      if (d.status != 0) {
        r.failure = "the durable floor failed: " + Head(b.dir + "/floor.err", 300);
        return r;
      }
      r.durable.push_back(d.seconds);
      r.floor_cpu.push_back(d.cpu);
      ::sync();
      Run p = Spawn({self, "--durable-floor", "--chunk", std::to_string(kPageFloorChunk), src, tgt}, PlainEnv(),
                    b.dir, "/dev/null", b.dir + "/floor.err");
      if (p.status != 0) {
        r.failure = "the durable floor in 64 KiB pieces failed: " + Head(b.dir + "/floor.err", 300);
        return r;
      }
      r.page_durable.push_back(p.seconds);
      r.page_durable_cpu.push_back(p.cpu);
    } else if (r.kind == "scan") {
      Run f = Spawn({"cat", b.Host(b.Key("base"))}, PlainEnv(), b.dir, "/dev/null",
                    b.dir + "/floor.err");
      r.floor.push_back(f.seconds);
      r.floor_cpu.push_back(f.cpu);
    } else if (r.kind == "check") {
      // The floor reads what the check reads: both lists, the base, the index.
      Run f = Spawn({"cat", b.Host(b.Key("source_list")), b.Host(b.Key("target_list")),
                     b.Host(b.Key("base")), b.Host(b.Key("index"))},
                    PlainEnv(), b.dir, "/dev/null", b.dir + "/floor.err");
      r.floor.push_back(f.seconds);
    }
  }
  fs::remove_all(floor_dir);
  return r;
}

// Start-up alone: "karvelo ?" ends before the self-check, "karvelo" with no
// arguments right after it (banner and usage text), so the two differ by the
// check of the executable's own file.
Result RunStartUp(const std::string& exe, int reps, bool self_check) {
  Result r;
  r.label = self_check ? "start-up with self-check: karvelo" : "start-up only: karvelo ?";
  r.kind = "startup";
  r.reps = reps;
  std::string tmp = fs::temp_directory_path().string();
  std::vector<std::string> args = {exe};
  if (!self_check) args.push_back("?");
  for (int i = 0; i < reps; ++i) {
    Run k = Spawn(args, {"PATH=/usr/bin:/bin", "TZ=UTC"}, tmp, "/dev/null", "/dev/null");
    r.karvelo.push_back(k.seconds);
    r.maxrss_kb = std::max(r.maxrss_kb, k.maxrss_kb);
    Run t = Spawn({"true"}, PlainEnv(), tmp, "/dev/null", "/dev/null");
    r.floor.push_back(t.seconds);
  }
  return r;
}

// ---------------------------------------------------------------- table

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
  return text;
}

void PrintTable(const std::vector<Result>& results, bool sync_floor) {
  std::printf("\n%-48s %4s %11s %11s %7s", "case", "reps", "karvelo", "floor", "ratio");
  if (sync_floor) std::printf(" %12s %7s", "floor+sync", "ratio");
  std::printf(" %11s %7s %6s %10s  %s\n", "durable", "ratio", "target", "peak RSS", "verdict");
  for (const Result& r : results) {
    if (!r.failure.empty()) {
      std::printf("%-48s FAILED: %s\n", r.label.c_str(), r.failure.c_str());
      continue;
    }
    double ratio = Median(Ratios(r.karvelo, r.floor));
    double durable_ratio = Median(Ratios(r.karvelo, r.durable));
    std::string floor = r.floor.empty() ? "-" : Ms(Median(r.floor));
    std::string ratio_text = r.floor.empty() ? "-" : std::to_string(ratio).substr(0, 5);
    std::string target = r.target > 0 ? std::to_string(r.target).substr(0, 3) : "-";
    std::printf("%-48s %4d %11s %11s %7s", r.label.c_str(), r.reps, Ms(Median(r.karvelo)).c_str(),
                floor.c_str(), ratio_text.c_str());
    if (sync_floor) {
      if (r.floor_sync.empty()) {
        std::printf(" %12s %7s", "-", "-");
      } else {
        double sratio = Median(Ratios(r.karvelo, r.floor_sync));
        std::printf(" %12s %7.3f", Ms(Median(r.floor_sync)).c_str(), sratio);
      }
    }
    if (r.durable.empty()) {
      std::printf(" %11s %7s", "-", "-");
    } else {
      std::printf(" %11s %7.3f", Ms(Median(r.durable)).c_str(), durable_ratio);
    }
    std::printf(" %6s", target.c_str());
    bool rss_ok = r.maxrss_kb <= kRssLimitKb;
    // A move is judged against the durable floor, a scan against the read.
    double judged = r.kind == "move" ? durable_ratio : ratio;
    bool time_ok = r.target == 0 || judged <= r.target;
    std::printf(" %7ld KB  %s\n", r.maxrss_kb,
                (time_ok && rss_ok) ? "ok" : (!time_ok && !rss_ok) ? "MISS time, RSS"
                                             : !time_ok             ? "MISS time"
                                                                    : "MISS RSS");
  }
  // The CPU time shows what the disk's latency hides: the work above the floor.
  bool cpu_header = false;
  for (const Result& r : results) {
    if (!r.failure.empty() || r.floor_cpu.empty()) continue;
    if (!cpu_header) std::printf("\nCPU time (user + system), medians and median of the pairwise ratios:\n");
    cpu_header = true;
    std::printf("  %-46s karvelo %9s  %s %9s  ratio %.3f\n", r.label.c_str(), Ms(Median(r.karvelo_cpu)).c_str(),
                r.kind == "move" ? "durable" : "floor  ", Ms(Median(r.floor_cpu)).c_str(),
                Median(Ratios(r.karvelo_cpu, r.floor_cpu)));
  }
  bool page_header = false;
  for (const Result& r : results) {
    if (!r.failure.empty() || r.page_durable.empty()) continue;
    if (!page_header) std::printf("\nThe durable floor in pieces of 64 KiB (wall clock; CPU), medians and ratios:\n");
    page_header = true;
    std::printf("  %-46s floor %9s  ratio %.3f;  CPU %9s  ratio %.3f\n", r.label.c_str(),
                Ms(Median(r.page_durable)).c_str(), Median(Ratios(r.karvelo, r.page_durable)),
                Ms(Median(r.page_durable_cpu)).c_str(), Median(Ratios(r.karvelo_cpu, r.page_durable_cpu)));
  }
  for (const Result& r : results) {
    if (r.kind == "mail" && r.failure.empty() && r.per > 0) {
      std::printf("\n%s: %s per request (median run / %d)\n", r.label.c_str(),
                  Ms(Median(r.karvelo) / r.per).c_str(), r.per);
    }
  }
  // Peak RSS from the smallest to the largest board of each kind.
  for (const char* kind : {"move", "scan", "check"}) {
    const Result* lo = nullptr;
    const Result* hi = nullptr;
    for (const Result& r : results) {
      if (r.kind != kind || !r.failure.empty()) continue;
      if (lo == nullptr || r.size < lo->size) lo = &r;
      if (hi == nullptr || r.size > hi->size) hi = &r;
    }
    if (lo == nullptr || lo == hi) continue;
    double spread = lo->maxrss_kb > 0
                        ? static_cast<double>(hi->maxrss_kb - lo->maxrss_kb) / lo->maxrss_kb
                        : 0;
    std::printf("peak RSS, %s: %ld KB -> %ld KB (%+.1f%%, limit %+.0f%%): %s\n", kind,
                lo->maxrss_kb, hi->maxrss_kb, spread * 100, kRssSpread * 100,
                spread <= kRssSpread ? "ok" : "MISS");
  }
}

void Usage() {
  std::fprintf(stderr,
               "usage: karvelo_bench_runner [--reps N] [--no-sync-floor] KARVELO BOARD_DIR...\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--durable-floor") == 0) return DurableFloor(argc, argv);
  int reps = kDefaultReps;
  bool sync_floor = true;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
    } else if (a == "--no-sync-floor") {
      sync_floor = false;
    } else if (a.rfind("--", 0) == 0) {
      Usage();
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2 || reps < 1) {
    Usage();
    return 2;
  }
  std::string exe = fs::absolute(positional[0]).string();
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<Result> results;
  for (bool self_check : {false, true}) {
    results.push_back(RunStartUp(exe, std::max(reps, 5), self_check));
  }
  for (std::size_t i = 1; i < positional.size(); ++i) {
    Board b;
    if (!ReadBoard(positional[i], &b)) {
      std::fprintf(stderr, "bench_runner: %s holds no board\n", positional[i].c_str());
      return 2;
    }
    std::fprintf(stderr, "running %s ...\n", positional[i].c_str());
    results.push_back(RunBoard(exe, self, b, reps, sync_floor));
  }
  PrintTable(results, sync_floor);
  for (const Result& r : results) {
    if (!r.failure.empty()) return 1;
  }
  return 0;
}
