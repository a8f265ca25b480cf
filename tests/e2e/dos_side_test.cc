// The DOS side of karvelo-bridge: KARVELO.COM called from a DOS batch file in
// DOSBox on a copy of the demo board, answered by karvelo-bridge, against
// karvelo run natively on another copy; its settings, its own failures, a
// caller that vanishes, two nodes on one spool, and what DOSBox passes on of
// a DOS program's file locks.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "frame/dos.h"
#include "support/board.h"
#include "support/dos_machine.h"
#include "support/files.h"
#include "support/host.h"
#include "support/locks.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::DosCall;
using karvelo_test::DosMachine;
using karvelo_test::FileExists;
using karvelo_test::ListDir;
using karvelo_test::ReadFile;
using karvelo_test::TempDir;

const char kCfg[] = "C:\\KARVELO\\KARVELO.CFG";

// Why these tests cannot run here, "" when they can.
std::string Missing(bool needs_bridge) {
  std::string reason = karvelo_test::DosboxMissing();
  if (reason.empty() && needs_bridge && karvelo_test::BridgeExe().empty()) reason = "karvelo-bridge is not built";
  return reason;
}

// What the calls left in a spool: its names but the service's own lock.
std::vector<std::string> CallFiles(const std::string& spool) {
  std::vector<std::string> names;
  for (const std::string& name : ListDir(spool)) {
    if (name != "KVBRIDGE.LCK") names.push_back(name);
  }
  return names;
}

// karvelo-bridge serving the machine's spool until the object ends.
struct Bridge {
  explicit Bridge(const DosMachine& m)
      : pid(karvelo_test::StartProgram({karvelo_test::BridgeExe(), m.Spool()}, m.DriveEnv(), m.dir,
                                       m.dir + "/bridge.log")) {}
  ~Bridge() {
    kill(pid, SIGTERM);
    karvelo_test::WaitOrKill(pid, 10);
  }
  pid_t pid;
};

// Runs each argument line through KARVELO.COM in one DOSBox session on a copy
// of the demo board, and natively on another copy, and compares the
// errorlevels, what was printed and the board's files. The runs write the
// minute into the posted messages: both must fall within one minute.
void ExpectSameAsNative(const std::vector<std::string>& arg_lines) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t start = std::time(nullptr);
    TempDir dos_dir, native_dir;
    DosMachine m(dos_dir.path, karvelo_test::CopyDemoBoard(dos_dir.path, "en"));
    for (const std::string& args : arg_lines) m.Call("D:\\KARVELO.COM " + args);
    {
      Bridge bridge(m);
      ASSERT_TRUE(m.Run()) << "DOSBox did not end";
    }
    const std::string native_c = karvelo_test::CopyDemoBoard(native_dir.path, "en");
    DosMachine native(native_dir.path, native_c);  // its D: is the native runs' directory
    std::vector<karvelo_test::RunResult> runs;
    for (const std::string& args : arg_lines) {
      std::vector<std::string> argv = {KARVELO_EXE};
      size_t from = 0;
      while (from < args.size()) {
        size_t to = args.find(' ', from);
        if (to == std::string::npos) to = args.size();
        argv.push_back(args.substr(from, to - from));
        from = to + 1;
      }
      runs.push_back(karvelo_test::RunProgram(argv, native.DriveEnv(), native.drive_d));
    }
    if (start / 60 != std::time(nullptr) / 60) continue;

    // karvelo names host paths in its messages: each copy's own directory.
    auto unrooted = [](std::string text, const std::string& root) {
      for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) text.replace(at, root.size(), "<dir>");
      return text;
    };
    for (size_t i = 0; i < arg_lines.size(); ++i) {
      const DosCall call = m.Result(static_cast<int>(i) + 1);
      EXPECT_EQ(call.errorlevel, runs[i].status) << arg_lines[i];
      EXPECT_EQ(unrooted(call.out, dos_dir.path), unrooted(karvelo_test::DosLineEnds(runs[i].out), native_dir.path))
          << arg_lines[i];
      EXPECT_EQ(unrooted(call.err, dos_dir.path), unrooted(karvelo_test::DosLineEnds(runs[i].err), native_dir.path))
          << arg_lines[i];
    }
    auto dos_files = karvelo_test::BoardFiles(m.drive_c);
    auto native_files = karvelo_test::BoardFiles(native_c);
    EXPECT_EQ(dos_files.size(), native_files.size());
    for (const auto& [path, bytes] : native_files) {
      ASSERT_TRUE(dos_files.count(path)) << path;
      EXPECT_EQ(dos_files[path], bytes) << path;
    }
    EXPECT_EQ(CallFiles(m.Spool()), std::vector<std::string>{}) << "left in the spool";
    return;
  }
  FAIL() << "no two runs fell within one minute";
}

