// Fault injection from outside the process: tracing a run's file-changing
// system calls with strace, parsing the trace, and running the program again
// with one call failed or the process killed at it.
#include "support/faults.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace karvelo_test {

// "?" lets strace ignore a name that the architecture does not have (a
// 32-bit host truncates with ftruncate64 and truncate64).
const char kFileChangingCalls[] =
    "openat,?open,?creat,write,pwrite64,writev,?rename,renameat,renameat2,?unlink,unlinkat,"
    "?link,linkat,fsync,fdatasync,ftruncate,truncate,?ftruncate64,?truncate64";

namespace {

// Long enough for every path of a test board, short enough for big writes.
constexpr char kStringSize[] = "256";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// One traced call, file-changing or not.
struct TracedCall {
  FaultPoint point;
  bool changes = false;
  std::string args;    // its argument text, root as "@"
  std::string result;  // what it returned ("3</a/b>", "0", "-1 ENOENT ..."), "" when unknown
};

// The quoted strings of an argument list, unescaped as far as paths need.
std::vector<std::string> QuotedStrings(const std::string& args) {
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != '"') continue;
    std::string s;
    for (++i; i < args.size() && args[i] != '"'; ++i) {
      if (args[i] == '\\' && i + 1 < args.size()) ++i;
      s += args[i];
    }
    strings.push_back(s);
  }
  return strings;
}

// The arguments of an argument text, split at the commas outside quotes.
std::vector<std::string> Arguments(const std::string& args) {
  std::vector<std::string> list(1);
  bool quoted = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    char c = args[i];
    if (c == '\\' && quoted && i + 1 < args.size()) {
      list.back() += c;
      c = args[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      list.emplace_back();
      continue;
    }
    list.back() += c;
  }
  for (std::string& a : list) a.erase(0, a.find_first_not_of(' '));
  return list;
}

// The path that -y shows for a descriptor argument ("3</a/b>"), or "".
std::string DescriptorPath(const std::string& arg) {
  std::size_t open = arg.find('<');
  std::size_t close = arg.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return "";
  return arg.substr(open + 1, close - open - 1);
}

// A regular file as -y names it: an absolute path (or one on the board,
// "@/..."), not a device.
bool RegularPath(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '@') && path.rfind("/dev/", 0) != 0 &&
         path.rfind("/proc/", 0) != 0;
}

bool Opens(const std::string& call) { return call == "openat" || call == "open" || call == "creat"; }
bool Writes(const std::string& call) {
  return call == "write" || call == "pwrite64" || call == "writev";
}
bool OnDescriptor(const std::string& call) {
  return Writes(call) || call == "fsync" || call == "fdatasync" || call == "ftruncate" || call == "ftruncate64";
}

// Classifies one call from its name and its argument text.
void Classify(TracedCall* c, const std::string& args) {
  FaultPoint& p = c->point;
  const std::string& call = p.call;
  std::vector<std::string> strings = QuotedStrings(args);
  if (OnDescriptor(call)) {
    p.path = DescriptorPath(args.substr(0, args.find(',')));
    p.is_write = Writes(call) && RegularPath(p.path);
    p.is_sync = call == "fsync" || call == "fdatasync";
    c->changes = Writes(call) ? p.is_write : true;
    // The data of a write varies (time stamps): only its file identifies it.
    p.signature = call + "(" + args.substr(0, args.find(',')) + ")";
    return;
  }
  p.signature = call + "(" + args + ")";
  if (!strings.empty()) p.path = strings[0];
  if (strings.size() > 1) p.path2 = strings[1];
  // A relative path is taken from the directory of the descriptor argument
  // before it (openat, renameat, ...: "AT_FDCWD</dir>, \"name\"").
  bool at_call = call == "openat" || call == "unlinkat" || call == "renameat" || call == "renameat2" ||
                 call == "linkat";
  if (at_call) {
    std::vector<std::string> list = Arguments(args);
    auto resolve = [&](std::string* path, std::size_t dir_arg) {
      if (path->empty() || (*path)[0] == '/' || (*path)[0] == '@' || dir_arg >= list.size()) return;
      std::string dir = DescriptorPath(list[dir_arg]);
      if (!dir.empty()) *path = dir + "/" + *path;
    };
    resolve(&p.path, 0);
    if (call != "openat" && call != "unlinkat") resolve(&p.path2, 2);
  }
  if (Opens(call)) {
    c->changes = call == "creat" || args.find("O_WRONLY") != std::string::npos ||
                 args.find("O_RDWR") != std::string::npos ||
                 args.find("O_CREAT") != std::string::npos ||
                 args.find("O_TRUNC") != std::string::npos;
    return;
  }
  c->changes = true;  // renames, deletions, links, truncate
}

