// Tests of the layer over a Windows host: DOS paths to Windows paths (mapped
// and real drives, names kept as written and found whatever their case),
// the sharing modes as share flags, and sharing modes and region locks
// between two processes (the test re-runs itself as the holder).
#include "frame/dos.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/host.h"
#include "support/locks.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::HostOf;
using karvelo_test::ListDir;
using karvelo_test::MakeDirs;
using karvelo_test::ReadFile;
using karvelo_test::ScopedEnv;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;



// ---------------------------------------------------------------- paths

TEST(WindowsPathTest, MappedAndRealDrives) {
  ScopedEnv drive_c("KARVELO_DRIVE_C", "Z:\\board\\c");
  ScopedEnv drive_d("KARVELO_DRIVE_D", "Z:\\");
  karvelo_test::UnsetEnv("KARVELO_DRIVE_Q");
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\BBS\\FILES.LST", "Z:\\BOARD\\C\\BBS\\FILES.LST"},
      {"c:/bbs/files.lst", "Z:\\BOARD\\C\\BBS\\FILES.LST"},
      {"C:BBS\\FILES.LST", "Z:\\BOARD\\C\\BBS\\FILES.LST"},  // relative to the drive root
      {"C:\\\\BBS\\", "Z:\\BOARD\\C\\BBS\\"},
      {"C:", "Z:\\BOARD\\C"},
      {"D:\\X.ZIP", "Z:\\X.ZIP"},                              // a root with its backslash
      {"D:", "Z:\\"},
      {"Q:\\BBS\\FILES.LST", "Q:\\BBS\\FILES.LST"},            // no variable: the real drive
      {"\\\\?\\C:\\TOOLS/KARVELO.EXE", "\\\\?\\C:\\TOOLS\\KARVELO.EXE"},  // no drive: as given
      {"C:\\\x82T\x82.LST", "Z:\\BOARD\\C\\\xC3\xA9T\xC3\xA9.LST"},       // code page 437 letters
  };
  testing::internal::CaptureStderr();
  for (const Case& k : cases) EXPECT_EQ(HostOf(k.dos), k.host) << k.dos;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a real drive needs no hint
}

TEST(WindowsPathTest, NamesKeepTheirCaseAndAreFoundWhateverTheirCase) {
  TempDir dir;
  ScopedEnv drive("KARVELO_DRIVE_C", dir.path);
  MakeDirs(dir.path + "/bbs");
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen("C:\\BBS\\New.lst", frame::kWrite, frame::kCreate, frame::kShareDenyNone, &file), 0);
  EXPECT_EQ(frame::DosWrite(file, "x", 1), 1);
  EXPECT_EQ(frame::DosClose(file), 0);
  EXPECT_EQ(ListDir(dir.path + "/bbs"), std::vector<std::string>{"New.lst"});
  EXPECT_EQ(frame::DosAccess("C:\\BBS\\NEW.LST", frame::kMayReadWrite), 0);
  WriteFile(dir.path + "/bbs/A.ZIP", "a");
  EXPECT_EQ(frame::DosRename("c:\\bbs\\a.zip", "C:\\BBS\\NEW.LST"), -1);  // never over another spelling
  EXPECT_EQ(ReadFile(dir.path + "/bbs/New.lst"), "x");
  EXPECT_EQ(HostOf("C:\\BBS\\NEW.LST"), HostOf("c:\\bbs\\new.lst"));  // one file, one answer
}

TEST(WindowsPathTest, OneVolumeIsOneFileSystem) {
  TempDir dir;
  ScopedEnv drive_c("KARVELO_DRIVE_C", dir.path + "/c");
  ScopedEnv drive_d("KARVELO_DRIVE_D", dir.path + "/d");
  MakeDirs(dir.path + "/c/BBS");
  MakeDirs(dir.path + "/d");
  EXPECT_TRUE(frame::DosSameFileSystem("C:\\BBS\\A.LST", "D:\\B.ZIP"));  // two drives, one volume
  EXPECT_FALSE(frame::DosSameFileSystem("C:\\NONE\\A.LST", "D:\\B.ZIP"));  // a directory that is not there
}