TEST(DosSide, DemoBatchMoveAndMailScanAsNative) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  ExpectSameAsNative({std::string(kCfg) + " HB2.GIF 1 3", kCfg});
}

TEST(DosSide, EveryErrorlevelAndWrongFormAsNative) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  const std::string cfg = kCfg;
  ExpectSameAsNative({
      cfg + " NOSUCH.ZIP 1 3",          // 10: not in the origin's list
      cfg + " HB2.GIF 1 99",            // 11: no such area
      cfg + " BACKUP.ZIP 7 3",          // 12: origin forbidden
      cfg + " HB2.GIF 1 7",             // 13: target forbidden
      "C:\\KARVELO\\NONE.CFG HB2.GIF 1 3",  // 255: no configuration
      "E:\\KARVELO.CFG",                // 255, and standard error names the variable
      cfg + " HB2.GIF 1",               // the usage text
      "",
      "? anything",                     // the errorlevel list
      // More words than a request holds: the same usage text and errorlevel list.
      "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
      "? 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
      // Answered whatever follows, never taken for a configuration.
      "--help", "-h", "--version", "--help X Y Z",
  });
}

TEST(DosSide, SpoolFromTheEnvironmentOrBesideTheProgram) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  TempDir board;
  DosMachine m(dir.path, board.path);
  karvelo_test::MakeDirs(m.drive_d + "/OUT/SUB");
  struct Case {
    const char* what;
    std::vector<std::string> before;
  };
  const Case cases[] = {
      {"lower case, trailing backslash", {"SET KARVELO_SPOOL=d:\\spool\\"}},
      {"relative to the current directory", {"SET KARVELO_SPOOL=SPOOL"}},
      {"relative, with ..", {"CD OUT\\SUB", "SET KARVELO_SPOOL=..\\..\\SPOOL"}},
      {"unset: SPOOL beside KARVELO.COM", {"CD \\", "SET KARVELO_SPOOL=", "C:"}},
  };
  std::vector<int> calls;
  for (const Case& c : cases) {
    for (const std::string& line : c.before) m.Line(line);
    calls.push_back(m.Call("D:\\KARVELO.COM ?"));
  }
  auto list = karvelo_test::RunProgram({KARVELO_EXE, "?"}, {}, dir.path);
  {
    Bridge bridge(m);
    ASSERT_TRUE(m.Run());
  }
  for (size_t i = 0; i < calls.size(); ++i) {
    const DosCall call = m.Result(calls[i]);
    EXPECT_EQ(call.errorlevel, 255) << cases[i].what;
    EXPECT_EQ(call.out, karvelo_test::DosLineEnds(list.out)) << cases[i].what;
  }
  EXPECT_EQ(CallFiles(m.Spool()), std::vector<std::string>{});
}

