// A file list that another process holds open exclusively, as a node does
// while it reads it: held for a moment, a batch move and a mail scan wait for
// it and the move is made; held beyond the retries, the run ends as a failed
// open always did, and karvelo-check and the move preview said so before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/board.h"
#include "support/host.h"
#include "support/locks.h"
#include "support/msgbase_fixture.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::Board;
using karvelo_test::Entry;
using karvelo_test::RunResult;

constexpr char kOrigin[] = "C:\\BBS\\UP.LST";
constexpr char kTarget[] = "C:\\BBS\\GFX.LST";
constexpr char kWaitLine[] = "karvelo: C:\\BBS\\UP.LST is held by another process; waiting up to 10 s\n";

std::string SkipReason() {
  // wine keeps its own table of sharing modes: a native holder's lock is not in it.
  if (!karvelo_test::TestRunner().empty()) return "a native process's flock does not reach wine's sharing checks";
  return "";
}

// Two areas; HB2.GIF waits in area 1 and JOHN DOE asks in the base to move it to area 2.
struct HeldBoard : Board {
  HeldBoard() {
    AddArea(kOrigin, "C:\\FILES\\UP\\", "Uploads");
    AddArea(kTarget, "C:\\FILES\\GFX\\", "Graphics");
    Write(kOrigin, origin_list);
    Write(kTarget, target_list);
    Write("C:\\FILES\\UP\\HB2.GIF", "picture");
    Write("C:\\FILES\\GFX\\CATS.GIF", "cats");
    for (const char* key : {"UserFileNameError", "UserAreaError", "UserOtherAreaError", "UserAreaOriForbid",
                            "UserAreaTarForbid", "UserNeedForward"})
      Write(Get(key), "%FILE_TO_MOVE%\r\n");
    Write("C:\\BBS\\USERS.DAT", karvelo_test::UserRecord("JOHN DOE", 60) + karvelo_test::UserRecord("VALIDATOR", 100));
    karvelo_test::FixtureMessage request;
    request.body = "HB2.GIF 1 2";
    karvelo_test::FixtureBase base = karvelo_test::BuildBase({request});
    Write("C:\\BBS\\MAIN.MSG", base.base);
    Write("C:\\BBS\\MAIN.IDX", base.index);
    WriteConfig();
  }
  RunResult Move() const { return Run({"HB2.GIF", "1", "2"}); }
  RunResult Scan() const { return Run({}); }
  RunResult Check(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {karvelo_test::KarveloCheckExe(), "C:\\KARVELO.CFG"};
    argv.insert(argv.end(), args.begin(), args.end());
    return karvelo_test::RunProgram(argv, Env(), work);
  }
  bool Moved() const {
    return Read(kOrigin) == "== Uploads ==\r\n" && Read(kTarget) == "== Graphics ==\r\n" + cats + hb2 &&
           Read("C:\\FILES\\GFX\\HB2.GIF") == "picture" && !Exists("C:\\FILES\\UP\\HB2.GIF");
  }
  bool Unchanged() const {
    return Read(kOrigin) == origin_list && Read(kTarget) == target_list && Exists("C:\\FILES\\UP\\HB2.GIF");
  }
  // The request's message, the only message (no reply posted): retired, or
  // active for the next scan.
  bool Retired() const { return OnlyMessageFlag() == 226; }
  bool LeftActive() const { return OnlyMessageFlag() == 225; }
  int OnlyMessageFlag() const {
    auto messages = karvelo_test::ParseBase(Read("C:\\BBS\\MAIN.MSG"));
    return messages.size() == 1 ? static_cast<unsigned char>(messages[0].header[120]) : -1;
  }
  std::string hb2 = Entry("HB2.GIF", {"A picture"});
  std::string cats = Entry("CATS.GIF", {"Cats"});
  std::string origin_list = "== Uploads ==\r\n" + hb2;
  std::string target_list = "== Graphics ==\r\n" + cats;
};

enum class Mode { kBatch, kScan };

