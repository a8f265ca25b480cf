// Fault-injection suite: each scenario (batch moves on one drive and across
// two, debugging off and on; a mail scan that moves a file, replies and
// forwards) is traced once, then run again on a fresh board for each
// file-changing system call, failed (EIO, ENOSPC for writes) or killed there,
// and once more without a fault, which must finish or leave alone the move;
// a recovery is itself killed at each of its calls; and the states that a
// power cut can leave. What each board must be is the oracle's
// (support/board_oracle.h). Sections: the boards, the next run, the loop,
// the scenarios, power cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/board_oracle.h"
#include "support/faults.h"
#include "support/fixture.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::BaseFacts;
using karvelo_test::Board;
using karvelo_test::CheckNextRun;
using karvelo_test::CheckRun;
using karvelo_test::Entry;
using karvelo_test::Expectations;
using karvelo_test::Fault;
using karvelo_test::FaultPoint;
using karvelo_test::FixtureMessage;
using karvelo_test::Get;
using karvelo_test::InjectedRun;
using karvelo_test::Int32At;
using karvelo_test::JournalNames;
using karvelo_test::LogEvents;
using karvelo_test::RecordOf;
using karvelo_test::RetiredByScan;
using karvelo_test::RunResult;
using karvelo_test::Scenario;
using karvelo_test::Snapshot;
using karvelo_test::Verdict;

// ---------------------------------------------------------------- the boards

constexpr char kMoved[] = "HB2.GIF";
constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
constexpr char kIndex[] = "C:\\BBS\\MAIN.IDX";

struct AreaSpec {
  const char* list;
  const char* dir;
  std::vector<std::string> files;
};

// Area 1 and 2 on C:, area 3 on D:.
const AreaSpec kAreas[] = {
    {"C:\\BBS\\LISTS\\UTIL.LST", "C:\\FILES\\UTIL\\", {"ARJ241.EXE", "HB2.GIF", "LIST90.ZIP"}},
    {"C:\\BBS\\LISTS\\GFX.LST", "C:\\FILES\\GFX\\", {"CATS.GIF", "ZEBRA.PCX"}},
    {"D:\\LISTS\\GAMES.LST", "D:\\GAMES\\", {"DOOM.ZIP", "TETRIS.ZIP"}},
};

// The moved file is longer than one copy chunk, so that a copy can stop halfway.
std::string Contents(const std::string& name) {
  std::string text = "Contents of " + name + ":";
  std::size_t size = name == kMoved ? 70000 : 200;
  for (std::size_t i = 0; text.size() < size; ++i) text += static_cast<char>('A' + i % 23);
  return text;
}

std::string ListText(const std::vector<std::string>& names) {
  std::string text = "== Files ==\r\n";
  for (const std::string& n : names) {
    text += n == kMoved ? Entry(n, {"Hubble deep field, 640x480", "256 colours"})
                        : Entry(n, {"About " + n});
  }
  return text;
}

FixtureMessage Message(const std::string& to, const std::string& from, const std::string& body,
                       unsigned char active = 225) {
  FixtureMessage m;
  m.to = to;
  m.from = from;
  m.body = body;
  m.active = active;
  return m;
}

