// End-to-end tests of karvelo-bridge on copies of the demo board: a fake DOS
// side writes requests exactly as KARVELO.COM does (answer file first, the
// request as .TMP renamed to .REQ) and reads the answers; the built service
// and karvelo do the rest. Compared with karvelo run natively; malformed and
// half-written requests, withdrawn ones, a service killed during a run and
// restarted, a caller that is gone, two callers at once, stop signals and
// --once; a claim where the rename cannot refuse to replace; names in the
// spool that are no plain file, the spool's mode and karvelo's time limit.
// POSIX only: the cases kill and signal processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_host.h"
#include "bridge/request.h"
#include "bridge/service.h"
#include "bridge/texts.h"
#include "frame/console.h"
#include "support/board.h"
#include "support/dos_machine.h"
#include "support/faults.h"
#include "support/files.h"
#include "support/host.h"
#include "support/output.h"
#include "support/run.h"
#include "support/spool_request.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::ReadFile;
using karvelo_test::RequestText;
using karvelo_test::RunResult;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

constexpr double kAnswerWait = 30;  // seconds a caller waits in these tests

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Answer {
  bool got = false;
  int level = -1;
  std::string out, err, trailer;
};

// The DOS side of one call, on the spool's host directory.
struct Caller {
  std::string spool, stem;
  std::string Path(const char* ext = "") const { return spool + "/" + stem + ext; }

  // The directory that reserves the stem, the empty answer file, then the
  // request written as .TMP and renamed.
  void Submit(const std::string& bytes) {
    ASSERT_EQ(mkdir(Path(".RSV").c_str(), 0755), 0);
    WriteFile(Path(), "");
    WriteFile(Path(".TMP"), bytes);
    ASSERT_EQ(std::rename(Path(".TMP").c_str(), Path(".REQ").c_str()), 0);
  }
  // The end of a call on the DOS side: the answer file, then the reservation.
  void Finish() {
    unlink(Path().c_str());
    rmdir(Path(".RSV").c_str());
  }
  // Withdraws as the DOS side does after KARVELO_WAIT: the request, then the
  // answer file and the reservation. False when the service had claimed the
  // request.
  bool Withdraw() {
    if (unlink(Path(".REQ").c_str()) != 0) return false;
    Finish();
    return true;
  }
  std::string Content() const { return ReadFile(Path()); }
  // Polls the answer file until the final answer; reads it and deletes it.
  Answer Await(double seconds = kAnswerWait) {
    Answer a;
    auto start = std::chrono::steady_clock::now();
    while (karvelo_test::SecondsSince(start) < seconds) {
      std::string bytes = Content();
      unsigned level = 0;
      unsigned long out = 0, err = 0;
      // After the two parts, the drives that the service maps.
      if (bytes.size() >= 27 && std::sscanf(bytes.c_str(), "KVA1 %2X %8lX %8lX", &level, &out, &err) == 3 &&
          bytes.size() >= 27 + out + err) {
        a = {true, static_cast<int>(level), bytes.substr(27, out), bytes.substr(27 + out, err), ""};
        a.trailer = bytes.substr(27 + out + err);
        Finish();
        return a;
      }
      Sleep(5);
    }
    return a;
  }
  // Waits until the service has claimed the request (the heartbeat), and
  // with started also until karvelo's run has begun (its output file).
  bool AwaitRunning(bool started = false) {
    auto start = std::chrono::steady_clock::now();
    while (karvelo_test::SecondsSince(start) < kAnswerWait) {
      if (Content().rfind("KVB1 ", 0) == 0 && (!started || FileExists(Path(".OUT")))) return true;
      Sleep(5);
    }
    return false;
  }
};

// A demo board with its spool, and the service on it.
struct BridgedBoard {
  TempDir dir;
  std::string c, spool, log;
  pid_t service = -1;
  std::vector<std::string> extra_env;  // beside the drive mapping

  BridgedBoard() {
    c = karvelo_test::CopyDemoBoard(dir.path, "en");
    spool = dir.path + "/spool";
    log = dir.path + "/bridge.err";
  }
  ~BridgedBoard() {
    if (service > 0) Stop(SIGKILL);
  }
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"KARVELO_DRIVE_C=" + c};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return env;
  }
  void Start(bool once = false) {
    std::vector<std::string> argv = {karvelo_test::KarveloBridgeExe()};
    if (once) argv.push_back("--once");
    argv.push_back(spool);
    service = karvelo_test::StartProgram(argv, Env(), dir.path, dir.path + "/bridge.out", log);
    // Started once the spool and its lock exist (or the service ended).
    auto start = std::chrono::steady_clock::now();
    while (!FileExists(spool + "/" + bridge::kSpoolLockName) && karvelo_test::SecondsSince(start) < 10 &&
           kill(service, 0) == 0)
      Sleep(5);
  }
  int Stop(int sig) {
    kill(service, sig);
    int status = karvelo_test::WaitStatus(service);
    service = -1;
    return status;
  }
  int RunOnce() {
    Start(true);
    return Stop(0);
  }
  Caller NewCaller(const std::string& stem) { return Caller{spool, stem}; }
  std::string Log() const { return ReadFile(log); }
  // The names left in the spool but the service's lock.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const std::string& n : karvelo_test::ListDir(spool))
      if (n != bridge::kSpoolLockName) names.push_back(n);
    return names;
  }
};

