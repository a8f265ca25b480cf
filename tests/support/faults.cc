// Fault injection from outside the process: tracing a run's file-changing
// system calls with strace, parsing the trace, and running the program again
// with one call failed or the process killed at it.
#include "support/faults.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace karvelo_test {

// "?" lets strace ignore a name that the architecture does not have.
const char kFileChangingCalls[] =
    "openat,?open,?creat,write,pwrite64,writev,?rename,renameat,renameat2,?unlink,unlinkat,"
    "?link,linkat,fsync,fdatasync,ftruncate,truncate";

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
  return Writes(call) || call == "fsync" || call == "fdatasync" || call == "ftruncate";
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
    Classify(&c, line.substr(paren + 1, args_end - paren - 1));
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

std::vector<FaultPoint> RecordFaultPoints(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          const std::string& cwd, const std::string& root,
                                          RunResult* result) {
  TempDir trace_dir;
  std::string trace = trace_dir.path + "/trace";
  std::vector<std::string> full = StraceArgs(trace, kFileChangingCalls);
  full.insert(full.end(), argv.begin(), argv.end());
  RunResult r = RunProgram(full, TracedEnv(env), cwd);
  if (result != nullptr) *result = r;
  return ParseFaultPoints(ReadFile(trace), root);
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

}  // namespace karvelo_test