struct FaultBoard : Board {
  explicit FaultBoard(const Scenario& s) {
    for (const AreaSpec& a : kAreas) {
      AddArea(a.list, a.dir, "Area");
      Write(a.list, ListText(a.files));
      for (const std::string& f : a.files) Write(std::string(a.dir) + f, Contents(f));
    }
    Set("DebugFlag", s.debug ? "ON" : "OFF");
    if (!s.scan) return;
    Write("C:\\KARVELO\\NOFILE.TPL", "No file %FILE_TO_MOVE% in area %AREA_ORI%.\r\n");
    Write("C:\\KARVELO\\FORWARD.TPL", "Your request %FILE_TO_MOVE% goes to %FORWARD_USER%.\r\n");
    std::string users = karvelo_test::UserRecord("JOHN DOE", 60) +
                        karvelo_test::UserRecord("NEWBIE", 49) +
                        karvelo_test::UserRecord("VALIDATOR", 100);
    Write("C:\\BBS\\USERS.DAT", users);
    std::string target = s.cross ? "3" : "2";
    auto files = karvelo_test::BuildBase({
        Message("MOVER", "JOHN DOE", std::string(kMoved) + " 1 " + target + "\nNOSUCH.ZIP 1 " + target),
        Message("SYSOP", "JOHN DOE", "Not for the mover"),
        Message("MOVER", "NEWBIE", "LIST90.ZIP 1 2"),
        Message("MOVER", "JOHN DOE", "ARJ241.EXE 1 2", 226),  // retired already
    });
    Write(kBase, files.base);
    Write(kIndex, files.index);
  }
  std::vector<std::string> Args(const Scenario& s) const {
    if (s.scan) return {};
    return {kMoved, "1", s.cross ? "3" : "2"};
  }
  std::vector<std::string> Argv(const Scenario& s) const {
    WriteConfig();
    std::vector<std::string> argv = {karvelo_test::KarveloExe(), "C:\\KARVELO.CFG"};
    for (const std::string& a : Args(s)) argv.push_back(a);
    return argv;
  }
  // Path of a DOS path relative to the board's root, as in snapshots.
  std::string Rel(const std::string& dos_path) const { return Host(dos_path).substr(root.path.size()); }
};

Snapshot Take(const FaultBoard& board) { return karvelo_test::TreeSnapshot(board.root.path); }

// ---------------------------------------------------------------- the next run
// After a faulted run, one more run without a fault (support/board_oracle.h
// says what the board must be after it): after a batch move, a batch move of
// a file that no list holds, which refuses its own; after a mail scan, a
// clean scan.

std::vector<std::string> NextArgv(const Expectations& e) {
  if (e.next_scans) return {karvelo_test::KarveloExe(), "C:\\KARVELO.CFG"};
  return {karvelo_test::KarveloExe(), "C:\\KARVELO.CFG", "NOSUCH.ZIP", "1", "2"};
}

// karvelo-check's status on the board (a scan scenario's invariant).
int CheckStatus(const FaultBoard& board) {
  return karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), "C:\\KARVELO.CFG"}, board.Env(), board.work)
      .status;
}

// ---------------------------------------------------------------- the loop

Expectations Expect(const Scenario& s, const FaultBoard& board) {
  Expectations e;
  e.scenario = s;
  int target = s.cross ? 3 : 2;
  for (int a : {1, target}) {
    std::string list = board.Rel(kAreas[a - 1].list);
    e.lists.insert(list);
    if (s.debug) e.backups.insert(list.substr(0, list.size() - 4) + ".bak");
  }
  e.lists.insert(board.Rel(kAreas[s.cross ? 1 : 2].list));  // the untouched one
  e.origin = board.Rel(std::string(kAreas[0].dir) + kMoved);
  e.target = board.Rel(std::string(kAreas[target - 1].dir) + kMoved);
  e.temp1 = board.Rel(board.Get("TempFile1"));
  e.temp2 = board.Rel(board.Get("TempFile2"));
  e.lock = e.temp1 + ".LCK";
  e.journal = e.temp1 + ".JNL";
  e.scan_journal = e.temp1 + ".SCN";
  e.next_scans = s.scan;
  for (const AreaSpec& a : kAreas) {
    std::string in_dir = board.Rel(std::string(a.dir) + "X");
    e.area_dirs.push_back(in_dir.substr(0, in_dir.size() - 1));
  }
  e.base = board.Rel(kBase);
  e.index = board.Rel(kIndex);
  e.error_log = board.Rel(board.Get("ErrorLogFile"));
  e.usage_log = board.Rel(board.Get("UseLogFile"));
  e.debug_copy = board.work.substr(board.root.path.size()) + "/debug.msg";
  return e;
}