// Every call of a trace, numbered per name in the order of the trace.
std::vector<TracedCall> ParseCalls(const std::string& trace, const std::string& root) {
  std::vector<TracedCall> calls;
  std::map<std::string, int> seen;
  std::size_t pos = 0;
  while (pos < trace.size()) {
    std::size_t end = trace.find('\n', pos);
    if (end == std::string::npos) end = trace.size();
    std::string line = ReplaceAll(trace.substr(pos, end - pos), root, "@");
    pos = end + 1;
    std::size_t start = line.find_first_not_of("0123456789 ");
    if (start == std::string::npos || line.compare(start, 4, "<...") == 0) continue;
    std::size_t paren = line.find('(', start);
    if (paren == std::string::npos) continue;
    std::string name = line.substr(start, paren - start);
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
      continue;
    }
    std::size_t args_end = line.find(" <unfinished");
    if (args_end == std::string::npos) args_end = line.rfind(") = ");
    if (args_end == std::string::npos) args_end = line.rfind(')');
    if (args_end == std::string::npos || args_end < paren) args_end = line.size();
    TracedCall c;
    c.point.call = name;
    c.point.when = ++seen[name];
    c.args = line.substr(paren + 1, args_end - paren - 1);
    std::size_t equals = line.rfind(") = ");
    if (equals != std::string::npos && equals >= paren) c.result = line.substr(equals + 4);
    Classify(&c, c.args);
    calls.push_back(c);
  }
  return calls;
}

std::vector<std::string> StraceArgs(const std::string& output, const std::string& calls) {
  return {StraceExe(), "-f", "-qq", "-y", "-s", kStringSize, "-o", output, "-e", "trace=" + calls};
}

}  // namespace

std::string StraceExe() {
  static const std::string exe = [] {
    // Under the emulator strace would trace the emulator, and cannot start
    // the target's program: no strace, so that a traced test skips.
    if (!TestEmulator().empty()) return std::string();
    for (const char* p : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"}) {
      if (access(p, X_OK) != 0) continue;
      RunResult r = RunProgram({p, "-o", "/dev/null", "/bin/true"}, {}, "");
      if (r.status == 0) return std::string(p);
    }
    return std::string();
  }();
  return exe;
}

std::vector<FaultPoint> ParseFaultPoints(const std::string& trace, const std::string& root) {
  std::vector<FaultPoint> points;
  for (const TracedCall& c : ParseCalls(trace, root)) {
    if (c.changes) points.push_back(c.point);
  }
  return points;
}

std::vector<std::string> TracedEnv(std::vector<std::string> env) {
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return env;
}

namespace {

// A sampling setting of the environment: a count from 1 to 1000 (offsets from
// 0), else the fallback.
std::size_t SampleSetting(const char* name, std::size_t fallback, std::size_t least) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < static_cast<long>(least) || value > 1000) return fallback;
  return static_cast<std::size_t>(value);
}

}  // namespace

bool PointSampled(std::size_t point) {
  static const std::size_t every = SampleSetting("KARVELO_FAULTS_EVERY", 1, 1);
  static const std::size_t offset = SampleSetting("KARVELO_FAULTS_OFFSET", 0, 0);
  return point % every == offset % every;
}