TEST(HeldList, AMomentaryHolderIsWaitedForAndTheMoveIsMade) {
  if (auto why = SkipReason(); !why.empty()) GTEST_SKIP() << why;
  for (Mode mode : {Mode::kBatch, Mode::kScan}) {
    const char* label = mode == Mode::kBatch ? "batch" : "scan";
    HeldBoard board;
    karvelo_test::FileHolder node(board.Host(kOrigin), true, 3000);
    ASSERT_GT(node.pid, 0);
    auto start = std::chrono::steady_clock::now();
    RunResult r;
    std::thread run([&] { r = mode == Mode::kBatch ? board.Move() : board.Scan(); });
    // Half-way through the hold nothing has moved and the request still waits.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1500));
    EXPECT_TRUE(board.Unchanged()) << label;
    EXPECT_FALSE(board.Retired()) << label;
    run.join();
    EXPECT_GE(karvelo_test::SecondsSince(start), 2.5) << label;
    EXPECT_EQ(r.status, 0) << label << ": " << r.err;
    EXPECT_TRUE(board.Moved()) << label;
    EXPECT_EQ(board.Retired(), mode == Mode::kScan) << label;
    EXPECT_EQ(r.err, kWaitLine) << label;
    EXPECT_EQ(board.Read("C:\\KARVELO\\ERROR.LOG"), "") << label;
  }
}

TEST(HeldList, AHolderThatStaysIsForetoldAndEndsTheRunAsAFailedOpen) {
  if (auto why = SkipReason(); !why.empty()) GTEST_SKIP() << why;
  HeldBoard batch, scan;
  karvelo_test::FileHolder batch_node(batch.Host(kOrigin), true, -1);
  karvelo_test::FileHolder scan_node(scan.Host(kOrigin), true, -1);
  ASSERT_GT(batch_node.pid, 0);
  ASSERT_GT(scan_node.pid, 0);

  // The checks ask and wait for nobody.
  auto start = std::chrono::steady_clock::now();
  RunResult preview = batch.Check({"HB2.GIF", "1", "2"});
  EXPECT_EQ(preview.status, 0) << preview.out;
  std::string said = "C:\\BBS\\UP.LST is held by another process now: karvelo would wait up to 10 s for it, then fail if it is still held.\n";
  EXPECT_NE(preview.out.find(said), std::string::npos) << preview.out;
  EXPECT_NE(preview.out.find("   What to do: let the node or program that holds C:\\BBS\\UP.LST close it"), std::string::npos)
      << preview.out;
  EXPECT_NE(preview.out.find("karvelo would end with status 0 if C:\\BBS\\UP.LST is let go within 10 s; if it is "
                             "still held then, karvelo would wait 10 s and end with status 255.\n"),
            std::string::npos)
      << preview.out;
  RunResult check = batch.Check({});
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find("another process holds this file open in a sharing mode that keeps karvelo out now"),
            std::string::npos)
      << check.out;
  EXPECT_LT(karvelo_test::SecondsSince(start), 3.0);

  // The two runs wait side by side, each on its own board.
  RunResult moved, scanned;
  start = std::chrono::steady_clock::now();
  std::thread batch_run([&] { moved = batch.Move(); });
  std::thread scan_run([&] { scanned = scan.Scan(); });
  batch_run.join();
  scan_run.join();
  EXPECT_GE(karvelo_test::SecondsSince(start), 9.5);
  std::string failed = "Could not open C:\\BBS\\UP.LST in read mode";
  EXPECT_EQ(moved.status, 255);
  EXPECT_TRUE(batch.Unchanged());
  EXPECT_EQ(moved.err.rfind(kWaitLine, 0), 0u) << moved.err;
  EXPECT_EQ(karvelo_test::LogEvents(batch.Host("C:\\KARVELO\\ERROR.LOG")), std::vector<std::string>{failed});
  // The scan ends its walk; the request stays for the next scan, which the
  // status and the error log say.
  EXPECT_EQ(scanned.status, 255);
  EXPECT_TRUE(scan.Unchanged());
  EXPECT_TRUE(scan.LeftActive());
  EXPECT_EQ(scanned.err.rfind(kWaitLine, 0), 0u) << scanned.err;
  EXPECT_EQ(karvelo_test::LogEvents(scan.Host("C:\\KARVELO\\ERROR.LOG")),
            (std::vector<std::string>{failed, "Request of message 1 from JOHN DOE deferred at line 1: fix the cause"
                                              " above, the next scan takes it up there"}));
}

}  // namespace