// ---------------------------------------------------------------- sharing modes in one process

TEST(WindowsShareTest, ShareFlagsDecideWhoElseOpens) {
  TempDir dir;
  std::string path = dir.path + "/s.lst";
  WriteFile(path, "data");
  struct Case {
    int held_mode, held_share, mode, share, opens;
  } cases[] = {
      {frame::kRead, frame::kShareExclusive, frame::kRead, frame::kShareDenyNone, -1},
      {frame::kRead, frame::kShareDenyWrite, frame::kRead, frame::kShareDenyNone, 0},
      {frame::kRead, frame::kShareDenyWrite, frame::kReadWrite, frame::kShareDenyNone, -1},
      {frame::kRead, frame::kShareDenyWrite, frame::kAppend, frame::kShareDenyNone, -1},
      {frame::kReadWrite, frame::kShareDenyNone, frame::kRead, frame::kShareDenyWrite, -1},
      {frame::kReadWrite, frame::kShareDenyNone, frame::kReadWrite, frame::kShareDenyNone, 0},
      {frame::kReadWrite, frame::kShareCompat, frame::kReadWrite, frame::kShareCompat, 0},
      {frame::kReadWrite, frame::kShareCompat, frame::kRead, frame::kShareExclusive, -1},
  };
  karvelo_test::ScopedHeldRetry at_once(0, 0);  // the wait for a holder is tested on its own
  for (const Case& k : cases) {
    frame::DosFile held, other;
    ASSERT_EQ(frame::DosOpen(path.c_str(), k.held_mode, 0, k.held_share, &held), 0);
    EXPECT_EQ(frame::DosOpen(path.c_str(), k.mode, 0, k.share, &other), k.opens)
        << k.held_mode << " " << k.held_share << " " << k.mode << " " << k.share;
  }
  // Only a deny-none holder lets the file be renamed or deleted under it.
  frame::DosFile held;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareCompat, &held), 0);
  EXPECT_EQ(frame::DosDelete(path.c_str()), -1);
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyNone, &held), 0);
  EXPECT_EQ(frame::DosRename(path.c_str(), (dir.path + "/t.lst").c_str()), 0);
}

// A file is proved movable exactly when no handle keeps its rename out.
TEST(WindowsShareTest, AFileIsMovableUnlessAHandleDeniesItsDeletion) {
  TempDir dir;
  std::string path = dir.path + "/m.lst";
  WriteFile(path, "data");
  karvelo_test::ScopedHeldRetry at_once(0, 0);
  EXPECT_EQ(frame::DosProveMovable(path.c_str()), 0);
  {
    frame::DosFile held;
    ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareCompat, &held), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame::DosProveMovable(path.c_str()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(frame::DosRename(path.c_str(), (dir.path + "/n.lst").c_str()), -1);
  }
  frame::DosFile reader;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyNone, &reader), 0);
  EXPECT_EQ(frame::DosProveMovable(path.c_str()), 0);
}

// ---------------------------------------------------------------- two processes

// The holder: with KARVELO_TEST_HOLD set to "what mode ms path", opens the
// file (what: "lock" takes a region lock over it, "share" opens it
// exclusively), creates path.ready and holds on for ms milliseconds (for ever
// when negative).
TEST(WindowsHolder, Hold) {
  const char* setting = std::getenv("KARVELO_TEST_HOLD");
  if (setting == nullptr) GTEST_SKIP() << "the other process of WindowsTwoProcessTest";
  char what[8] = {};
  int mode = 0;
  int hold_ms = 0;
  int used = 0;
  ASSERT_EQ(std::sscanf(setting, "%7s %d %d %n", what, &mode, &hold_ms, &used), 3);
  std::string path = setting + used;
  bool lock = std::string(what) == "lock";
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen(path.c_str(), mode, 0, lock ? frame::kShareDenyNone : frame::kShareExclusive, &file), 0);
  if (lock) {
    ASSERT_EQ(frame::DosLock(file, 0, 0), 0);
  }
  WriteFile(path + ".ready", "");
  Sleep(hold_ms < 0 ? INFINITE : static_cast<DWORD>(hold_ms));
}