// Waits for a child without a signal (kill(pid, 0) only tests).
int WaitExit(pid_t pid) { return karvelo_test::WaitStatus(pid); }

// Holds a write lock over a whole file: karvelo's lock on it waits (up to ten
// tries a second apart), so that its run lasts while the test acts.
struct HeldLock {
  int fd = -1;
  explicit HeldLock(const std::string& path) {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);  // not held by the programs started later
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &fl) != 0) ADD_FAILURE() << "cannot lock " << path;
  }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~HeldLock() { Release(); }
};

// The first child of a process, or 0: the service's is the keeper, the
// keeper's is karvelo.
pid_t FirstChild(pid_t parent) {
  std::string id = std::to_string(parent);
  return std::atoi(ReadFile("/proc/" + id + "/task/" + id + "/children").c_str());
}

const std::vector<std::string> kMove = {"KARVELO.CFG", "HB2.GIF", "1", "3"};
const std::vector<std::string> kScan = {"KARVELO.CFG"};

TEST(BridgeAnswers, BatchMoveAndScanAsKarveloRunNatively) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  // The scan's replies carry the minute they were posted in: both boards'
  // runs must fall within one minute, else they run again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t start = std::time(nullptr);
    TempDir native_dir;
    const std::string native_c = karvelo_test::CopyDemoBoard(native_dir.path, "en");
    BridgedBoard board;
    board.Start();
    const std::vector<std::string> native_env = {"KARVELO_DRIVE_C=" + native_c, "LC_ALL=C"};
    int n = 0;
    for (const auto& args : {kMove, kScan}) {
      std::vector<std::string> argv = {karvelo_test::KarveloExe(), "C:\\KARVELO\\KARVELO.CFG"};
      argv.insert(argv.end(), args.begin() + 1, args.end());
      RunResult native = karvelo_test::RunProgram(argv, native_env, native_c + "/KARVELO");
      // The caller sits in C:\KARVELO and names the configuration relatively.
      Caller caller = board.NewCaller("CALLER0" + std::to_string(n++));
      caller.Submit(RequestText("C:\\KARVELO", args));
      Answer a = caller.Await();
      ASSERT_TRUE(a.got);
      EXPECT_EQ(a.level, native.status);
      EXPECT_EQ(a.out, bridge::DosLineEnds(native.out));
      EXPECT_EQ(a.err, bridge::DosLineEnds(native.err));
      EXPECT_EQ(a.trailer, "KVD1 C\r\n") << "the drives to read again";
    }
    EXPECT_EQ(board.Stop(SIGTERM), 0);
    if (start / 60 != std::time(nullptr) / 60) continue;
    EXPECT_EQ(karvelo_test::BoardFiles(board.c), karvelo_test::BoardFiles(native_c));
    EXPECT_TRUE(board.Leftovers().empty());
    std::string log = board.Log();
    EXPECT_NE(log.find(" CALLER00 [C:\\KARVELO] KARVELO.CFG HB2.GIF 1 3 -> errorlevel 0, "), std::string::npos)
        << log;
    EXPECT_NE(log.find(" CALLER01 [C:\\KARVELO] KARVELO.CFG -> errorlevel 0, "), std::string::npos) << log;
    return;
  }
  FAIL() << "no two runs fell within one minute";
}

TEST(BridgeAnswers, MalformedRequestsGet255AndRunNothing) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  auto before = karvelo_test::TreeSnapshot(board.c);
  board.Start();
  std::vector<std::string> seventeen(17, "X");
  std::string unmapped = bridge::BothTexts(bridge::kUnmapped, 'Q', 'Q');
  const struct {
    const char* what;
    std::string bytes;
    std::string message;  // what both sides show
  } kCases[] = {
      {"over 1024 bytes", RequestText("C:\\KARVELO", kMove) + std::string(1100, 'x'),
       bridge::RefusalText(bridge::kRequestTooLong)},
      {"binary", "KVR1\r\nC:\\KARVELO\r\n1\r\n\x01\x02\x03\r\nEND\r\n", bridge::RefusalText(bridge::kRequestBadByte)},
      {"NUL byte", std::string("KVR1\r\nC:\\KARVELO\r\n1\r\nK\0.CFG\r\nEND\r\n", 32),
       bridge::RefusalText(bridge::kRequestBadByte)},
      {"too many words", RequestText("C:\\KARVELO", seventeen), bridge::RefusalText(bridge::kRequestWords)},
      {"too few words", "KVR1\r\nC:\\KARVELO\r\n4\r\nKARVELO.CFG\r\nEND\r\n",
       bridge::RefusalText(bridge::kRequestWords)},
      {"unmapped drive", RequestText("Q:\\BBS", kMove), unmapped},
      {"path too long for its field", RequestText("C:\\" + std::string(60, 'D'), {"KKKKKKKK\\KKKKKKKK.CFG"}),
       bridge::RefusalText(bridge::kRequestPathTooLong)},
      {"directory missing on the host", RequestText("C:\\NOWHERE", kMove),
       bridge::BothTexts(bridge::kNoDirectory, "C:\\NOWHERE", (board.c + "/NOWHERE").c_str(), std::strerror(ENOENT))},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Caller caller = board.NewCaller("BAD0000" + std::to_string(n++));
    caller.Submit(c.bytes);
    Answer a = caller.Await();
    ASSERT_TRUE(a.got);
    EXPECT_EQ(a.level, 255);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, bridge::DosLineEnds(c.message));
    EXPECT_NE(board.Log().find(c.message), std::string::npos);
  }
  EXPECT_EQ(karvelo_test::TreeSnapshot(board.c), before);
  // The service goes on: a sound request after them runs.
  Caller good = board.NewCaller("GOOD0000");
  good.Submit(RequestText("C:\\KARVELO", kMove));
  EXPECT_EQ(good.Await().level, 0);
  EXPECT_TRUE(FileExists(board.c + "/FILES/GRAPHICS/HB2.GIF"));
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_TRUE(board.Leftovers().empty());
}

