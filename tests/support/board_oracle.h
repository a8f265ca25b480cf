// The fault suites' oracle: what a board may hold after one run of a batch
// move or a mail scan that a failure, a kill or a power cut stopped (every
// list and the moved file whole, old or new; the base and the index before
// or after each posting and each retirement, in the run's order; nothing
// left behind but the ruled leftovers; no success reported for a failed
// step), and after the clean run that follows it (as before or after the
// move; after a scan, as one clean scan leaves the board).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace karvelo_test {

// The run whose board is checked.
struct Scenario {
  const char* name;
  bool scan;   // mail-scan mode, else one batch move
  bool cross;  // the target area is on D:, else on C:
  bool debug;
};

// RunProgram's status of a SIGKILL.
constexpr int kKilled = 1000 + 9;

// A board's files: path relative to its root (as TreeSnapshot gives it) and bytes.
using Snapshot = std::map<std::string, std::string>;

// What the oracle knows of the board before and after the clean run, and
// where its files lie (paths relative to the root, as in snapshots).
struct Expectations {
  Scenario scenario;
  Snapshot before, after;
  std::set<std::string> lists;         // relative paths of the file lists
  std::string origin, target;          // the moved file
  std::string temp1, temp2, lock;      // temporary files and the lock file
  std::string journal;                 // the move journal
  std::string scan_journal;            // the scan journal
  bool next_scans = false;             // the next run is a clean scan (else a batch move)
  int clean_check = -1;                // karvelo-check's status after the clean run
  std::int64_t shown_minute = -1;      // the minute every run is shown (power cuts), -1: the clock's
  std::vector<std::string> area_dirs;  // relative paths of the area directories, with a '/'

  std::set<std::string> backups;       // .bak of each list (debugging on)
  std::string base, index;
  std::string error_log, usage_log;
  std::string debug_copy;
};

// The bytes of key in s, "" when it has none (*present tells which).
std::string Get(const Snapshot& s, const std::string& key, bool* present = nullptr);

// The file named by a complete move journal in got, or "" when there is none.
std::string JournalNames(const Expectations& e, const Snapshot& got);

// ---------------------------------------------------------------- the base

// A message base and its index, as bytes.
struct BaseFacts {
  std::string base, index;
};

// The little-endian 32-bit integer at s[at].
std::int32_t Int32At(const std::string& s, std::size_t at);

// Offsets of the messages that the clean run retired.
std::set<std::size_t> RetiredByScan(const BaseFacts& before, const BaseFacts& after);

// Index record position of the message whose header lies at offset in
// before, std::string::npos when none names it.
std::size_t RecordOf(const BaseFacts& before, std::size_t offset);

struct BaseVerdict {
  std::vector<std::string> violations;
  bool torn = false;                     // a posting cut by a kill (known limit)
  std::vector<std::size_t> header_only;  // retired in the header, not in the index
};

// The base and the index must be as before or after each posting and each
// retirement: the messages that were there unchanged but for the retired
// flags, then whole postings of the clean run, in order, numbered on, counted
// by the base header and indexed; under a kill the last posting may be torn.
BaseVerdict CheckBase(const BaseFacts& before, const BaseFacts& after, const BaseFacts& got, bool killed);

// ---------------------------------------------------------------- one run

struct Verdict {
  std::vector<std::string> violations;
  bool torn = false;
  bool header_only = false;  // a retirement left the index unchanged, logged
};

// Checks the board after one run; root is its directory, for the logs.
// both_allowed: the run was killed after the copy of the file was renamed
// into place and before its source was deleted, or the deletion of the
// source failed (source_kept): the move is done, and the sysop is told in the
// error log that the old copy stays.
Verdict CheckRun(const Expectations& e, const Snapshot& got, int status, bool killed, bool both_allowed,
                 bool source_kept, const std::string& root);

// ---------------------------------------------------------------- the next run
// After a faulted run, one more run without a fault finishes a move that a
// journal describes: after a batch move, a batch move of a file that no list
// holds, which refuses its own; then every list and area file is wholly as
// before the move or wholly as after the clean run, and no journal is left.
// After a mail scan, a clean scan: the board must then be as one clean scan
// leaves it, the same lists, files, messages in the same states and each
// reply once (dates and the order of the postings aside), no journal left,
// and the board check finds what it finds on the clean board (check_status,
// when not -1).

// source_kept: the faulted run could not delete the source after its complete
// copy had its name, and said so; that old copy stays beside the move.
std::vector<std::string> CheckNextRun(const Expectations& e, const Snapshot& got, const RunResult& next,
                                      bool source_kept, int check_status = -1);

}  // namespace karvelo_test