struct Tally {
  int points = 0, violations = 0, torn = 0, header_only = 0, missed = 0;
  int recoveries = 0, recovery_kills = 0;  // next runs that finished a move; kills inside them
};

// Where, in the clean run's calls, the moved file gets its new name and where
// its old name goes; whether its new directory is flushed between the two.
struct CopySteps {
  int renamed_at = -1, deleted_at = -1;
  bool flushed = false;
};

CopySteps FindCopySteps(const Expectations& e, const std::vector<FaultPoint>& points) {
  CopySteps c;
  const std::string target_dir = "@" + e.target.substr(0, e.target.rfind('/'));
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const FaultPoint& p = points[static_cast<std::size_t>(i)];
    if (p.call.starts_with("rename") && p.path2 == "@" + e.target) c.renamed_at = i;
    if (c.renamed_at < 0 || c.deleted_at >= 0) continue;
    if (p.call.starts_with("unlink") && p.path == "@" + e.origin) c.deleted_at = i;
    if (p.is_sync && p.path == target_dir) c.flushed = true;
  }
  return c;
}

// The order of the clean run's calls: a replaced file is on the disk before
// its new name is, the copy's new name before its source goes, and the
// transaction's lock file stays.
std::vector<std::string> OrderViolations(const Expectations& e, const std::vector<FaultPoint>& points,
                                         const CopySteps& copy) {
  std::vector<std::string> found = karvelo_test::UnflushedRenames(points);
  if (copy.deleted_at >= 0 && !copy.flushed) {
    found.push_back("the source of the copy is deleted before the target's directory is flushed");
  }
  for (const FaultPoint& p : points) {
    if (p.call.starts_with("unlink") && p.path == "@" + e.lock) found.push_back("the lock file is deleted");
  }
  return found;
}

// Runs the scenario on a fresh board with the fault at point i and checks the
// board; adds what it finds to the tally and the reports.
void RunOnePoint(const Scenario& s, const Expectations& e, const std::vector<FaultPoint>& points,
                 std::size_t i, Fault fault, const CopySteps& copy, Tally* t,
                 std::vector<std::string>* reports) {
  const FaultPoint& p = points[i];
  FaultBoard board(s);
  std::vector<std::string> argv = board.Argv(s);
  InjectedRun run = karvelo_test::RunWithFault(argv, board.Env(), board.work, board.root.path, p, fault);
  ++t->points;
  std::string where = p.call + " #" + std::to_string(p.when) + " " + p.signature;
  if (!run.hit) {
    ++t->missed;
    reports->push_back(where + ": the run did not make this call (made " + run.hit_call + ")");
    return;
  }
  Snapshot got = Take(board);
  got.erase(board.Rel("C:\\KARVELO.CFG"));
  bool killed = fault == Fault::kKill;
  int at = static_cast<int>(i);
  bool source_kept = !killed && at == copy.deleted_at;
  bool both_allowed = (killed && at > copy.renamed_at && at <= copy.deleted_at) || source_kept;
  Verdict v = CheckRun(e, got, run.result.status, killed, both_allowed, source_kept, board.root.path);
  t->torn += v.torn;
  t->header_only += v.header_only;
  if (v.torn) reports->push_back(where + ": torn posting (known limit)");

  // The next run; traced when it has a move to finish, for the kills below.
  bool pending = got.count(e.journal) > 0;
  RunResult next;
  std::vector<FaultPoint> recovery;
  if (pending) {
    recovery = karvelo_test::RecordFaultPoints(NextArgv(e), board.Env(), board.work, board.root.path, &next);
    t->recoveries += 1;
  } else {
    next = karvelo_test::RunProgram(NextArgv(e), karvelo_test::TracedEnv(board.Env()), board.work);
  }
  int check = s.scan ? CheckStatus(board) : -1;
  for (const std::string& text : CheckNextRun(e, Take(board), next, source_kept, check)) {
    v.violations.push_back(text);
  }

  // The recovery killed at each of its file-changing calls, then one more run.
  for (std::size_t c = 0; c < recovery.size(); ++c) {
    if (!karvelo_test::RecoveryKillSampled(i, c)) continue;
    const FaultPoint& r = recovery[c];
    FaultBoard again(s);
    InjectedRun first = karvelo_test::RunWithFault(again.Argv(s), again.Env(), again.work,
                                                   again.root.path, p, fault);
    InjectedRun cut = karvelo_test::RunWithFault(NextArgv(e), again.Env(), again.work, again.root.path, r,
                                                 Fault::kKill);
    ++t->recovery_kills;
    std::string at = "recovery killed at " + r.call + " #" + std::to_string(r.when) + " " + r.signature;
    if (!first.hit || !cut.hit) {
      v.violations.push_back(at + ": not reached (made " + cut.hit_call + ")");
      continue;
    }
    RunResult last = karvelo_test::RunProgram(NextArgv(e), karvelo_test::TracedEnv(again.Env()), again.work);
    for (const std::string& text : CheckNextRun(e, Take(again), last, source_kept)) {
      v.violations.push_back(at + ": " + text);
    }
  }
  if (v.violations.empty()) return;
  ++t->violations;
  std::string text = where + ":";
  for (const std::string& line : v.violations) text += "\n    " + line;
  reports->push_back(text);
}