TEST(BridgeAnswers, OnceAnswersWhatWaitsButNeverHalfWrittenOrWithdrawnRequests) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  // Half written: the DOS side stopped before its rename.
  Caller half = board.NewCaller("HALF0000");
  mkdir(half.Path(".RSV").c_str(), 0755);
  WriteFile(half.Path(), "");
  WriteFile(half.Path(".TMP"), RequestText("C:\\KARVELO", {"KARVELO.CFG", "CHESS31.ZIP", "1", "3"}));
  // Withdrawn before any service looked.
  Caller gone = board.NewCaller("GONE0000");
  gone.Submit(RequestText("C:\\KARVELO", {"KARVELO.CFG", "QEDIT30.ZIP", "1", "5"}));
  ASSERT_TRUE(gone.Withdraw());
  // Planted: a request with no answer file, which no DOS side leaves (it makes
  // the answer file first and deletes the request first). It is removed
  // unrun, so that a path unit does not start the service again and again.
  WriteFile(board.spool + "/PLANT000.REQ", RequestText("C:\\KARVELO", {"KARVELO.CFG", "QEDIT30.ZIP", "1", "5"}));
  Caller waiting = board.NewCaller("WAIT0000");
  waiting.Submit(RequestText("C:\\KARVELO", kMove));

  EXPECT_EQ(board.RunOnce(), 0);
  std::string answer = waiting.Content();
  EXPECT_EQ(answer.rfind("KVA1 00 ", 0), 0u) << answer;
  EXPECT_TRUE(FileExists(board.c + "/FILES/GRAPHICS/HB2.GIF"));
  EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/CHESS31.ZIP"));
  EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/QEDIT30.ZIP"));
  EXPECT_EQ(half.Content(), "");
  EXPECT_TRUE(FileExists(half.Path(".TMP")));
  EXPECT_NE(board.Log().find("PLANT000: request dropped unrun (no answer file)"), std::string::npos) << board.Log();
  EXPECT_EQ(board.Leftovers(),
            (std::vector<std::string>{"HALF0000", "HALF0000.RSV", "HALF0000.TMP", "WAIT0000", "WAIT0000.RSV"}));
}

TEST(BridgeAnswers, CleansLeftoversByAgeAndNeverRunsAStaleRequest) {
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller stale = board.NewCaller("STALE000");
  stale.Submit(RequestText("C:\\KARVELO", kMove));
  Caller orphan = board.NewCaller("ORPHAN00");
  mkdir(orphan.Path(".RSV").c_str(), 0755);
  WriteFile(orphan.Path(), "");
  WriteFile(orphan.Path(".TMP"), "KVR1\r\n");
  // A DOS side killed between its last two deletions leaves its reservation.
  Caller ended = board.NewCaller("ENDED000");
  mkdir(ended.Path(".RSV").c_str(), 0755);
  Caller young = board.NewCaller("YOUNG000");
  mkdir(young.Path(".RSV").c_str(), 0755);
  WriteFile(young.Path(), "");
  WriteFile(young.Path(".TMP"), "KVR1\r\n");
  WriteFile(board.spool + "/README.TXT", "not the service's");
  struct timeval two_hours_ago[2];
  gettimeofday(&two_hours_ago[0], nullptr);
  two_hours_ago[0].tv_sec -= 7200;
  two_hours_ago[1] = two_hours_ago[0];
  for (const Caller* c : {&stale, &orphan, &ended})
    for (const char* ext : {"", ".REQ", ".TMP", ".RSV"}) utimes(c->Path(ext).c_str(), two_hours_ago);

  EXPECT_EQ(board.RunOnce(), 0);
  EXPECT_EQ(board.Leftovers(), (std::vector<std::string>{"README.TXT", "YOUNG000", "YOUNG000.RSV", "YOUNG000.TMP"}));
  // Its caller learns nothing of it: the service's log says why it never ran.
  EXPECT_NE(board.Log().find("STALE000: request dropped unrun (waited over an hour, its caller is gone)"),
            std::string::npos)
      << board.Log();
  EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/HB2.GIF"));
}

