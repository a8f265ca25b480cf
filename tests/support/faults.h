// Fault injection from outside the process: a run of a program is traced with
// strace to list its file-changing system calls, then run again with one of
// them failing (EIO, or ENOSPC for a write) or with the process killed at it.
// Used by the fault suites of the end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "support/fixture.h"

namespace karvelo_test {

// The strace executable, or "" when there is none that runs.
std::string StraceExe();

// One file-changing system call of a traced run.
struct FaultPoint {
  std::string call;       // system call name: "write", "renameat2" ...
  int when = 0;           // its number among ALL calls of that name in the run, from 1
  std::string signature;  // name and arguments, the board's root shown as "@"
  bool is_write = false;  // a write into a regular file (also failed with ENOSPC)
  bool is_sync = false;   // fsync or fdatasync
  std::string path;       // the file it changes (the first one for a rename), root as "@"
  std::string path2;      // the second path of a rename or link
};

// The system calls that are traced: every call that can change a file.
extern const char kFileChangingCalls[];

// Parses an strace -f -y output (one call per line) into the calls of the
// traced names, keeping only those that change files: opens for writing or
// creating, writes to regular files (not to pipes or terminals), renames,
// deletions, links, flushes and truncations. root is replaced by "@".
std::vector<FaultPoint> ParseFaultPoints(const std::string& trace, const std::string& root);

// Runs argv under strace and answers its file-changing calls in order.
std::vector<FaultPoint> RecordFaultPoints(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          const std::string& cwd, const std::string& root,
                                          RunResult* result = nullptr);

// What happens at the chosen call: it fails with EIO or ENOSPC, or the
// process is killed by SIGKILL.
enum class Fault { kEio, kEnospc, kKill };

// The fault's name as test names and messages show it ("EIO", "ENOSPC", "SIGKILL").
const char* FaultName(Fault fault);

// A run with a fault injected: its result and whether the fault met its call.
struct InjectedRun {
  RunResult result;
  bool hit = false;       // the injected call was the recorded one
  std::string hit_call;   // what was hit instead, for the message
};

// Runs argv with the point's call failing with the fault's error, or with the
// process killed by SIGKILL when it makes that call.
InjectedRun RunWithFault(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd, const std::string& root, const FaultPoint& point,
                         Fault fault);

// Checks of a trace's order: every file that is renamed after being written
// was flushed (fsync) after its last write and before the rename. Answers
// one text per rename that breaks the rule.
std::vector<std::string> UnflushedRenames(const std::vector<FaultPoint>& points);

// The environment of a traced run: the sanitizers' leak checker cannot run
// under a tracer.
std::vector<std::string> TracedEnv(std::vector<std::string> env);

}  // namespace karvelo_test