// Traces the scenario, then runs it once per file-changing call with the
// fault. KARVELO_FAULTS_POINTS set in the environment lists the calls.
void RunFaultLoop(const Scenario& s, Fault fault) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is missing or cannot trace here";
  FaultBoard clean(s);
  Expectations e = Expect(s, clean);
  std::vector<std::string> argv = clean.Argv(s);
  e.before = Take(clean);
  RunResult r;
  std::vector<FaultPoint> points =
      karvelo_test::RecordFaultPoints(argv, clean.Env(), clean.work, clean.root.path, &r);
  e.after = Take(clean);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  if (s.scan) e.clean_check = CheckStatus(clean);
  ASSERT_FALSE(points.empty());
  ASSERT_EQ(Get(e.after, e.target), Get(e.before, e.origin)) << "the clean run did not move the file";
  e.before.erase(clean.Rel("C:\\KARVELO.CFG"));
  e.after.erase(clean.Rel("C:\\KARVELO.CFG"));
  if (std::getenv("KARVELO_FAULTS_POINTS") != nullptr) {
    for (const FaultPoint& p : points) std::printf("  point %s #%d %s\n", p.call.c_str(), p.when, p.signature.c_str());
  }

  Tally t;
  std::vector<std::string> reports;
  CopySteps copy = FindCopySteps(e, points);
  if (fault == Fault::kEio) {  // once per scenario
    for (const std::string& text : OrderViolations(e, points, copy)) {
      ++t.violations;
      reports.push_back("trace: " + text);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (fault == Fault::kEnospc && !points[i].is_write) continue;
    if (!karvelo_test::PointSampled(i)) continue;
    RunOnePoint(s, e, points, i, fault, copy, &t, &reports);
  }
  std::printf("[faults] %s, %s: %d points injected, %d violations, %d torn postings (known limit),"
              " %d logged index failures, %d calls not reached, %d moves finished by the next run,"
              " %d recoveries killed\n",
              s.name, karvelo_test::FaultName(fault), t.points, t.violations, t.torn, t.header_only,
              t.missed, t.recoveries, t.recovery_kills);
  for (const std::string& line : reports) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
  EXPECT_EQ(t.violations, 0);
  EXPECT_EQ(t.missed, 0) << "the runs are not deterministic";
  EXPECT_GT(t.points, 0);
}

// ---------------------------------------------------------------- the scenarios

constexpr Scenario kScenarios[] = {
    {"batch move on one drive", false, false, false},
    {"batch move on one drive, debugging on", false, false, true},
    {"batch move across drives", false, true, false},
    {"batch move across drives, debugging on", false, true, true},
    {"mail scan", true, true, false},
    {"mail scan, debugging on", true, true, true},
};