// A session starts on DOSBox's own Z:, which the service has no mapping for:
// a call is served when nothing of it is relative to Z: (karvelo runs in the
// configuration's directory), and one that is gets the variable named.
TEST(DosSide, ACallerOnZIsServedWhenNothingOfItsCallIsRelativeToZ) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  DosMachine m(dir.path, karvelo_test::CopyDemoBoard(dir.path, "en"));
  m.stay_on_z = true;
  const int move = m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
  const int list = m.Call("D:\\KARVELO.COM ?");
  const int relative = m.Call("D:\\KARVELO.COM KARVELO.CFG");
  m.Line("CD > D:\\OUT\\CWD.TXT");
  auto native_list = karvelo_test::RunProgram({KARVELO_EXE, "?"}, {}, dir.path);
  {
    Bridge bridge(m);
    ASSERT_TRUE(m.Run());
  }
  EXPECT_EQ(ReadFile(m.drive_d + "/OUT/CWD.TXT").rfind("Z:\\", 0), 0u) << "the session left Z:";
  const DosCall moved = m.Result(move);
  EXPECT_EQ(moved.errorlevel, 0) << moved.err;
  EXPECT_TRUE(FileExists(m.drive_c + "/FILES/GRAPHICS/HB2.GIF"));
  const DosCall listed = m.Result(list);
  EXPECT_EQ(listed.errorlevel, native_list.status);
  EXPECT_EQ(listed.out, karvelo_test::DosLineEnds(native_list.out));
  const DosCall refused = m.Result(relative);
  EXPECT_EQ(refused.errorlevel, 255);
  EXPECT_NE(refused.err.find("KARVELO_DRIVE_Z"), std::string::npos) << refused.err;
  EXPECT_EQ(CallFiles(m.Spool()), std::vector<std::string>{});
}

