// Fault injection from outside the process: a run of a program is traced with
// strace to list its file-changing system calls, then run again with one of
// them failing (EIO, or ENOSPC for a write) or with the process killed at it.
// Also the states that a power cut can leave, built from the trace and from
// runs killed at each call. Used by the fault suites of the end-to-end tests.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace karvelo_test {

// The strace executable, or "" when there is none that runs (and under the
// emulator of a cross build, where it would trace the emulator).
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

// Runs argv under strace and answers its file-changing calls in order; the
// whole trace goes to *trace when one is given.
std::vector<FaultPoint> RecordFaultPoints(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env,
                                          const std::string& cwd, const std::string& root,
                                          RunResult* result = nullptr, std::string* trace = nullptr);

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

// Which points a fault suite injects. The native test run injects at every
// point and kills every recovery at each of its calls. The builds that repeat
// those runs (the Release builds, the sanitizer build) sample them to keep CI
// short: KARVELO_FAULTS_EVERY=N injects at every Nth point only, starting at
// KARVELO_FAULTS_OFFSET; KARVELO_FAULTS_RECOVERY_EVERY=N kills the recovery of
// point i at its calls c with (i + c) % N == 0, so that over the points each
// of a recovery's calls is still killed; in the power-cut suite, the next run
// follows the states of the cut recovery of state i that are new, k-th in
// their order, with (i + k) % N == 0. Unset or invalid values mean 1 and 0.
bool PointSampled(std::size_t point);
bool RecoveryKillSampled(std::size_t point, std::size_t call);

// ---------------------------------------------------------------- power cuts
// A kill keeps the page cache: everything written survives. A power cut keeps
// only what was on the disk. The rules assumed, POSIX's strict reading and what
// a FAT file system (no journal that orders its metadata) gives:
//  - a file's data is on the disk as of its last fsync or fdatasync; data
//    written after it, or a truncation, may be lost (the file then holds what
//    it held at that flush; a file never flushed holds nothing, or what it held
//    before the run);
//  - a create, rename, link or unlink is on the disk once every directory it
//    changed was flushed (fsync of the directory) after it; before that it may
//    be lost, a rename wholly (it never leaves the file under both names or
//    under none);
//  - each such unflushed change may be lost on its own, the others kept, and
//    one lost makes the later changes that need it impossible (a rename of a
//    file whose creation was lost does not happen).
//  - the unflushed writes of one file reach the disk in any order, page by
//    page: a file written at both ends (a header rewritten at the start, a
//    record appended at the end) may keep a later write and lose an earlier
//    one. This is modelled for the files a caller names (split below).
// Limits: a lost write loses the file's whole unflushed data, not a part of
// it, or for a split file one whole write; a rename across two directories
// is lost or kept whole; two unflushed changes are never lost together while
// others are kept (but for a file's whole data); directories are
// never created or removed by the runs; sizes and time stamps are not
// modelled; a file the run wrote whose path lies outside the board is ignored.

// A set of crash states puts together the files of many runs, each killed
// at another call. Postings and log lines carry the minute they were written
// in, and the scan journal a checksum of a posting's bytes: runs on either
// side of a minute's turn would make states that no single run leaves (a
// journal naming a message that the base holds with another date). The runs
// of one set are therefore shown one minute by their time zone, and a run
// during which the minute turned is made again.

// The current time in whole minutes since the epoch.
std::int64_t MinuteNow();

// env with TZ set so that a run started in the minute *started (set to the
// current one) sees the minute shown as its local time. shown is at most a
// day before now.
std::vector<std::string> ShowMinute(std::vector<std::string> env, std::int64_t shown, std::int64_t* started);

// A board's files: path relative to the board's root (as TreeSnapshot gives
// it) and bytes.
using Tree = std::map<std::string, std::string>;

// One state that a power cut can leave.
struct CrashState {
  int cut = 0;        // the cut came right before this point of the run (its count: after the run)
  std::string lost;   // what was lost, for the messages
  Tree files;
};

// The crash states of a traced run: at each cut (right after each
// file-changing call), everything unflushed lost, and each unflushed change
// lost on its own. trace is the run's strace output (RecordFaultPoints, every
// file-changing call traced); kills[i] is the board after a run killed at
// point i, and kills[points] the board after the whole run. States that equal
// a kill state, or an earlier state, are left out. *model_errors gets a text
// for each kill state that the model, losing nothing, does not reproduce.
// For each file of split (paths as in a Tree) that holds two unflushed writes
// or more at a cut, the states with each of them lost alone are added; a
// write's bytes are those that its call changed (where the kill states before
// and after it differ), a lost part beyond the kept ones' end reads as zeros.
std::vector<CrashState> CrashStates(const std::string& trace, const std::string& root,
                                    const std::vector<Tree>& kills, std::vector<std::string>* model_errors,
                                    const std::set<std::string>& split = {});

// The directory entry changes of a traced run (before: the board before it)
// that are not yet on the disk right before its point t: each as its call's
// signature.
std::vector<std::string> UnflushedEntriesAt(const std::string& trace, const std::string& root,
                                            const Tree& before, int t);

}  // namespace karvelo_test