struct Case {
  int scenario;
  Fault fault;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << kScenarios[c.scenario].name << ", " << karvelo_test::FaultName(c.fault);
}

class Faults : public testing::TestWithParam<Case> {};

TEST_P(Faults, EveryCallFailedOrKilledLeavesAConsistentBoard) {
  RunFaultLoop(kScenarios[GetParam().scenario], GetParam().fault);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int s = 0; s < static_cast<int>(std::size(kScenarios)); ++s) {
    for (Fault f : {Fault::kEio, Fault::kEnospc, Fault::kKill}) cases.push_back({s, f});
  }
  return cases;
}

// A scenario's name as a test name shows it: "BatchMoveOnOneDrive".
std::string Camel(const char* text) {
  std::string name;
  bool up = true;
  for (const char* p = text; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      up = false;
    } else {
      up = true;
    }
  }
  return name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return Camel(kScenarios[info.param.scenario].name) + "_" + karvelo_test::FaultName(info.param.fault);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Faults, testing::ValuesIn(AllCases()), CaseName);


// ---------------------------------------------------------------- power cuts
// The states that a power cut can leave (support/faults.h names the rules
// assumed and the limits): for each scenario, a run killed at each
// file-changing call gives the page cache at that call; from the trace's
// flushes, each cut loses everything unflushed, or one unflushed change on its
// own (for the base and the index also each unflushed write alone). The next
// run must then finish or leave alone the move as after a kill; after a mail
// scan it is a clean scan, which must leave the board as one clean scan does
// (CheckNextRun). A recovery (the next run of a state that holds a move
// journal) is cut in the same way at each of its calls. To keep the suite
// within a few minutes under the sanitizers, the recovery is cut for at most
// kRecoveriesCut of a scenario's states that hold a journal (kScanRecoveriesCut
// for a scan, whose recovery walks the whole base), taken at even steps
// through them in the order of the cuts: always the same ones, since every
// run of a scenario is shown one minute (StillEnv).

constexpr std::size_t kRecoveriesCut = 6;
constexpr std::size_t kScanRecoveriesCut = 3;

using karvelo_test::CrashState;
using karvelo_test::Tree;

// Makes the board's files those of tree.
void PutTree(const FaultBoard& board, const Tree& tree) {
  for (const auto& [rel, bytes] : Take(board)) {
    if (tree.count(rel) == 0) std::remove((board.root.path + rel).c_str());
  }
  for (const auto& [rel, bytes] : tree) karvelo_test::WriteFile(board.root.path + rel, bytes);
}

// The environment of a run on board, shown e's still minute (the states are
// put together from many runs: support/faults.h); *started gets the minute
// the run starts in. Without a still minute, the board's own.
std::vector<std::string> StillEnv(const Expectations& e, const FaultBoard& board, std::int64_t* started) {
  if (e.shown_minute < 0) return board.Env();
  return karvelo_test::ShowMinute(board.Env(), e.shown_minute, started);
}

// Whether the minute turned during a run that StillEnv started: it is made again.
bool MinuteTurned(const Expectations& e, std::int64_t started) {
  return e.shown_minute >= 0 && karvelo_test::MinuteNow() != started;
}

// The board after a run of argv killed at each of points, and after the whole
// run (after, when given); each run starts from start on a fresh board.
std::vector<Tree> KillStates(const Expectations& e, const Tree* start, const std::vector<std::string>& args,
                             const std::vector<FaultPoint>& points, const Tree& after,
                             std::vector<std::string>* missed) {
  std::vector<Tree> kills;
  for (const FaultPoint& p : points) {
    InjectedRun run;
    Tree tree;
    std::int64_t started = 0;
    do {
      FaultBoard board(e.scenario);
      std::vector<std::string> argv = board.Argv(e.scenario);
      if (start != nullptr) PutTree(board, *start);
      if (!args.empty()) argv = args;
      run = karvelo_test::RunWithFault(argv, StillEnv(e, board, &started), board.work, board.root.path, p,
                                       Fault::kKill);
      tree = Take(board);
    } while (MinuteTurned(e, started));
    if (!run.hit) missed->push_back(p.signature + " not reached (made " + run.hit_call + ")");
    kills.push_back(std::move(tree));
  }
  kills.push_back(after);
  return kills;
}

