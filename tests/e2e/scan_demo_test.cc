// The demo board's mail scan: a copy of examples/board with the shipped
// configuration and templates, scanned in both languages. Keeps the shipped
// message base, user base, templates and configurations in step. With a
// Windows build under test, the demo's batch move and mail scan must leave
// the same files there as this host's build does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/files.h"
#include "support/msgbase_fixture.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::LogEvents;
using karvelo_test::ParseBase;
using karvelo_test::ReadFile;
using karvelo_test::TempDir;

TEST(DemoBoardScan, RequestsAreMovedRefusedAndForwarded) {
  for (const char* language : {"en", "fr"}) {
    TempDir dir;
    const std::string c = karvelo_test::CopyDemoBoard(dir.path, language);
    auto r = karvelo_test::RunProgram({karvelo_test::KarveloExe(), "C:\\KARVELO\\KARVELO.CFG"},
                                      {"KARVELO_DRIVE_C=" + c}, dir.path + "/run");
    EXPECT_EQ(r.status, 0) << language << r.out;
    EXPECT_EQ(r.err, "") << language;

    auto messages = ParseBase(ReadFile(c + "/BBS/MSGS/MAIN.MSG"));
    ASSERT_EQ(messages.size(), 8u) << language;
    const char* const to[] = {"MARY SMITH", "MARY SMITH", "SYSOP", "NEW CALLER"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(messages[4 + i].from, "FILE MOVER") << language << i;
      EXPECT_EQ(messages[4 + i].to, to[i]) << language << i;
    }
    EXPECT_EQ(messages[6].subject, "NEW CALLER");
    EXPECT_NE(messages[5].text.find("MANDEL.GIF 03 06"), std::string::npos) << messages[5].text;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/GAMES/CHESS31.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UTILS/QEDIT30.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UPLOADS/STARMAP.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UPLOADS/LZPACK15.ZIP")) << language;
    EXPECT_EQ(LogEvents(c + "/KARVELO/USER.LOG").size(), 3u) << language;
    EXPECT_FALSE(karvelo_test::FileExists(c + "/KARVELO/ERROR.LOG")) << language;
    EXPECT_FALSE(karvelo_test::FileExists(dir.path + "/run/debug.msg")) << language;
  }
}

// Both streams on one pipe, as `2>&1` into cron mail gives them: each error
// line and its cause come where they were written, between the scan's opening
// line and the line that ends the scan, with no line added.
TEST(DemoBoardScan, OnePipeCarriesBothStreamsInTheirOrder) {
  TempDir dir;
  const std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");
  for (const char* list : {"UPLOADS.LST", "GRAPHICS.LST", "TEXTS.LST"}) {
    ASSERT_EQ(chmod((c + "/BBS/LISTS/" + list).c_str(), 0444), 0);  // read-only: every move fails
  }
  auto r = karvelo_test::RunProgramOnePipe({karvelo_test::KarveloExe(), "C:\\KARVELO\\KARVELO.CFG"},
                                           {"KARVELO_DRIVE_C=" + c}, dir.path + "/run");
  // The requests stay for the next scan, which the status says.
  EXPECT_EQ(r.status, 255) << r.out;
  EXPECT_EQ(r.err, "");
  std::size_t walk = r.out.find("Scanning C:\\BBS\\MSGS\\MAIN.MSG\n");
  ASSERT_NE(walk, std::string::npos) << r.out;
  std::string after = r.out.substr(walk + r.out.substr(walk).find('\n') + 1);
  EXPECT_EQ(after.substr(0, 1), "\xFE") << r.out;
  EXPECT_NE(after.find("Could not open C:\\BBS\\LISTS\\UPLOADS.LST in read mode"), std::string::npos) << r.out;
  // The one empty line is the scan's last one.
  EXPECT_EQ(r.out.find("\n\n"), r.out.size() - 2) << r.out;
}

// The demo of examples/demo.sh on a fresh copy of the board: the batch move
// of HB2.GIF from area 1 to area 3, then the mail scan. Answers the board's
// files with the time stamps of the log lines masked, and both runs' statuses
// and outputs.
std::map<std::string, std::string> RunDemo(const std::string& program, std::string* output) {
  TempDir dir;
  karvelo_test::CopyDemoBoard(dir.path, "en");
  const std::string c = dir.path + "/c";
  const std::vector<std::string> env = {"KARVELO_DRIVE_C=" + c};
  auto move = karvelo_test::RunProgram({program, "C:\\KARVELO\\KARVELO.CFG", "HB2.GIF", "1", "3"}, env, dir.path + "/run");
  auto scan = karvelo_test::RunProgram({program, "C:\\KARVELO\\KARVELO.CFG"}, env, dir.path + "/run");
  // The banner shows each build's own build time: compared is what follows it.
  auto after_banner = [](const std::string& out) { return out.substr(out.find('\n') + 1); };
  *output = std::to_string(move.status) + " " + after_banner(move.out) + move.err + std::to_string(scan.status) + " " +
            after_banner(scan.out) + scan.err;
  return karvelo_test::BoardFiles(c);
}

TEST(DemoBoardOnWindows, BatchMoveAndScanLeaveTheSameFilesAsTheNativeBuild) {
  if (karvelo_test::TestRunner().empty()) {
    GTEST_SKIP() << "compares a Windows build with this one: set KARVELO_TEST_RUNNER and KARVELO_TEST_BIN";
  }
  // The replies carry the minute they were posted in: both runs must fall
  // within one minute, else they run again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t start = std::time(nullptr);
    std::string native_output, windows_output;
    auto native = RunDemo(KARVELO_EXE, &native_output);
    auto windows = RunDemo(karvelo_test::KarveloExe(), &windows_output);
    if (start / 60 != std::time(nullptr) / 60) continue;
    EXPECT_EQ(windows_output, native_output);
    ASSERT_EQ(windows.size(), native.size());
    for (const auto& [path, bytes] : native) {
      ASSERT_TRUE(windows.count(path)) << path;
      EXPECT_EQ(windows[path], bytes) << path;
    }
    for (const char* changed : {"/BBS/LISTS/UPLOADS.LST", "/BBS/LISTS/GRAPHICS.LST", "/BBS/MSGS/MAIN.MSG",
                                "/BBS/MSGS/MAIN.IDX", "/KARVELO/USAGE.LOG", "/KARVELO/USER.LOG"}) {
      EXPECT_TRUE(native.count(changed)) << changed;
    }
    return;
  }
  FAIL() << "no two runs fell within one minute";
}

}  // namespace