bool RecoveryKillSampled(std::size_t point, std::size_t call) {
  static const std::size_t every = SampleSetting("KARVELO_FAULTS_RECOVERY_EVERY", 1, 1);
  return (point + call) % every == 0;
}

std::vector<FaultPoint> RecordFaultPoints(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          const std::string& cwd, const std::string& root,
                                          RunResult* result, std::string* trace_out) {
  TempDir trace_dir;
  std::string trace = trace_dir.path + "/trace";
  std::vector<std::string> full = StraceArgs(trace, kFileChangingCalls);
  full.insert(full.end(), argv.begin(), argv.end());
  RunResult r = RunProgram(full, TracedEnv(env), cwd);
  if (result != nullptr) *result = r;
  std::string text = ReadFile(trace);
  if (trace_out != nullptr) *trace_out = text;
  return ParseFaultPoints(text, root);
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kEio: return "EIO";
    case Fault::kEnospc: return "ENOSPC";
    case Fault::kKill: return "SIGKILL";
  }
  return "?";
}

InjectedRun RunWithFault(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd, const std::string& root, const FaultPoint& point,
                         Fault fault) {
  TempDir trace_dir;
  std::string trace = trace_dir.path + "/trace";
  std::vector<std::string> full = StraceArgs(trace, point.call);
  std::string what = fault == Fault::kKill ? "signal=SIGKILL"
                     : fault == Fault::kEnospc ? "error=ENOSPC"
                                               : "error=EIO";
  full.push_back("-e");
  full.push_back("inject=" + point.call + ":" + what + ":when=" + std::to_string(point.when));
  full.insert(full.end(), argv.begin(), argv.end());
  InjectedRun run;
  run.result = RunProgram(full, TracedEnv(env), cwd);
  for (const TracedCall& c : ParseCalls(ReadFile(trace), root)) {
    if (c.point.call != point.call || c.point.when != point.when) continue;
    run.hit = c.point.signature == point.signature;
    run.hit_call = c.point.signature;
  }
  return run;
}

std::vector<std::string> UnflushedRenames(const std::vector<FaultPoint>& points) {
  std::map<std::string, bool> dirty;  // written since its last flush
  std::vector<std::string> found;
  for (const FaultPoint& p : points) {
    if (p.is_write) dirty[p.path] = true;
    if (p.is_sync) dirty[p.path] = false;
    bool renames = p.call == "rename" || p.call == "renameat" || p.call == "renameat2";
    if (!renames) continue;
    if (dirty[p.path]) found.push_back(p.signature + " renames a file written since its last fsync");
    dirty[p.path2] = dirty[p.path];
    dirty.erase(p.path);
  }
  return found;
}

// ---------------------------------------------------------------- power cuts

std::int64_t MinuteNow() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::minutes>(now).count();
}

std::vector<std::string> ShowMinute(std::vector<std::string> env, std::int64_t shown, std::int64_t* started) {
  // A POSIX zone west of Greenwich by the minutes since shown: its local
  // time is shown, to the minute. Offsets go up to 24:59.
  constexpr std::int64_t kLongestOffset = 24 * 60 + 59;
  *started = MinuteNow();
  std::int64_t behind = *started - shown;
  if (behind < 0 || behind > kLongestOffset) throw std::runtime_error("a shown minute more than a day back");
  char zone[32];
  std::snprintf(zone, sizeof zone, "TZ=KVT+%d:%02d", static_cast<int>(behind / 60), static_cast<int>(behind % 60));
  env.erase(std::remove_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("TZ=", 0) == 0; }),
            env.end());
  env.push_back(zone);
  return env;
}