// The service killed while karvelo runs, then started again: the request
// never runs twice, and the caller gets karvelo's own answer.
TEST(BridgeAnswers, ServiceKilledDuringARunAnswersTruthfullyAfterRestart) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");
  Caller caller = board.NewCaller("KILLED00");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(caller.AwaitRunning(true));
  EXPECT_EQ(board.Stop(SIGKILL), 1000 + SIGKILL);
  // Started again while karvelo still waits for its lock: the claim is
  // recognised as running, and the heartbeat goes on.
  board.Start();
  std::string beat = caller.Content();
  Sleep(2500);
  EXPECT_NE(caller.Content(), beat);
  EXPECT_EQ(caller.Content().rfind("KVB1 ", 0), 0u);
  lock.Release();
  Answer a = caller.Await();
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 0);
  EXPECT_EQ(a.out.rfind("\xFE KARVELO", 0), 0u) << a.out;
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_NE(board.Log().find("claimed by a service that stopped"), std::string::npos);
  EXPECT_TRUE(FileExists(board.c + "/FILES/GRAPHICS/HB2.GIF"));
  EXPECT_EQ(karvelo_test::LogEvents(board.c + "/KARVELO/USAGE.LOG").size(), 1u);
  EXPECT_TRUE(board.Leftovers().empty());
}

// A power cut keeps a rename only once its directory was flushed: the claim
// must be on the disk before karvelo changes anything of the board, or the
// request would be found waiting after the cut and run a second time.
TEST(BridgeAnswers, TheClaimIsOnTheDiskBeforeKarveloStarts) {
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace the service and the karvelo it starts"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is missing or cannot trace here";
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("CLAIM000");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  RunResult r;
  std::vector<karvelo_test::FaultPoint> calls = karvelo_test::RecordFaultPoints(
      {karvelo_test::KarveloBridgeExe(), "--once", board.spool}, board.Env(), board.dir.path, board.dir.path, &r);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(caller.Content().rfind("KVA1 00 ", 0), 0u);
  std::size_t claim = 0;
  while (claim < calls.size() && !calls[claim].path2.ends_with("/CLAIM000.RUN")) ++claim;
  ASSERT_LT(claim, calls.size()) << "no claim traced";
  bool flushed = false;
  for (std::size_t i = claim + 1; i < calls.size() && !flushed; ++i) {
    if (calls[i].is_sync && calls[i].path == "@/spool") flushed = true;
    else ASSERT_NE(calls[i].path.rfind("@/c/", 0), 0u) << "karvelo changed " << calls[i].signature
                                                         << " before the claim was flushed";
  }
  EXPECT_TRUE(flushed);
}

// Where the file system cannot refuse to replace in the rename itself
// (renameat2 answers EINVAL on some shares), the claim takes its new name as a
// second link before the request's name goes: the request is never under
// neither name, and a .RUN that exists refuses the link instead of being
// replaced.
TEST(BridgeAnswers, WithoutARefusingRenameTheClaimIsALinkThenAnUnlink) {
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace the service and the karvelo it starts"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is missing or cannot trace here";
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("LINKED00");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  const std::string trace = board.dir.path + "/trace";
  RunResult r = karvelo_test::RunProgram(
      {karvelo_test::StraceExe(), "-f", "-o", trace, "-e", "trace=?rename,renameat,renameat2,?link,linkat", "-e",
       "inject=renameat2:error=EINVAL", karvelo_test::KarveloBridgeExe(), "--once", board.spool},
      karvelo_test::TracedEnv(board.Env()), board.dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  Answer a = caller.Await(1);
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 0) << a.err;
  bool linked = false;
  std::string lines = ReadFile(trace);
  for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
    end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (line.find("/LINKED00.REQ\"") == std::string::npos || line.find("/LINKED00.RUN\"") == std::string::npos) continue;
    if (line.find("link") != std::string::npos) linked = line.find(" = 0") != std::string::npos;
    else EXPECT_NE(line.find("INJECTED"), std::string::npos) << "the claim renamed without a refusal: " << line;
  }
  EXPECT_TRUE(linked) << lines;
}