// The base and the index of a board, with the date stamps of the messages
// and index records that the run appended made one: kill runs a minute apart
// would otherwise differ where the order does not.
using BasePair = std::pair<std::string, std::string>;

BasePair BaseOf(const Expectations& e, const Tree& tree) {
  constexpr std::size_t kDate = 10, kDateLength = 13, kDay = 59, kDayLength = 2;
  BasePair f{Get(tree, e.base), Get(tree, e.index)};
  for (std::size_t at = Get(e.before, e.base).size(); at + 128 <= f.first.size();) {
    f.first.replace(at + kDate, kDateLength, std::string(kDateLength, '#'));
    at += std::max(1, static_cast<int>(static_cast<unsigned char>(f.first[at + 9]))) * 128;
  }
  for (std::size_t at = Get(e.before, e.index).size(); at + 64 <= f.second.size(); at += 64) {
    f.second.replace(at + kDay, kDayLength, std::string(kDayLength, '#'));
  }
  return f;
}

// What a base holds against the one before the run, for the messages.
std::string DescribeBase(const Expectations& e, const BasePair& got) {
  BaseFacts before{Get(e.before, e.base), Get(e.before, e.index)};
  BaseFacts after{Get(e.after, e.base), Get(e.after, e.index)};
  std::string text = "base +" + std::to_string(got.first.size() - before.base.size()) + " bytes, " +
                     std::to_string(karvelo_test::BaseHighest(got.first) - karvelo_test::BaseHighest(before.base)) +
                     " postings counted, index +" + std::to_string((got.second.size() - before.index.size()) / 64) +
                     " records; retired (header/index):";
  for (std::size_t offset : RetiredByScan(before, after)) {
    std::size_t record = RecordOf(before, offset);
    bool in_index = record != std::string::npos && record + 4 <= got.second.size() && Int32At(got.second, record) < 0;
    text += " " + std::to_string(offset) + (static_cast<unsigned char>(got.first[offset + 120]) == 226 ? " yes/" : " no/") +
            (in_index ? "yes" : "no");
  }
  return text;
}

// The base and the index after a cut must be as the clean run left them at
// one of its calls, which a kill there also leaves: every posting and every
// retirement before or after, in the run's order, the one under way alone
// torn as a kill tears it (its index record before its message, its header
// flag before its index negation). A cut after the run's last call must find
// them as the run left them: the next scan passes over a message retired in
// its header, so a retirement kept there and lost in the index would stay so.
std::vector<std::string> CheckCutBase(const Expectations& e, const std::set<BasePair>& kills, const Tree& state,
                                      bool run_over) {
  BasePair got = BaseOf(e, state);
  if (run_over && got != BaseOf(e, e.after)) return {"after the run the base is not as the run left it: " + DescribeBase(e, got)};
  if (kills.count(got) == 0) return {"the base is in no state of the run's order: " + DescribeBase(e, got)};
  return {};
}

int RecoveryLines(const Expectations& e, const std::string& root) {
  int n = 0;
  for (const std::string& line : LogEvents(root + e.error_log)) n += line.find("completed by this run") != std::string::npos;
  return n;
}

// The next run on a board in the state tree; traced when it finds a journal.
struct NextRun {
  std::vector<std::string> violations;
  bool pending = false;
  std::vector<FaultPoint> points;
  std::string trace, root;  // the trace names the board's root, which is gone after the run
  Tree after;
};