namespace {

// A directory entry change of the run.
struct EntryChange {
  int at = 0;                     // index of its call among the points
  char kind = 'c';                // 'c'reate, 'r'ename, 'l'ink, 'u'nlink
  std::string from, to;           // paths ("@/..."); to only for a rename or link
  int inode = 0;
  std::set<std::string> dirs;     // the directories it changed
  std::string what;
};

std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool OnBoard(const std::string& path) { return path.rfind("@/", 0) == 0; }

// What the trace shows of the disk: the names at every point, every entry
// change, and per file its data changes and flushes.
struct DiskModel {
  std::vector<std::map<std::string, int>> names;  // names[t]: path -> inode before point t
  std::vector<EntryChange> entries;
  std::map<int, std::vector<int>> data_at, sync_at;  // inode -> indexes of points
  std::set<int> writes;  // the points of data_at that are writes (not truncations)
  std::map<std::string, std::vector<int>> dir_sync_at;
  std::set<int> initial;  // inodes of the files there before the run
  const std::vector<Tree>* kills = nullptr;

  // The bytes of inode at point t, from the kill state of the last point at
  // which it had a name.
  std::string ContentAt(int inode, int t) const {
    for (int u = t; u >= 0; --u) {
      for (const auto& [path, id] : names[static_cast<std::size_t>(u)]) {
        if (id != inode) continue;
        const Tree& tree = (*kills)[static_cast<std::size_t>(u)];
        auto it = tree.find(path.substr(1));
        return it == tree.end() ? std::string() : it->second;
      }
    }
    return std::string();
  }

  static bool AnyIn(const std::vector<int>& at, int after, int before) {
    for (int i : at) {
      if (i > after && i < before) return true;
    }
    return false;
  }

  bool Durable(const EntryChange& e, int t) const {
    for (const std::string& dir : e.dirs) {
      auto it = dir_sync_at.find(dir);
      if (it == dir_sync_at.end() || !AnyIn(it->second, e.at, t)) return false;
    }
    return true;
  }

  // The last flush of inode's data before t, or -1; whether data changed since.
  int LastSync(int inode, int t) const {
    int last = -1;
    auto it = sync_at.find(inode);
    if (it != sync_at.end()) {
      for (int i : it->second) {
        if (i < t) last = std::max(last, i);
      }
    }
    return last;
  }
  bool Dirty(int inode, int t) const {
    auto it = data_at.find(inode);
    return it != data_at.end() && AnyIn(it->second, LastSync(inode, t), t);
  }
  std::string DurableContent(int inode, int t) const {
    int s = LastSync(inode, t);
    if (s >= 0) return ContentAt(inode, s + 1);
    return initial.count(inode) > 0 ? ContentAt(inode, 0) : std::string();
  }

  // The unflushed data changes of inode before t, or an empty list when one
  // of them is not a write (a truncation cannot be taken apart from the rest).
  std::vector<int> UnflushedWrites(int inode, int t) const {
    std::vector<int> found;
    auto it = data_at.find(inode);
    if (it == data_at.end()) return found;
    int last = LastSync(inode, t);
    for (int i : it->second) {
      if (i <= last || i >= t) continue;
      if (writes.count(i) == 0) return {};
      found.push_back(i);
    }
    return found;
  }

  // The bytes of inode at t with the unflushed write at point lost alone: its
  // durable content, then every other unflushed write's bytes in order. A
  // write's bytes are where the file before and after its call differ; a part
  // that no kept write covers, beyond the durable end, reads as zeros (a hole).
  std::string ContentWithout(int inode, int t, int lost) const {
    std::string bytes = DurableContent(inode, t);
    for (int i : UnflushedWrites(inode, t)) {
      if (i == lost) continue;
      std::string was = ContentAt(inode, i), is = ContentAt(inode, i + 1);
      std::size_t lo = 0;
      while (lo < was.size() && lo < is.size() && was[lo] == is[lo]) ++lo;
      std::size_t hi = is.size();
      if (is.size() <= was.size()) {
        while (hi > lo && was[hi - 1] == is[hi - 1]) --hi;
      }
      if (bytes.size() < hi) bytes.resize(hi, '\0');
      bytes.replace(lo, hi - lo, is, lo, hi - lo);
    }
    return bytes;
  }