// The service killed after it put the answer in place, before it deleted its
// own files: the next one deletes them and leaves the answer, which the caller
// may be reading at that moment, as it is.
TEST(BridgeAnswers, AnswerInPlaceWhenTheServiceStoppedIsLeftToItsCaller) {
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("ANSWER00");
  ASSERT_EQ(mkdir(caller.Path(".RSV").c_str(), 0755), 0);
  const std::string answer = bridge::EncodeAnswer(0, "moved\n", "");
  WriteFile(caller.Path(), answer);
  WriteFile(caller.Path(".RUN"), RequestText("C:\\KARVELO", kMove));
  WriteFile(caller.Path(".OUT"), "moved\n");
  WriteFile(caller.Path(".ERR"), "");
  WriteFile(caller.Path(".STS"), "EXIT 0\n");
  struct stat before, after;
  ASSERT_EQ(stat(caller.Path().c_str(), &before), 0);

  EXPECT_EQ(board.RunOnce(), 0);
  ASSERT_EQ(stat(caller.Path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the answer file was replaced";
  EXPECT_EQ(caller.Content(), answer);
  EXPECT_EQ(board.Leftovers(), (std::vector<std::string>{"ANSWER00", "ANSWER00.RSV"}));
  EXPECT_NE(board.Log().find("ANSWER00"), std::string::npos);
}

// Everything of the run killed: the answer says that how it ended is unknown.
TEST(BridgeAnswers, RunKilledWithTheServiceIsAnsweredAsInterrupted) {
  BridgedBoard board;
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");
  Caller caller = board.NewCaller("KILLED01");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(caller.AwaitRunning(true));
  // The keeper and karvelo form a process group of their own, made before
  // the keeper creates the output files.
  pid_t keeper = FirstChild(board.service);
  ASSERT_GT(keeper, 0);
  // The run must have begun (the keeper makes karvelo's output files before
  // it starts it); a slow machine or an emulator may not be there yet.
  const std::string out = board.spool + "/KILLED01.OUT";
  for (int i = 0; i < 500 && !karvelo_test::FileExists(out); ++i) Sleep(10);
  ASSERT_TRUE(karvelo_test::FileExists(out)) << "the run did not begin";
  kill(-keeper, SIGKILL);
  board.Stop(SIGKILL);
  lock.Release();
  Sleep(100);
  EXPECT_EQ(board.RunOnce(), 0);
  Answer a = caller.Await(1);
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 255);
  std::string message = bridge::BothTexts(bridge::kInterrupted);
  ASSERT_GE(a.err.size(), message.size());
  EXPECT_EQ(a.err.substr(a.err.size() - bridge::DosLineEnds(message).size()), bridge::DosLineEnds(message));
  EXPECT_TRUE(board.Leftovers().empty());
}

TEST(BridgeAnswers, KarveloEndedByASignalGives255AndAMessage) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");
  Caller caller = board.NewCaller("SIGNAL00");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(caller.AwaitRunning(true));
  pid_t karvelo = 0;
  auto start = std::chrono::steady_clock::now();
  while (karvelo == 0 && karvelo_test::SecondsSince(start) < kAnswerWait) {
    karvelo = FirstChild(FirstChild(board.service));
    Sleep(5);
  }
  ASSERT_GT(karvelo, 0);
  kill(karvelo, SIGTERM);
  Answer a = caller.Await();
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 255);
  std::string message = bridge::DosLineEnds(bridge::BothTexts(bridge::kSignalled, SIGTERM));
  ASSERT_GE(a.err.size(), message.size());
  EXPECT_EQ(a.err.substr(a.err.size() - message.size()), message);
  // The log line follows the answer: read once the service has ended.
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_NE(board.Log().find("SIGNAL00 [C:\\KARVELO] KARVELO.CFG HB2.GIF 1 3 -> errorlevel 255"), std::string::npos);
}

// A service copied without karvelo beside it answers 255 and says where
// karvelo was looked for.
TEST(BridgeAnswers, NoKarveloBesideTheServiceGives255AndAMessage) {
  BridgedBoard board;
  const std::string alone = board.dir.path + "/alone/karvelo-bridge";
  karvelo_test::MakeDirs(board.dir.path + "/alone");
  WriteFile(alone, ReadFile(karvelo_test::KarveloBridgeExe()));
  chmod(alone.c_str(), 0755);
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("NOPROG00");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  RunResult r = karvelo_test::RunProgram({alone, "--once", board.spool}, board.Env(), board.dir.path);
  EXPECT_EQ(r.status, 0);
  Answer a = caller.Await(1);
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 255);
  std::string message =
      bridge::BothTexts(bridge::kCannotStart, (board.dir.path + "/alone/karvelo").c_str(), std::strerror(ENOENT));
  EXPECT_EQ(a.err, bridge::DosLineEnds(message));
  EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/HB2.GIF"));
}

// The DOS side gone during the run: the run finishes, its answer is dropped,
// nothing of the service's stays, and it answers the next caller.
TEST(BridgeAnswers, CallerGoneDuringARunIsNotWaitedFor) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");
  Caller gone = board.NewCaller("GONE0001");
  gone.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(gone.AwaitRunning());
  // The emulator closed: the answer file goes (the DOS side gave up), its
  // reservation stays until cleaned by age.
  unlink(gone.Path().c_str());
  Caller next = board.NewCaller("NEXT0001");
  next.Submit(RequestText("C:\\KARVELO", {"KARVELO.CFG", "CATS.GIF", "3", "6"}));
  lock.Release();
  EXPECT_EQ(next.Await().level, 0);
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_TRUE(FileExists(board.c + "/FILES/GRAPHICS/HB2.GIF"));
  EXPECT_NE(board.Log().find("GONE0001 [C:\\KARVELO] KARVELO.CFG HB2.GIF 1 3 -> errorlevel 0"), std::string::npos);
  EXPECT_NE(board.Log().find("the caller is gone"), std::string::npos);
  EXPECT_EQ(board.Leftovers(), std::vector<std::string>{"GONE0001.RSV"});
}

