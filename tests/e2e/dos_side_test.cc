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
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture.h"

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

// The board's files, the time stamps of the log lines masked.
std::map<std::string, std::string> BoardFiles(const std::string& drive_c) {
  auto files = karvelo_test::TreeSnapshot(drive_c);
  for (auto& [path, bytes] : files) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".LOG") == 0) bytes = karvelo_test::MaskStamps(bytes);
  }
  return files;
}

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

    for (size_t i = 0; i < arg_lines.size(); ++i) {
      const DosCall call = m.Result(static_cast<int>(i) + 1);
      EXPECT_EQ(call.errorlevel, runs[i].status) << arg_lines[i];
      EXPECT_EQ(call.out, karvelo_test::DosLineEnds(runs[i].out)) << arg_lines[i];
      EXPECT_EQ(call.err, karvelo_test::DosLineEnds(runs[i].err)) << arg_lines[i];
    }
    auto dos_files = BoardFiles(m.drive_c);
    auto native_files = BoardFiles(native_c);
    EXPECT_EQ(dos_files.size(), native_files.size());
    for (const auto& [path, bytes] : native_files) {
      ASSERT_TRUE(dos_files.count(path)) << path;
      EXPECT_EQ(dos_files[path], bytes) << path;
    }
    EXPECT_EQ(ListDir(m.Spool()), std::vector<std::string>{}) << "left in the spool";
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
  EXPECT_EQ(ListDir(m.Spool()), std::vector<std::string>{});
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
      {"no spool", {"SET KARVELO_SPOOL=D:\\NOSPOOL"}, {"D:\\NOSPOOL\\", "erreur DOS 3", "DOS error 3"}},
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
  EXPECT_EQ(ListDir(m.Spool()), std::vector<std::string>{});
  if (!karvelo_test::BridgeExe().empty()) {
    auto r = karvelo_test::RunProgram({karvelo_test::BridgeExe(), "--once", m.Spool()}, m.DriveEnv(), dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(karvelo_test::TreeSnapshot(c), before);
}

}  // namespace