NextRun RunNextOn(const Expectations& e, const Tree& tree) {
  for (;;) {
    NextRun n;
    FaultBoard board(e.scenario);
    board.Argv(e.scenario);
    PutTree(board, tree);
    n.pending = tree.count(e.journal) > 0 && JournalNames(e, tree) != "";
    int recovered = RecoveryLines(e, board.root.path);
    n.root = board.root.path;
    RunResult result;
    std::int64_t started = 0;
    std::vector<std::string> env = StillEnv(e, board, &started);
    if (n.pending) {
      n.points = karvelo_test::RecordFaultPoints(NextArgv(e), env, board.work, board.root.path, &result, &n.trace);
    } else {
      result = karvelo_test::RunProgram(NextArgv(e), karvelo_test::TracedEnv(env), board.work);
    }
    n.after = Take(board);
    // A recovery's kill states must be shown the same minute as its own run.
    if (n.pending && MinuteTurned(e, started)) continue;
    int check = e.next_scans ? CheckStatus(board) : -1;
    n.violations = CheckNextRun(e, n.after, result, false, check);
    if (n.pending && RecoveryLines(e, board.root.path) != recovered + 1) {
      n.violations.push_back("the move was finished without its recovery line in the error log");
    }
    return n;
  }
}

void RunPowerCuts(const Scenario& s) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is missing or cannot trace here";
  Expectations e;
  RunResult r;
  std::string trace, root, config;
  std::vector<FaultPoint> points;
  // Every run of the scenario is shown the minute it starts in.
  const std::int64_t shown = karvelo_test::MinuteNow();
  for (;;) {
    FaultBoard clean(s);
    e = Expect(s, clean);
    e.shown_minute = shown;
    std::vector<std::string> argv = clean.Argv(s);
    std::int64_t started = 0;
    e.before = Take(clean);
    points = karvelo_test::RecordFaultPoints(argv, StillEnv(e, clean, &started), clean.work, clean.root.path, &r,
                                             &trace);
    e.after = Take(clean);
    if (MinuteTurned(e, started)) continue;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    if (s.scan) e.clean_check = CheckStatus(clean);
    root = clean.root.path;
    config = clean.Rel("C:\\KARVELO.CFG");
    break;
  }
  std::vector<std::string> problems;
  std::vector<Tree> kills = KillStates(e, nullptr, {}, points, e.after, &problems);
  std::set<std::string> split;
  if (s.scan) split = {e.base, e.index};
  std::vector<CrashState> states = karvelo_test::CrashStates(trace, root, kills, &problems, split);
  e.before.erase(config);
  e.after.erase(config);
  std::set<BasePair> kill_bases;
  for (const Tree& tree : kills) kill_bases.insert(BaseOf(e, tree));
  int base_checked = 0, base_failing = 0;

  int failing = 0, pending = 0, recovery_states = 0;
  std::vector<std::size_t> with_journal;
  std::vector<NextRun> nexts;
  for (const CrashState& state : states) {
    nexts.push_back(RunNextOn(e, state.files));
    if (nexts.back().pending) with_journal.push_back(nexts.size() - 1);
  }
  // The recoveries that are cut, at even steps through those there are.
  std::set<std::size_t> cut;
  std::size_t cuts = std::min(s.scan ? kScanRecoveriesCut : kRecoveriesCut, with_journal.size());
  for (std::size_t k = 0; k < cuts; ++k) {
    cut.insert(with_journal[k * with_journal.size() / cuts]);
  }
  std::set<Tree> seen;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const CrashState& state = states[i];
    NextRun& next = nexts[i];
    pending += next.pending;
    std::string where = "cut before point " + std::to_string(state.cut) + ", lost " + state.lost;
    if (s.scan) {
      // The base as the cut left it, before the next scan.
      ++base_checked;
      std::vector<std::string> found =
          CheckCutBase(e, kill_bases, state.files, state.cut == static_cast<int>(points.size()));
      base_failing += !found.empty();
      next.violations.insert(next.violations.end(), found.begin(), found.end());
    }
    if (next.pending && cut.count(i) > 0) {
      std::vector<Tree> rkills = KillStates(e, &state.files, NextArgv(e), next.points, next.after, &problems);
      std::vector<CrashState> rstates = karvelo_test::CrashStates(next.trace, next.root, rkills, &problems, split);
      rkills.pop_back();  // the state after the whole recovery was checked above
      for (Tree& tree : rkills) rstates.push_back({-1, "nothing (killed)", std::move(tree)});
      std::size_t unique = 0;  // the recovery's new states so far, for the sample
      for (const CrashState& rs : rstates) {
        if (!seen.insert(rs.files).second) continue;
        if (!karvelo_test::RecoveryKillSampled(i, unique++)) continue;
        ++recovery_states;
        std::string at = rs.cut < 0 ? "recovery killed" : "recovery cut before point " + std::to_string(rs.cut) + ", lost " + rs.lost;
        for (const std::string& text : RunNextOn(e, rs.files).violations) next.violations.push_back(at + ": " + text);
      }
    }
    if (next.violations.empty()) continue;
    ++failing;
    std::string text = where + ":";
    for (const std::string& line : next.violations) text += "\n    " + line;
    problems.push_back(text);
  }
  std::printf("[power cuts] %s: %zu points, %zu crash states, %d failing, %d with a journal (%zu of their recoveries cut,"
              " %d states of those), base checked in %d states, failing in %d\n",
              s.name, points.size(), states.size(), failing, pending, cut.size(), recovery_states, base_checked,
              base_failing);
  for (const std::string& line : problems) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
  EXPECT_EQ(failing, 0);
  EXPECT_TRUE(problems.empty());
  EXPECT_GT(states.size(), 0u);
}