// Two nodes at once: answered one after the other, in order of arrival (the
// second move needs the first one done).
TEST(BridgeAnswers, TwoCallersAtOnceAreAnsweredInOrderOfArrival) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller first = board.NewCaller("ZZZZ0001");
  first.Submit(RequestText("C:\\KARVELO", kMove));
  Caller second = board.NewCaller("AAAA0002");
  second.Submit(RequestText("C:\\KARVELO", {"KARVELO.CFG", "HB2.GIF", "3", "6"}));
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  later[0].tv_sec += 1;
  later[1] = later[0];
  utimes(second.Path(".REQ").c_str(), later);
  board.Start();
  EXPECT_EQ(first.Await().level, 0);
  EXPECT_EQ(second.Await().level, 0);
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_TRUE(FileExists(board.c + "/FILES/TEXTS/HB2.GIF"));
  std::string log = board.Log();
  EXPECT_LT(log.find("ZZZZ0001"), log.find("AAAA0002"));
}

TEST(BridgeStops, OnASignalWhenIdleAtOnceAndAfterTheRunInHand) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  for (int sig : {SIGTERM, SIGINT}) {
    BridgedBoard board;
    board.Start();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(board.Stop(sig), 0);
    EXPECT_LT(karvelo_test::SecondsSince(start), 5.0);
  }
  BridgedBoard board;
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");
  Caller caller = board.NewCaller("TERM0000");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(caller.AwaitRunning());
  kill(board.service, SIGTERM);
  lock.Release();
  EXPECT_EQ(WaitExit(board.service), 0);
  board.service = -1;
  std::string answer = caller.Content();
  EXPECT_EQ(answer.rfind("KVA1 00 ", 0), 0u) << answer;
}

// The service's own lines follow a UTF-8 locale (a journal keeps other bytes
// as binary data); the caller still gets code page 437.
TEST(BridgeStarts, ItsOwnTextsAreUtf8InAUtf8Locale) {
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("UTF80000");
  caller.Submit("KVR1\r\n");
  std::vector<std::string> env = board.Env();
  env.push_back("LC_ALL=C.UTF-8");
  RunResult r = karvelo_test::RunProgram({karvelo_test::KarveloBridgeExe(), "--once", board.spool}, env,
                                         board.dir.path);
  EXPECT_EQ(r.status, 0);
  std::string message = bridge::RefusalText(bridge::kRequestDirectory), utf8;
  frame::Cp437ToUtf8(message.data(), message.size(), &utf8);
  EXPECT_NE(r.err.find("la demande est refus\xC3\xA9" "e"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(utf8), std::string::npos) << r.err;
  Answer a = caller.Await(1);
  EXPECT_EQ(a.err, bridge::DosLineEnds(message));
}

TEST(BridgeStarts, RefusesASecondServiceOnTheSameSpool) {
  BridgedBoard board;
  board.Start();
  RunResult second = karvelo_test::RunProgram({karvelo_test::KarveloBridgeExe(), "--once", board.spool}, board.Env(),
                                              board.dir.path);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, bridge::BothTexts(bridge::kSpoolBusy, board.spool.c_str()));
  EXPECT_EQ(board.Stop(SIGTERM), 0);
}