  // The board at cut t with the given entry changes and files' data lost;
  // lost_write, when set, is one unflushed write of lost_write->first lost
  // on its own (at point lost_write->second).
  Tree Replay(int t, const std::set<int>& lost_entries, const std::set<int>& lost_data,
              const std::pair<int, int>* lost_write = nullptr) const {
    std::map<std::string, int> now = names[0];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const EntryChange& e = entries[i];
      if (e.at >= t) break;
      if (lost_entries.count(static_cast<int>(i)) > 0) continue;
      auto from = now.find(e.from);
      bool there = from != now.end() && from->second == e.inode;
      if (e.kind == 'c') now[e.from] = e.inode;
      if (e.kind == 'u' && there) now.erase(from);
      if (e.kind == 'l' && there) now[e.to] = e.inode;
      if (e.kind == 'r' && there) {
        now.erase(from);
        now[e.to] = e.inode;
      }
    }
    Tree tree;
    for (const auto& [path, inode] : now) {
      std::string& bytes = tree[path.substr(1)];
      if (lost_write != nullptr && lost_write->first == inode) {
        bytes = ContentWithout(inode, t, lost_write->second);
      } else {
        bytes = lost_data.count(inode) > 0 ? DurableContent(inode, t) : ContentAt(inode, t);
      }
    }
    return tree;
  }
};

// The descriptor of a call on one ("8</a/b>" gives 8), or -1.
int Descriptor(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
  return std::atoi(text.c_str());
}

DiskModel BuildModel(const std::string& trace, const std::string& root, const std::vector<Tree>& kills) {
  DiskModel m;
  m.kills = &kills;
  std::map<std::string, int> names;
  int next_inode = 1;
  for (const auto& [rel, bytes] : kills[0]) {
    names["@" + rel] = next_inode;
    m.initial.insert(next_inode++);
  }
  m.names.push_back(names);
  struct Open {
    int inode = 0;      // 0 for a directory
    std::string path;   // of a directory
  };
  std::map<int, Open> fds;
  int t = 0;  // index of the next point
  for (const TracedCall& c : ParseCalls(trace, root)) {
    const std::string& call = c.point.call;
    bool failed = c.result.empty() || c.result[0] == '-' || c.result[0] == '?';
    if (!failed) {
      if (Opens(call)) {
        int fd = Descriptor(c.result);
        const std::string& path = c.point.path;
        auto it = names.find(path);
        bool truncates = c.args.find("O_TRUNC") != std::string::npos && c.changes;
        if (!OnBoard(path)) {
          fds.erase(fd);
        } else if (it != names.end()) {
          fds[fd] = {it->second, ""};
          if (truncates) m.data_at[it->second].push_back(t);
        } else if (c.args.find("O_CREAT") != std::string::npos) {
          int inode = next_inode++;
          names[path] = inode;
          fds[fd] = {inode, ""};
          m.entries.push_back({t, 'c', path, "", inode, {DirOf(path)}, c.point.signature});
        } else {
          fds[fd] = {0, path};  // a directory
        }
      } else if (OnDescriptor(call)) {
        auto it = fds.find(Descriptor(c.args));
        if (it != fds.end()) {
          bool sync = c.point.is_sync;
          if (it->second.inode == 0 && sync) m.dir_sync_at[it->second.path].push_back(t);
          if (it->second.inode != 0) (sync ? m.sync_at : m.data_at)[it->second.inode].push_back(t);
          if (it->second.inode != 0 && Writes(call)) m.writes.insert(t);
        }
      } else if (c.changes && OnBoard(c.point.path)) {
        const std::string& from = c.point.path;
        const std::string& to = c.point.path2;
        auto it = names.find(from);
        int inode = it == names.end() ? 0 : it->second;
        if (call.find("rename") != std::string::npos && inode != 0) {
          names.erase(from);
          names[to] = inode;
          m.entries.push_back({t, 'r', from, to, inode, {DirOf(from), DirOf(to)}, c.point.signature});
        } else if (call.find("unlink") != std::string::npos && inode != 0) {
          names.erase(from);
          m.entries.push_back({t, 'u', from, "", inode, {DirOf(from)}, c.point.signature});
        } else if (call.find("link") != std::string::npos && inode != 0) {
          names[to] = inode;
          m.entries.push_back({t, 'l', from, to, inode, {DirOf(to)}, c.point.signature});
        } else if ((call == "truncate" || call == "truncate64") && inode != 0) {
          m.data_at[inode].push_back(t);
        }
      }
    }
    if (c.changes) {
      ++t;
      m.names.push_back(names);
    }
  }
  return m;
}

}  // namespace