// Runs this test program as the holder; ends it when it goes, also when a
// failed check ends the test early.
struct Holder {
  Holder(const char* what, int mode, int hold_ms, const std::string& path) {
    std::string setting = std::string(what) + " " + std::to_string(mode) + " " + std::to_string(hold_ms) + " " + path;
    ScopedEnv hold("KARVELO_TEST_HOLD", setting);
    std::string command = "\"" + karvelo_test::SelfExe() + "\" --gtest_filter=WindowsHolder.Hold";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      return;
    }
    CloseHandle(process.hThread);
    for (int waited = 0; waited < 20000 && !FileExists(path + ".ready"); waited += 20) Sleep(20);
    ready = FileExists(path + ".ready");
  }
  ~Holder() {
    if (process.hProcess == nullptr) return;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  PROCESS_INFORMATION process = {};
  bool ready = false;
};

class WindowsTwoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(path, "0123456789"); }
  TempDir dir;
  std::string path = dir.path + "/l.lst";
};

TEST_F(WindowsTwoProcessTest, ExclusiveOpenKeepsTheOtherProcessOut) {
  {
    Holder holder("share", frame::kRead, -1, path);
    ASSERT_TRUE(holder.ready);
    karvelo_test::ScopedHeldRetry short_wait(2, 100);
    EXPECT_TRUE(frame::DosShareHeld(path.c_str(), frame::kRead, frame::kShareDenyNone));
    frame::DosFile file;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyNone, &file), -1);
    EXPECT_GE(karvelo_test::SecondsSince(start), 0.15);  // two further tries, 100 ms apart
    EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kTruncate | frame::kNoWait, frame::kShareCompat, &file),
              -1);
  }
  EXPECT_FALSE(frame::DosShareHeld(path.c_str(), frame::kRead, frame::kShareDenyNone));
  EXPECT_EQ(ReadFile(path), "0123456789");
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareExclusive, &file), 0);
}

TEST_F(WindowsTwoProcessTest, OpenWaitsForTheHolderOfAnExclusiveOpen) {
  Holder holder("share", frame::kRead, 1500, path);
  ASSERT_TRUE(holder.ready);
  auto start = std::chrono::steady_clock::now();
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyWrite, &file), 0);
  EXPECT_GE(karvelo_test::SecondsSince(start), 0.5);
  EXPECT_LT(karvelo_test::SecondsSince(start), 5.0);
}

// A whole-file lock of this process against the holder's, as the case gives them.
void ExpectWholeLock(const std::string& path, const karvelo_test::WholeLockCase& k) {
  WriteFile(path, k.bytes);
  Holder holder("lock", k.holder_mode, k.hold_ms, path);
  ASSERT_TRUE(holder.ready);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, k.lock_mode, k.wait);
  EXPECT_EQ(lock.result, k.result);
  EXPECT_GE(lock.seconds, k.min_seconds);
  EXPECT_LT(lock.seconds, k.max_seconds);
}

TEST_F(WindowsTwoProcessTest, ConflictingLockIsRetriedUntilReleased) {
  ExpectWholeLock(path, karvelo_test::kLockRetriedUntilReleased);
}

TEST_F(WindowsTwoProcessTest, ReadLocksOfReadingHandlesDoNotConflict) {
  ExpectWholeLock(path, karvelo_test::kReadLocksShared);
}

TEST_F(WindowsTwoProcessTest, LockNeverReleasedIsGivenUpAfterTenRetries) {
  ExpectWholeLock(path, karvelo_test::kLockNeverReleased);
}

TEST_F(WindowsTwoProcessTest, WaitingLockWaitsForTheHolder) { ExpectWholeLock(path, karvelo_test::kWaitingLockWaits); }

}  // namespace