// How often text occurs in log.
int Occurrences(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// A host account with write access to the spool plants names that DOS cannot
// make: links to host files, FIFOs, directories. None is followed or opened,
// the service never hangs on one, each is reported once, and its call is not
// served (its request goes unrun); other callers are answered as usual.
TEST(BridgeSpool, NamesThatAreNoPlainFileAreNeverOpenedAndReportedOnce) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  karvelo_test::MakeDirs(board.spool);
  const std::string victim = board.dir.path + "/victim";
  WriteFile(victim, "host file\n");
  const struct {
    const char* stem;
    const char* ext;  // of the planted name
    int how;          // 0 a link to a host file, 1 a FIFO, 2 a directory
    bool claimed;     // the call was claimed by a service that stopped
  } kCases[] = {
      {"LINKHST0", ".HST", 0, false}, {"LINKOUT0", ".OUT", 0, false}, {"LINKERR0", ".ERR", 0, false},
      {"LINKSTS0", ".STS", 0, false}, {"LINKANS0", "", 0, false},     {"FIFOANS0", "", 1, true},
      {"FIFOREQ0", ".REQ", 1, false}, {"DIRREQ00", ".REQ", 2, false},
  };
  for (const auto& c : kCases) {
    Caller caller = board.NewCaller(c.stem);
    const std::string ext = c.ext;
    ASSERT_EQ(mkdir(caller.Path(".RSV").c_str(), 0755), 0);
    if (!ext.empty()) WriteFile(caller.Path(), "");
    if (ext != ".REQ") WriteFile(caller.Path(c.claimed ? ".RUN" : ".REQ"), RequestText("C:\\KARVELO", kMove));
    const std::string planted = caller.Path(c.ext);
    if (c.how == 0) ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    else if (c.how == 1) ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    else ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
  }
  board.Start();
  Caller good = board.NewCaller("GOOD0001");
  good.Submit(RequestText("C:\\KARVELO", {"KARVELO.CFG", "CATS.GIF", "3", "6"}));
  Answer a = good.Await(20);
  ASSERT_TRUE(a.got) << "the service hung; its log:\n" << board.Log();
  EXPECT_EQ(a.level, 0) << a.err;
  Sleep(2500);  // more looks at the spool: still reported once
  EXPECT_EQ(board.Stop(SIGTERM), 0);

  EXPECT_EQ(ReadFile(victim), "host file\n");
  EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/HB2.GIF")) << "a call with a planted name was served";
  std::string log = board.Log();
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.stem) + c.ext);
    const std::string name = std::string(c.stem) + c.ext;
    EXPECT_EQ(Occurrences(log, bridge::BothTexts(bridge::kSpoolSpecial, name.c_str(), board.spool.c_str(), c.stem)),
              1)
        << log;
    EXPECT_FALSE(FileExists(board.spool + "/" + c.stem + ".REQ") && std::string(c.ext) != ".REQ");
    EXPECT_EQ(log.find(std::string(c.stem) + " [C:"), std::string::npos) << "answered";
  }
  EXPECT_NE(log.find("LINKHST0: request dropped unrun"), std::string::npos) << log;
}

// Who may write the spool decides who may make the service run karvelo.
TEST(BridgeSpool, RefusesASpoolEveryoneMayWriteAndMakesItsOwnForItsGroup) {
  for (mode_t mode : {0777, 01777, 0772}) {
    BridgedBoard board;
    karvelo_test::MakeDirs(board.spool);
    ASSERT_EQ(chmod(board.spool.c_str(), mode), 0);
    Caller caller = board.NewCaller("OPEN0000");
    caller.Submit(RequestText("C:\\KARVELO", kMove));
    RunResult r = karvelo_test::RunProgram({karvelo_test::KarveloBridgeExe(), "--once", board.spool}, board.Env(),
                                           board.dir.path);
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_EQ(r.err, bridge::BothTexts(bridge::kSpoolOpen, board.spool.c_str(), text));
    EXPECT_EQ(caller.Content(), "") << text;
    EXPECT_TRUE(FileExists(board.c + "/FILES/UPLOADS/HB2.GIF")) << text;
  }
  // A spool that the service makes is its group's, setgid, and the service's
  // files in it are for the user and the group alone.
  BridgedBoard board;
  board.spool = board.dir.path + "/made/spool";
  board.Start();
  Caller caller = board.NewCaller("MADE0000");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  ASSERT_TRUE(caller.AwaitRunning());
  struct stat spool, answer;
  ASSERT_EQ(stat(board.spool.c_str(), &spool), 0);
  EXPECT_EQ(spool.st_mode & 07777, 02770u);
  ASSERT_TRUE(caller.Await().got);
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  ASSERT_EQ(stat((board.spool + "/" + bridge::kSpoolLockName).c_str(), &answer), 0);
  EXPECT_EQ(answer.st_mode & 0777, 0660u);
}

// A run longer than KARVELO_BRIDGE_LIMIT is stopped by its keeper, and its
// caller is told why with 255.
TEST(BridgeLimit, ARunOverTheLimitIsStoppedAndAnswered255) {
  if (auto why = karvelo_test::NotUnderEmulator("the service to start karvelo, a program of the target"); !why.empty()) GTEST_SKIP() << why;
  BridgedBoard board;
  board.extra_env = {"KARVELO_BRIDGE_LIMIT=1"};
  board.Start();
  HeldLock lock(board.c + "/BBS/LISTS/UPLOADS.LST");  // karvelo would wait 10 s for it
  Caller caller = board.NewCaller("LIMIT000");
  auto start = std::chrono::steady_clock::now();
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  Answer a = caller.Await();
  ASSERT_TRUE(a.got);
  EXPECT_LT(karvelo_test::SecondsSince(start), 8.0);
  EXPECT_EQ(a.level, 255);
  const std::string message = bridge::DosLineEnds(bridge::BothTexts(bridge::kOverLimit, 1));
  ASSERT_GE(a.err.size(), message.size());
  EXPECT_EQ(a.err.substr(a.err.size() - message.size()), message);
  EXPECT_EQ(board.Stop(SIGTERM), 0);
  EXPECT_NE(board.Log().find("LIMIT000 [C:\\KARVELO] KARVELO.CFG HB2.GIF 1 3 -> errorlevel 255"), std::string::npos);
  EXPECT_TRUE(board.Leftovers().empty());
}