std::vector<CrashState> CrashStates(const std::string& trace, const std::string& root,
                                    const std::vector<Tree>& kills, std::vector<std::string>* model_errors,
                                    const std::set<std::string>& split) {
  DiskModel m = BuildModel(trace, root, kills);
  std::vector<CrashState> states;
  int points = static_cast<int>(m.names.size()) - 1;
  if (points + 1 != static_cast<int>(kills.size())) {
    model_errors->push_back("the trace has " + std::to_string(points) + " points, the kill states " +
                            std::to_string(kills.size()));
    return states;
  }
  std::set<Tree> seen(kills.begin(), kills.end());
  for (int t = 0; t <= points; ++t) {
    if (m.Replay(t, {}, {}) != kills[static_cast<std::size_t>(t)]) {
      model_errors->push_back("the model does not give the kill state at point " + std::to_string(t));
    }
  }
  for (int t = 1; t <= points; ++t) {
    std::set<int> entries, data;
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
      if (m.entries[i].at < t && !m.Durable(m.entries[i], t)) entries.insert(static_cast<int>(i));
    }
    for (const auto& [inode, at] : m.data_at) {
      if (m.Dirty(inode, t)) data.insert(inode);
    }
    auto add = [&](const std::string& lost, const std::set<int>& e, const std::set<int>& d) {
      Tree tree = m.Replay(t, e, d);
      if (!seen.insert(tree).second) return;
      states.push_back({t, lost, std::move(tree)});
    };
    add("everything unflushed", entries, data);
    for (int i : entries) add(m.entries[static_cast<std::size_t>(i)].what, {i}, {});
    for (int inode : data) {
      std::string name = "the unflushed data of an inode";
      for (const auto& [path, id] : m.names[static_cast<std::size_t>(t)]) {
        if (id == inode) name = "the unflushed data of " + path;
      }
      add(name, {}, {inode});
    }
    // A file written in several places: each of its unflushed writes lost alone.
    for (int inode : data) {
      std::string rel;
      for (const auto& [path, id] : m.names[static_cast<std::size_t>(t)]) {
        if (id == inode) rel = path.substr(1);
      }
      if (split.count(rel) == 0) continue;
      std::vector<int> unflushed = m.UnflushedWrites(inode, t);
      if (unflushed.size() < 2) continue;  // one write lost alone is the file's data lost
      for (int w : unflushed) {
        std::pair<int, int> lost{inode, w};
        Tree tree = m.Replay(t, {}, {}, &lost);
        if (!seen.insert(tree).second) continue;
        states.push_back({t, "the unflushed write at point " + std::to_string(w) + " to @" + rel, std::move(tree)});
      }
    }
  }
  return states;
}

std::vector<std::string> UnflushedEntriesAt(const std::string& trace, const std::string& root,
                                            const Tree& before, int t) {
  std::vector<Tree> kills = {before};
  DiskModel m = BuildModel(trace, root, kills);
  std::vector<std::string> found;
  for (const EntryChange& e : m.entries) {
    if (e.at < t && !m.Durable(e, t)) found.push_back(e.what);
  }
  return found;
}

}  // namespace karvelo_test