// The two orders a cut punishes, seen in the clean run's trace: the journal's
// text reaches the disk while a name it relies on (a temporary list beside
// it) may still be lost; the journal goes while a rename of the commit (which
// also changed the temporary files' directory) may still be lost.
void CheckJournalOrder(const Scenario& s) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is missing or cannot trace here";
  FaultBoard clean(s);
  Expectations e = Expect(s, clean);
  std::vector<std::string> argv = clean.Argv(s);
  Tree before = Take(clean);
  std::string trace;
  std::vector<FaultPoint> points =
      karvelo_test::RecordFaultPoints(argv, clean.Env(), clean.work, clean.root.path, nullptr, &trace);
  int text_flushed = -1, deleted = -1;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const FaultPoint& p = points[static_cast<std::size_t>(i)];
    if (p.is_sync && p.path == "@" + e.journal && text_flushed < 0) text_flushed = i;
    if (p.call.starts_with("unlink") && p.path == "@" + e.journal) deleted = i;
  }
  ASSERT_GE(text_flushed, 0);
  ASSERT_GE(deleted, 0);
  // Right after the flush of its text, the journal is complete on the disk.
  for (const std::string& change : karvelo_test::UnflushedEntriesAt(trace, clean.root.path, before, text_flushed + 1)) {
    ADD_FAILURE() << "the journal is on the disk before " << change;
  }
  for (const std::string& change : karvelo_test::UnflushedEntriesAt(trace, clean.root.path, before, deleted)) {
    if (change.find(".LOG\"") != std::string::npos) continue;  // a log created by this run: no part of the move
    ADD_FAILURE() << "the journal goes before " << change << " is on the disk";
  }
}

TEST(JournalOrder, IsCompleteOnTheDiskWithEveryNameItNamesAndGoesAfterEveryRename) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    CheckJournalOrder(s);
  }
}

class PowerCuts : public testing::TestWithParam<int> {};

TEST_P(PowerCuts, EveryStateACutCanLeaveIsFinishedOrLeftAloneByTheNextRun) { RunPowerCuts(kScenarios[GetParam()]); }

std::string ScenarioName(const testing::TestParamInfo<int>& info) { return Camel(kScenarios[info.param].name); }

INSTANTIATE_TEST_SUITE_P(Scenarios, PowerCuts, testing::Range(0, static_cast<int>(std::size(kScenarios))), ScenarioName);

}  // namespace