// A program that ignores SIGTERM is killed kStopGraceSeconds later.
TEST(BridgeLimit, ARunThatIgnoresTheStopIsKilledAfterTheGrace) {
  BridgedBoard board;
  const std::string alone = board.dir.path + "/alone";
  karvelo_test::MakeDirs(alone);
  WriteFile(alone + "/karvelo-bridge", ReadFile(karvelo_test::KarveloBridgeExe()));
  WriteFile(alone + "/karvelo", "#!/bin/sh\ntrap '' TERM\necho started\nexec sleep 60\n");
  chmod((alone + "/karvelo-bridge").c_str(), 0755);
  chmod((alone + "/karvelo").c_str(), 0755);
  karvelo_test::MakeDirs(board.spool);
  Caller caller = board.NewCaller("DEAF0000");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  std::vector<std::string> env = board.Env();
  env.push_back("KARVELO_BRIDGE_LIMIT=1");
  auto start = std::chrono::steady_clock::now();
  RunResult r = karvelo_test::RunProgram({alone + "/karvelo-bridge", "--once", board.spool}, env, board.dir.path);
  double took = karvelo_test::SecondsSince(start);
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(took, 1.0 + bridge::kStopGraceSeconds - 0.5);
  EXPECT_LT(took, 1.0 + bridge::kStopGraceSeconds + 5);
  Answer a = caller.Await(1);
  ASSERT_TRUE(a.got);
  EXPECT_EQ(a.level, 255);
  EXPECT_EQ(a.out, "started\r\n");
  EXPECT_EQ(a.err, bridge::DosLineEnds(bridge::BothTexts(bridge::kOverLimit, 1)));
}

// The spool's disk fills up during a run: the heartbeat goes on in place,
// and an answer that finds no room even once the run's own files are gone
// becomes the errorlevel alone, written over the answer file's start.
TEST(BridgeSpool, AnAnswerThatFindsNoRoomIsItsErrorlevelAlone) {
  BridgedBoard board;
  karvelo_test::SmallDisk disk(board.dir.path + "/small");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  board.spool = disk.path;
  const std::string alone = board.dir.path + "/alone", go = board.dir.path + "/go";
  karvelo_test::MakeDirs(alone);
  WriteFile(alone + "/karvelo-bridge", ReadFile(karvelo_test::KarveloBridgeExe()));
  // Prints more than the room that its output takes once CR LF line ends
  // double it, then ends with 3 once the disk is full.
  WriteFile(alone + "/karvelo", "#!/bin/sh\nhead -c 8192 /dev/zero | tr '\\0' '\\n'\n: > " + board.dir.path +
                                    "/printed\nwhile [ ! -e " + go + " ]; do sleep 0.05; done\nexit 3\n");
  chmod((alone + "/karvelo-bridge").c_str(), 0755);
  chmod((alone + "/karvelo").c_str(), 0755);
  const pid_t service = karvelo_test::StartProgram({alone + "/karvelo-bridge", board.spool}, board.Env(),
                                                   board.dir.path, board.dir.path + "/bridge.out", board.log);
  Caller caller = board.NewCaller("FULL0000");
  caller.Submit(RequestText("C:\\KARVELO", kMove));
  auto start = std::chrono::steady_clock::now();
  while (!FileExists(board.dir.path + "/printed") && karvelo_test::SecondsSince(start) < kAnswerWait) Sleep(10);
  disk.Fill();
  std::string beat = caller.Content();
  Sleep(2500);
  EXPECT_NE(caller.Content(), beat) << "no heartbeat on the full disk";
  WriteFile(go, "");
  start = std::chrono::steady_clock::now();
  while (caller.Content().rfind("KVF1 ", 0) != 0 && karvelo_test::SecondsSince(start) < kAnswerWait) Sleep(10);
  EXPECT_EQ(caller.Content().substr(0, 9), bridge::EncodeLost(3));
  kill(service, SIGTERM);
  EXPECT_EQ(karvelo_test::WaitStatus(service), 0);
  EXPECT_NE(board.Log().find("FULL0000 [C:\\KARVELO] KARVELO.CFG HB2.GIF 1 3 -> errorlevel 3"), std::string::npos);
  EXPECT_NE(board.Log().find("no room for the answer"), std::string::npos) << board.Log();
}

TEST(BridgeLimit, AValueThatIsNoWholeNumberOfSecondsIsRefused) {
  BridgedBoard board;
  for (const char* value : {"0", "-5", "1e3", "60s", "86401", "99999999999999999999"}) {
    std::vector<std::string> env = board.Env();
    env.push_back(std::string("KARVELO_BRIDGE_LIMIT=") + value);
    RunResult r = karvelo_test::RunProgram({karvelo_test::KarveloBridgeExe(), "--once", board.spool}, env,
                                           board.dir.path);
    EXPECT_EQ(r.status, 1) << value;
    EXPECT_EQ(r.err, bridge::BothTexts(bridge::kLimitBad, value)) << value;
  }
  EXPECT_EQ(bridge::LimitSeconds(nullptr), bridge::kLimitDefault);
  EXPECT_EQ(bridge::LimitSeconds(""), bridge::kLimitDefault);
  EXPECT_EQ(bridge::LimitSeconds("86400"), 86400);
}

}  // namespace