TEST(DosSide, OwnFailuresSayWhatToDoAndLeaveNothing) {
  if (std::string why = Missing(false); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");
  DosMachine m(dir.path, c);
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> named;  // in the message
  };
  const Case cases[] = {
      {"no spool",
       {"SET KARVELO_SPOOL=D:\\NOSPOOL"},
       {"D:\\NOSPOOL\\", "(erreur DOS 3 : chemin introuvable)", "(DOS error 3: path not found)"}},
      {"wait not a number", {"SET KARVELO_SPOOL=D:\\SPOOL", "SET KARVELO_WAIT=2M"}, {"KARVELO_WAIT"}},
      {"wait zero", {"SET KARVELO_WAIT=0"}, {"KARVELO_WAIT"}},
      {"no service", {"SET KARVELO_WAIT=1"}, {"karvelo-bridge", "(rien en 1 s)", "(nothing in 1 s)", "D:\\SPOOL\\"}},
  };
  std::vector<int> calls;
  for (const Case& c : cases) {
    for (const std::string& line : c.before) m.Line(line);
    calls.push_back(m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3"));
  }
  const auto before = karvelo_test::TreeSnapshot(c);
  ASSERT_TRUE(m.Run());
  for (size_t i = 0; i < calls.size(); ++i) {
    const DosCall call = m.Result(calls[i]);
    EXPECT_EQ(call.errorlevel, 255) << cases[i].what;
    EXPECT_EQ(call.out, "") << cases[i].what;
    for (const std::string& part : cases[i].named) {
      EXPECT_NE(call.err.find(part), std::string::npos) << cases[i].what << ": " << part << " in\n" << call.err;
    }
  }
  EXPECT_FALSE(FileExists(m.drive_d + "/NOSPOOL"));
  // The withdrawn request never runs: a service started now finds nothing.
  EXPECT_EQ(CallFiles(m.Spool()), std::vector<std::string>{});
  if (!karvelo_test::BridgeExe().empty()) {
    auto r = karvelo_test::RunProgram({karvelo_test::BridgeExe(), "--once", m.Spool()}, m.DriveEnv(), dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(karvelo_test::TreeSnapshot(c), before);
}

// A host side that answers the requests in the spool in turn as a script
// says, to show what the DOS side does with each kind of answer.
struct Script {
  double beat_seconds;  // a new heartbeat every beat_ms for this long
  bool answers;         // then the final answer, or nothing more
  std::string answer;
  int beat_ms = 300;
};

void WriteAnswer(const std::string& spool, const std::string& stem, const std::string& bytes) {
  karvelo_test::WriteFile(spool + "/" + stem + ".HST", bytes);
  rename((spool + "/" + stem + ".HST").c_str(), (spool + "/" + stem).c_str());
}

// Serves the scripts in order; the requests read go to requests.
void Serve(const std::string& spool, const std::vector<Script>& scripts, std::vector<std::string>* requests) {
  for (const Script& script : scripts) {
    std::string stem;
    const auto start = std::chrono::steady_clock::now();
    while (stem.empty() && karvelo_test::SecondsSince(start) < 30) {
      for (const std::string& name : ListDir(spool)) {
        if (name.size() == 12 && name.substr(8) == ".REQ" && FileExists(spool + "/" + name.substr(0, 8))) {
          stem = name.substr(0, 8);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (stem.empty()) return;
    rename((spool + "/" + stem + ".REQ").c_str(), (spool + "/" + stem + ".RUN").c_str());
    requests->push_back(ReadFile(spool + "/" + stem + ".RUN"));
    const auto beat_start = std::chrono::steady_clock::now();
    for (int beat = 0; beat == 0 || karvelo_test::SecondsSince(beat_start) < script.beat_seconds; ++beat) {
      char line[16];
      std::snprintf(line, sizeof line, "KVB1 %08X\r\n", beat);
      WriteAnswer(spool, stem, line);
      std::this_thread::sleep_for(std::chrono::milliseconds(script.beat_ms));
    }
    if (script.answers) WriteAnswer(spool, stem, script.answer);
    unlink((spool + "/" + stem + ".RUN").c_str());
  }
}

TEST(DosSide, AnswersHeartbeatsAndSilenceFromTheHost) {
  if (std::string why = Missing(false); !why.empty()) GTEST_SKIP() << why;
  TempDir dir, board;
  DosMachine m(dir.path, board.path);
  m.Line("CD OUT");
  const std::string out("line\r\nNUL \0 Ctrl-Z \x1A \x82t\x82\r\n", 25);
  const std::string err = "to handle 2\r\n";
  char head[32];
  std::snprintf(head, sizeof head, "KVA1 0C %08zX %08zX\r\n", out.size(), err.size());
  const std::vector<Script> scripts = {
      // The service's own pace, one beat every 2 s, against a shorter wait.
      {1, true, "KVA1 00 00000000 00000000\r\n", 2000},
      {4, true, head + out + err},                         // beats for longer than KARVELO_WAIT
      {0, false, ""},                                      // one beat, then silence
      {0, true, "KVA1 00 00000064 00000000\r\ntoo short"},  // less than the head says
  };
  m.Line("SET KARVELO_WAIT=1");
  const int slow = m.Call("D:\\KARVELO.COM");
  m.Line("SET KARVELO_WAIT=2");
  const int relayed = m.Call("D:\\KARVELO.COM  c:\\x.cfg\tFile.zip   3 7");
  const int silent = m.Call("D:\\KARVELO.COM");
  const int damaged = m.Call("D:\\KARVELO.COM ?");
  std::vector<std::string> requests;
  std::thread host(Serve, m.Spool(), scripts, &requests);
  const bool ended = m.Run();
  host.join();
  ASSERT_TRUE(ended);

  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1], "KVR1\r\nD:\\OUT\r\n4\r\nc:\\x.cfg\r\nFile.zip\r\n3\r\n7\r\nEND\r\n");
  EXPECT_EQ(requests[2], "KVR1\r\nD:\\OUT\r\n0\r\nEND\r\n");
  EXPECT_EQ(m.Result(slow).errorlevel, 0) << m.Result(slow).err;
  const DosCall r = m.Result(relayed);
  EXPECT_EQ(r.errorlevel, 12);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, err);
  const DosCall s = m.Result(silent);
  EXPECT_EQ(s.errorlevel, 255);
  EXPECT_EQ(s.out, "");
  EXPECT_NE(s.err.find("karvelo-check"), std::string::npos) << s.err;
  const DosCall d = m.Result(damaged);
  EXPECT_EQ(d.errorlevel, 255);
  EXPECT_EQ(d.out, "");
  EXPECT_NE(d.err.find("incomplete"), std::string::npos) << d.err;
  EXPECT_EQ(CallFiles(m.Spool()), std::vector<std::string>{});
}

// DOSBox 0.74-3 keeps a DOS program's sharing modes to itself and has no
// region locks (5Ch fails): the host opens the file exclusively and locks it
// whole while the DOS program holds it. A board that rewrites a list while KARVELO replaces
// it is not kept out by either side's locks. This asserts what DOSBox does
// today; a DOSBox that passes the locks on makes it fail.
TEST(DosSide, DosboxKeepsADosProgramsLocksFromTheHost) {
  if (std::string why = Missing(false); !why.empty()) GTEST_SKIP() << why;
  TempDir dir, board;
  const std::string list = board.path + "/LIST";
  karvelo_test::WriteFile(list, std::string(200, 'x'));
  DosMachine m(dir.path, board.path);
  struct Case {
    const char* mode;
    const char* report;  // what DOS answered the open and the lock
  };
  const Case cases[] = {
      {"S", "OPEN 0000 LOCK ----"},  // deny all
      {"W", "OPEN 0000 LOCK ----"},  // deny write
      {"R", "OPEN 0000 LOCK 0001"},  // a region lock: 5Ch fails, error 1 (invalid function)
  };
  for (const Case& c : cases) m.Line(std::string("D:\\LOCKHOLD.COM ") + c.mode + " C:\\LIST");
  struct Seen {
    std::string report;
    int exclusive_open = -1;
    int whole_lock = -1;
  };
  std::vector<Seen> seen;
  std::thread host([&] {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto start = std::chrono::steady_clock::now();
      // DOSBox makes the report's name before its bytes reach the host.
      while (ReadFile(list + ".HLD").empty() && karvelo_test::SecondsSince(start) < 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      Seen s;
      s.report = ReadFile(list + ".HLD");
      {
        frame::DosFile file;
        s.exclusive_open = frame::DosOpen(list.c_str(), frame::kReadWrite, frame::kBinary, frame::kShareExclusive, &file);
      }
      s.whole_lock = karvelo_test::LockWhole(list, frame::kReadWrite).result;
      seen.push_back(s);
      unlink((list + ".HLD").c_str());
      while (FileExists(list + ".HLD")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const bool ended = m.Run();
  host.join();
  std::string reports;
  for (const Seen& s : seen) reports += "[" + s.report + "] ";
  ASSERT_TRUE(ended) << "DOSBox did not end; the host saw " << reports << "; its log: "
                     << ReadFile(dir.path + "/dosbox.log");
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].report, cases[i].report) << cases[i].mode;
    EXPECT_EQ(seen[i].exclusive_open, 0) << cases[i].mode;
    EXPECT_EQ(seen[i].whole_lock, 0) << cases[i].mode;
  }
}

// Waits up to 20 s until the spool holds count requests; answers their stems.
std::vector<std::string> WaitForRequests(const std::string& spool, size_t count) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> stems;
  while (karvelo_test::SecondsSince(start) < 20) {
    stems.clear();
    for (const std::string& name : ListDir(spool)) {
      if (name.size() == 12 && name.substr(8) == ".REQ") stems.push_back(name.substr(0, 8));
    }
    if (stems.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return stems;
}

TEST(DosSide, ACallerThatVanishesLeavesOnlyItsStem) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");
  DosMachine m(dir.path, c);
  m.Line("SET KARVELO_WAIT=60");
  m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
  const pid_t dosbox = m.Start();
  const std::vector<std::string> stems = WaitForRequests(m.Spool(), 1);
  kill(dosbox, SIGKILL);
  karvelo_test::WaitStatus(dosbox);
  ASSERT_EQ(stems.size(), 1u);
  // The request was complete: it runs, and nothing on the host waits for
  // its caller; the answer file and the stem's directory stay for the
  // cleaning by age.
  auto r = karvelo_test::RunProgram({karvelo_test::BridgeExe(), "--once", m.Spool()}, m.DriveEnv(), dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(FileExists(c + "/FILES/GRAPHICS/HB2.GIF"));
  EXPECT_EQ(CallFiles(m.Spool()), (std::vector<std::string>{stems[0], stems[0] + ".RSV"}));
}

TEST(DosSide, TwoNodesOnOneSpoolAreBothAnswered) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  TempDir dir, node1_dir, node2_dir;
  const std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");
  karvelo_test::MakeDirs(c + "/SPOOL");
  DosMachine node1(node1_dir.path, c), node2(node2_dir.path, c);
  int calls[2];
  const char* files[2] = {"HB2.GIF", "QEDIT30.ZIP"};
  DosMachine* nodes[2] = {&node1, &node2};
  for (int i = 0; i < 2; ++i) {
    nodes[i]->Line("SET KARVELO_SPOOL=C:\\SPOOL");
    nodes[i]->Line("C:");
    calls[i] = nodes[i]->Call(std::string("D:\\KARVELO.COM ") + kCfg + " " + files[i] + " 1 3");
  }
  const pid_t pids[2] = {node1.Start(), node2.Start()};
  // Both requests wait before the service starts.
  EXPECT_EQ(WaitForRequests(c + "/SPOOL", 2).size(), 2u);
  const pid_t bridge = karvelo_test::StartProgram({karvelo_test::BridgeExe(), c + "/SPOOL"},
                                                  {"KARVELO_DRIVE_C=" + c}, dir.path, dir.path + "/bridge.log");
  for (int i = 0; i < 2; ++i) EXPECT_LT(karvelo_test::WaitOrKill(pids[i], 60), 1000) << "node " << i + 1;
  kill(bridge, SIGTERM);
  karvelo_test::WaitOrKill(bridge, 10);
  for (int i = 0; i < 2; ++i) {
    const DosCall call = nodes[i]->Result(calls[i]);
    EXPECT_EQ(call.errorlevel, 0) << files[i] << call.out << call.err;
    EXPECT_TRUE(FileExists(c + "/FILES/GRAPHICS/" + files[i])) << files[i];
  }
  EXPECT_EQ(CallFiles(c + "/SPOOL"), std::vector<std::string>{});
}

// Two nodes on one board and spool; node 1's move waits for a file list that
// the test holds (karvelo tries its lock again for ten seconds), so that node
// 2's call waits behind it with a KARVELO_WAIT shorter than that.
struct QueuedNodes {
  TempDir dir, node1_dir, node2_dir;
  std::string c, spool;
  DosMachine node1, node2;
  int call1 = 0, call2 = 0;
  pid_t bridge = -1, pid1 = -1, pid2 = -1;
  int lock = -1;

  QueuedNodes()
      : c(karvelo_test::CopyDemoBoard(dir.path, "en")), spool(c + "/SPOOL"), node1(node1_dir.path, c),
        node2(node2_dir.path, c) {
    karvelo_test::MakeDirs(spool);
    for (DosMachine* node : {&node1, &node2}) {
      node->Line("SET KARVELO_SPOOL=C:\\SPOOL");
      node->Line("SET KARVELO_WAIT=2");
    }
    call1 = node1.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
    call2 = node2.Call(std::string("D:\\KARVELO.COM ") + kCfg + " QEDIT30.ZIP 1 3");
    lock = open((c + "/BBS/LISTS/UPLOADS.LST").c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (lock < 0 || fcntl(lock, F_OFD_SETLK, &whole) != 0) ADD_FAILURE() << "cannot lock the list";
    bridge = karvelo_test::StartProgram({karvelo_test::BridgeExe(), spool}, {"KARVELO_DRIVE_C=" + c}, dir.path,
                                        dir.path + "/bridge.log");
  }
  ~QueuedNodes() {
    Release();
    for (pid_t pid : {pid1, pid2}) {
      if (pid > 0) karvelo_test::WaitOrKill(pid, 1);
    }
    if (bridge > 0) {
      kill(bridge, SIGTERM);
      karvelo_test::WaitOrKill(bridge, 10);
    }
  }
  void Release() {
    if (lock >= 0) close(lock);
    lock = -1;
  }
  // Node 1's call runs, then node 2's waits and the service has said so in
  // its answer file. False when that did not happen within 20 s.
  bool StartQueued() {
    pid1 = node1.Start();
    if (!Await([&] { return Named(".RUN") == 1; })) return false;
    pid2 = node2.Start();
    return Await([&] {
      for (const std::string& name : ListDir(spool)) {
        if (name.size() == 8 && ReadFile(spool + "/" + name).rfind("KVQ1 ", 0) == 0) return true;
      }
      return false;
    });
  }
  int Named(const char* ext) const {
    int n = 0;
    for (const std::string& name : ListDir(spool)) n += name.size() == 12 && name.substr(8) == ext;
    return n;
  }
  template <typename Test>
  static bool Await(Test test) {
    const auto start = std::chrono::steady_clock::now();
    while (!test()) {
      if (karvelo_test::SecondsSince(start) > 20) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
};

// The service beats for a call that waits behind another one: its caller
// waits as long as that takes, whatever its KARVELO_WAIT, and is served.
TEST(DosSide, ACallQueuedBehindALongRunWaitsAndIsServed) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  QueuedNodes q;
  ASSERT_TRUE(q.StartQueued());
  std::this_thread::sleep_for(std::chrono::seconds(4));  // twice node 2's KARVELO_WAIT
  q.Release();
  EXPECT_LT(karvelo_test::WaitOrKill(q.pid1, 60), 1000);
  EXPECT_LT(karvelo_test::WaitOrKill(q.pid2, 60), 1000);
  q.pid1 = q.pid2 = -1;
  for (auto [node, call, file] : {std::tuple{&q.node1, q.call1, "HB2.GIF"}, std::tuple{&q.node2, q.call2, "QEDIT30.ZIP"}}) {
    const DosCall result = node->Result(call);
    EXPECT_EQ(result.errorlevel, 0) << file << result.err;
    EXPECT_TRUE(FileExists(q.c + "/FILES/GRAPHICS/" + file)) << file;
  }
  EXPECT_EQ(CallFiles(q.spool), std::vector<std::string>{});
}

// The service gone while a call waited behind another one: the caller
// withdraws its request and says that it waited behind others.
TEST(DosSide, ACallQueuedWhenTheServiceStopsIsWithdrawnAndSaysSo) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  QueuedNodes q;
  ASSERT_TRUE(q.StartQueued());
  kill(q.bridge, SIGKILL);
  karvelo_test::WaitStatus(q.bridge);
  q.bridge = -1;
  EXPECT_LT(karvelo_test::WaitOrKill(q.pid2, 30), 1000);
  q.pid2 = -1;
  const DosCall queued = q.node2.Result(q.call2);
  EXPECT_EQ(queued.errorlevel, 255);
  EXPECT_NE(queued.err.find("waited behind"), std::string::npos) << queued.err;
  EXPECT_NE(queued.err.find("attendait son tour"), std::string::npos) << queued.err;
  EXPECT_EQ(q.Named(".REQ"), 0);
  q.Release();
  EXPECT_LT(karvelo_test::WaitOrKill(q.pid1, 60), 1000);
  q.pid1 = -1;
  EXPECT_TRUE(FileExists(q.c + "/FILES/UPLOADS/QEDIT30.ZIP")) << "the withdrawn call ran";
}

// The spool on a small disk of its own, DOS drive S:, with the service on it.
struct SpoolOnASmallDisk {
  TempDir dir;
  DosMachine m;
  karvelo_test::SmallDisk disk;
  pid_t bridge = -1;
  SpoolOnASmallDisk() : m(dir.path, karvelo_test::CopyDemoBoard(dir.path, "en")), disk(dir.path + "/s") {
    m.mounts = {"S " + disk.path};
    m.Line("SET KARVELO_SPOOL=S:\\");
    m.Line("SET KARVELO_WAIT=20");
  }
  void StartService() {
    bridge = karvelo_test::StartProgram({karvelo_test::BridgeExe(), disk.path}, m.DriveEnv(), m.dir,
                                        m.dir + "/bridge.log");
  }
  ~SpoolOnASmallDisk() {
    if (bridge > 0) {
      kill(bridge, SIGTERM);
      karvelo_test::WaitOrKill(bridge, 10);
    }
  }
};

// No room left for the request: the call says so at once, nothing runs.
TEST(DosSide, ASpoolOnAFullDiskIsSaidAtOnce) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  SpoolOnASmallDisk s;
  if (!s.disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const int call = s.m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
  s.StartService();
  s.disk.Fill();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.m.Run());
  EXPECT_LT(karvelo_test::SecondsSince(start), 15.0) << "waited for KARVELO_WAIT";
  const DosCall result = s.m.Result(call);
  EXPECT_EQ(result.errorlevel, 255);
  EXPECT_NE(result.err.find("S:\\ is full"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("est plein"), std::string::npos) << result.err;
  EXPECT_TRUE(FileExists(s.m.drive_c + "/FILES/UPLOADS/HB2.GIF"));
}

// The spool's disk fills up while karvelo runs: the caller still gets the
// true errorlevel, within KARVELO_WAIT, never "the service stopped".
TEST(DosSide, ASpoolDiskThatFillsDuringTheRunStillGivesTheTrueErrorlevel) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  SpoolOnASmallDisk s;
  if (!s.disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const int call = s.m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
  int lock = open((s.m.drive_c + "/BBS/LISTS/UPLOADS.LST").c_str(), O_RDWR | O_CLOEXEC);
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &whole), 0);
  s.StartService();
  const pid_t dosbox = s.m.Start();
  const auto start = std::chrono::steady_clock::now();
  bool running = false;
  while (!running && karvelo_test::SecondsSince(start) < 20) {
    for (const std::string& name : ListDir(s.disk.path)) {
      if (name.size() == 8 && ReadFile(s.disk.path + "/" + name).rfind("KVB1 ", 0) == 0) running = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(running);
  s.disk.Fill();
  close(lock);
  EXPECT_LT(karvelo_test::WaitOrKill(dosbox, 40), 1000);
  const DosCall result = s.m.Result(call);
  EXPECT_EQ(result.errorlevel, 0) << result.err;
  EXPECT_EQ(result.err.find("stopped"), std::string::npos) << result.err;
  EXPECT_TRUE(FileExists(s.m.drive_c + "/FILES/GRAPHICS/HB2.GIF"));
}

// DOSBox 0.74-3 keeps the directories that it has read: a file that the host
// moved into one stays out of DIR until RESCAN runs on that drive. After an
// answer KARVELO.COM runs RESCAN itself on the drives that the call names
// (its current drive, the configuration's) and that the answer names (those
// the service maps), so that no batch file needs it. E: is the board's
// drive once more, which only the answer names.
TEST(DosSide, AMovedFileIsListedWithoutRescanOnEveryDriveTheCallTouched) {
  if (std::string why = Missing(true); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  DosMachine m(dir.path, karvelo_test::CopyDemoBoard(dir.path, "en"));
  m.mounts = {"E " + m.drive_c};
  for (const char* drive : {"C", "E"}) {
    m.Line(std::string("DIR ") + drive + ":\\FILES\\GRAPHICS > D:\\OUT\\BEFORE" + drive + ".TXT");
  }
  const int move = m.Call(std::string("D:\\KARVELO.COM ") + kCfg + " HB2.GIF 1 3");
  for (const char* drive : {"C", "E"}) {
    m.Line(std::string("DIR ") + drive + ":\\FILES\\GRAPHICS > D:\\OUT\\AFTER" + drive + ".TXT");
  }
  m.Line("CD > D:\\OUT\\CWD.TXT");
  std::vector<std::string> env = m.DriveEnv();
  env.push_back("KARVELO_DRIVE_E=" + m.drive_c);
  const pid_t bridge =
      karvelo_test::StartProgram({karvelo_test::BridgeExe(), m.Spool()}, env, m.dir, m.dir + "/bridge.log");
  const bool ended = m.Run();
  kill(bridge, SIGTERM);
  karvelo_test::WaitOrKill(bridge, 10);
  ASSERT_TRUE(ended);
  const DosCall call = m.Result(move);
  EXPECT_EQ(call.errorlevel, 0) << call.err;
  EXPECT_EQ(call.out.find("cache"), std::string::npos) << "RESCAN's own line: " << call.out;
  EXPECT_TRUE(FileExists(m.drive_c + "/FILES/GRAPHICS/HB2.GIF"));
  for (const char* drive : {"C", "E"}) {
    SCOPED_TRACE(drive);
    const std::string before = ReadFile(m.drive_d + "/OUT/BEFORE" + drive + ".TXT");
    const std::string after = ReadFile(m.drive_d + "/OUT/AFTER" + drive + ".TXT");
    ASSERT_NE(before.find("CATS"), std::string::npos) << before;
    EXPECT_EQ(before.find("HB2"), std::string::npos) << before;
    EXPECT_NE(after.find("HB2"), std::string::npos) << after;
  }
  EXPECT_EQ(ReadFile(m.drive_d + "/OUT/CWD.TXT").rfind("D:\\", 0), 0u) << "the current drive changed";
}

}  // namespace
