// Tests of the layer over a POSIX host: DOS paths to host paths (drive
// mapping, case search, the hint for an unmapped drive), the advisory sharing
// modes, the mode of created files, region locks between processes, and a
// rename to another file system.
#include "frame/dos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/hint.h"
#include "frame/text.h"
#include "support/files.h"
#include "support/host.h"
#include "support/locks.h"
#include "support/run.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::HostOf;
using karvelo_test::MakeDirs;
using karvelo_test::ReadFile;
using karvelo_test::ScopedEnv;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// Collects what is written to standard error while it lives.
struct StderrCapture {
  StderrCapture() : file(dir.path + "/stderr") {
    std::fflush(stderr);
    saved = dup(2);
    int fd = open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(fd, 2);
    close(fd);
  }
  std::string Stop() {
    if (saved >= 0) {
      std::fflush(stderr);
      dup2(saved, 2);
      close(saved);
      saved = -1;
    }
    return ReadFile(file);
  }
  ~StderrCapture() { Stop(); }
  TempDir dir;
  std::string file;
  int saved = -1;
};



// ---------------------------------------------------------------- paths

class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetDriveHints();
    MakeDirs(c + "/bbs");
    WriteFile(c + "/bbs/Files.lst", "");
    for (const char* name : {"mixed.txt", "Mixed.TXT", "mIxEd.TxT", "MIXED.txt", "MiXeD.tXt"}) {
      WriteFile(c + "/bbs/" + name, "");
    }
  }
  TempDir root;
  std::string c = root.path + "/c";
  ScopedEnv drive_c{"KARVELO_DRIVE_C", c};
};

TEST_F(HostPathTest, MapsDrivesAndFindsNamesWhateverTheirCase) {
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\BBS\\FILES.LST", c + "/bbs/Files.lst"},
      {"c:\\bbs\\files.lst", c + "/bbs/Files.lst"},
      {"C:/BBS/FILES.LST", c + "/bbs/Files.lst"},
      {"C:BBS\\FILES.LST", c + "/bbs/Files.lst"},           // relative to the drive root
      {"C:\\\\BBS\\/FILES.LST\\", c + "/bbs/Files.lst"},   // empty components skipped
      {"C:\\BBS\\mixed.txt", c + "/bbs/mixed.txt"},        // the exact name wins
      {"C:\\BBS\\MIXED.TXT", c + "/bbs/MIXED.txt"},        // else the smallest in byte order
      {"C:\\BBS\\NEW.LST", c + "/bbs/NEW.LST"},            // to be created: as written
      {"C:\\NEWDIR\\FILES.LST", c + "/NEWDIR/FILES.LST"},  // below a missing directory too
      {"C:\\BBS\\..\\BBS\\FILES.LST", c + "/bbs/Files.lst"},      // "." and ".." as DOS takes them
      {"C:\\..\\..\\BBS\\.\\FILES.LST", c + "/bbs/Files.lst"},  // ".." at the root stays there
      {"C:", c},
      {"C:\\", c},
  };
  for (const Case& k : cases) EXPECT_EQ(HostOf(k.dos), k.host) << k.dos;
}

TEST_F(HostPathTest, PathWithoutDriveIsAHostPath) {
  std::string upper = c + "/BBS/FILES.LST";
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(HostOf(upper), c + "/bbs/Files.lst");

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(c.c_str()), 0);
  std::string relative = HostOf("BBS\\FILES.LST");
  std::string missing = HostOf("NEW.TXT");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(relative, "bbs/Files.lst");
  EXPECT_EQ(missing, "NEW.TXT");
}

TEST_F(HostPathTest, UnmappedDriveFailsAndIsReportedOncePerDrive) {
  karvelo_test::UnsetEnv("KARVELO_DRIVE_Q");
  karvelo_test::UnsetEnv("KARVELO_DRIVE_R");
  StderrCapture capture;
  std::string host;
  EXPECT_FALSE(frame::HostPath("Q:\\BBS\\FILES.LST", &host));
  EXPECT_FALSE(frame::HostPath("q:\\OTHER", &host));
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen("Q:\\A", frame::kRead, 0, 0, &file), -1);
  EXPECT_EQ(frame::DosAccess("Q:\\A", frame::kExists), -1);
  EXPECT_EQ(frame::DosDelete("R:\\A"), -1);
  EXPECT_TRUE(frame::HostPath("C:\\BBS", &host));  // a mapped drive says nothing
  EXPECT_EQ(capture.Stop(),
            "karvelo: drive Q: is not mapped; set KARVELO_DRIVE_Q to the directory that holds it\n"
            "karvelo: drive R: is not mapped; set KARVELO_DRIVE_R to the directory that holds it\n");
}

// Links that a host account made inside a mapped drive: one into another
// mapped drive is fine; one out of the drives, or to nothing, is refused.
TEST_F(HostPathTest, LinksAreFollowedBeforeTheConfinement) {
  std::string d = root.path + "/d";
  MakeDirs(d + "/files");
  MakeDirs(root.path + "/host");
  ScopedEnv drive_d{"KARVELO_DRIVE_D", d};
  ASSERT_EQ(symlink((d + "/files").c_str(), (c + "/ond").c_str()), 0);
  ASSERT_EQ(symlink((root.path + "/host").c_str(), (c + "/out").c_str()), 0);
  ASSERT_EQ(symlink((root.path + "/host/none").c_str(), (c + "/bbs/dangling.lst").c_str()), 0);
  ASSERT_EQ(symlink("loop", (c + "/loop").c_str()), 0);
  struct Case {
    const char* dos;
    int result;
  } cases[] = {
      {"C:\\OND\\NEW.ZIP", 0},
      {"C:\\OUT", -1},
      {"C:\\OUT\\NEW\\KEY", -1},            // below a link out, not yet there
      {"C:\\BBS\\DANGLING.LST", -1},        // a write would create its target
      {"C:\\LOOP", -1},
      {"C:\\NEWDIR\\NEW.LST", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(frame::ConfinePath(k.dos), k.result) << k.dos;
}

// The roots' real paths are found once, the path's own links at every use: a
// root named through a link and "..", and a link planted after a first check.
TEST_F(HostPathTest, ConfinementFollowsTheRootsLinksOnceAndThePathsAtEveryUse) {
  MakeDirs(root.path + "/host");
  ASSERT_EQ(symlink(c.c_str(), (root.path + "/clink").c_str()), 0);
  ScopedEnv via_link{"KARVELO_DRIVE_C", root.path + "/clink/../clink"};
  ASSERT_EQ(symlink((root.path + "/clink/bbs").c_str(), (c + "/back").c_str()), 0);
  EXPECT_EQ(frame::ConfinePath("C:\\BBS\\FILES.LST"), 0);
  EXPECT_EQ(frame::ConfinePath("C:\\BACK\\FILES.LST"), 0);  // into its own drive by the root's link
  EXPECT_EQ(frame::ConfinePath("C:\\BBS\\LATE\\KEY"), 0);
  ASSERT_EQ(symlink((root.path + "/host").c_str(), (c + "/bbs/late").c_str()), 0);
  EXPECT_EQ(frame::ConfinePath("C:\\BBS\\LATE\\KEY"), -1);
  frame::g_confine_paths = true;
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen("C:\\BBS\\LATE\\KEY", frame::kWrite, frame::kCreate, 0, &file), -1);
  EXPECT_EQ(frame::DosOpen("C:\\BBS\\FILES.LST", frame::kRead, 0, 0, &file), 0);
  frame::g_confine_paths = false;
  struct stat st;
  EXPECT_NE(lstat((root.path + "/host/KEY").c_str(), &st), 0);
}

// ---------------------------------------------------------------- files and sharing modes

TEST(DosFileTest, CreatedFilesTakeTheUmask) {
  TempDir dir;
  std::string path = dir.path + "/f.dat";
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kCreate | frame::kCreateExclusive, 0, &file), 0);
  EXPECT_EQ(frame::DosClose(file), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(DosShareTest, DenyNoneOpensBesideAnExclusiveHolder) {
  // Sharing modes are advisory here: a deny-none open takes no lock, so an
  // exclusive holder does not keep it out.
  TempDir dir;
  std::string path = dir.path + "/s.lst";
  WriteFile(path, "held data");
  frame::DosFile holder, other;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareExclusive, &holder), 0);
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyNone, &other), 0);
}

// ---------------------------------------------------------------- locks between processes

// A child process that opens the file with mode, locks it whole, reports on
// the pipe, and holds the lock for hold_ms (forever when negative). With a
// share other than the compatibility mode it takes no region lock: it holds
// the file open in that sharing mode, as a node holds a file list.
pid_t HoldLock(const std::string& path, int mode, int hold_ms, int share) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    frame::DosFile file;
    bool held = frame::DosOpen(path.c_str(), mode, 0, share, &file) == 0 &&
                (share != frame::kShareCompat || frame::DosLock(file, 0, 0) == 0);
    char ok = held ? '1' : '0';
    if (write(ready[1], &ok, 1) != 1 || ok != '1') _exit(1);
    if (hold_ms < 0) pause();
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    _exit(0);
  }
  close(ready[1]);
  char ok = '0';
  if (read(ready[0], &ok, 1) != 1 || ok != '1') {
    if (pid > 0) waitpid(pid, nullptr, 0);
    pid = -1;
  }
  close(ready[0]);
  return pid;
}

// The child of HoldLock, killed and reaped when the holder goes, also when a
// failed check ends the test early.
struct LockHolder {
  LockHolder(const std::string& path, int mode, int hold_ms, int share = frame::kShareCompat)
      : pid(HoldLock(path, mode, hold_ms, share)) {}
  ~LockHolder() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  pid_t pid;
};

// ---------------------------------------------------------------- opens that meet a held sharing mode

class DosHeldOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(c + "/BBS");
    WriteFile(c + "/BBS/HELD.LST", "held data");
    frame::CopyText(frame::g_config.Language, "ENGLISH", frame::kSwitchValue);
    frame::SelectLanguage();
  }
  void TearDown() override { frame::MakeFrenchCurrent(); }
  TempDir root;
  std::string c = root.path + "/c";
  std::string path = c + "/BBS/HELD.LST";
  ScopedEnv drive_c{"KARVELO_DRIVE_C", c};
};

TEST_F(DosHeldOpenTest, WaitsForTheHolderAndSaysSoOnceInTheCurrentLanguage) {
  karvelo_test::ScopedHeldRetry wait(10, 100);
  const char* said[] = {"karvelo: C:\\BBS\\HELD.LST is held by another process; waiting up to 1 s\n",
                        "karvelo: C:\\BBS\\HELD.LST est tenu par un autre processus ; attente de 1 s au plus\n"};
  for (const char* expected : said) {
    if (expected == said[1]) frame::MakeFrenchCurrent();
    LockHolder node(path, frame::kRead, 450, frame::kShareExclusive);
    ASSERT_GT(node.pid, 0);
    StderrCapture err;
    auto start = std::chrono::steady_clock::now();
    frame::DosFile file;
    EXPECT_EQ(frame::DosOpen("C:\\BBS\\HELD.LST", frame::kRead, 0, frame::kShareDenyWrite, &file), 0);
    EXPECT_GE(karvelo_test::SecondsSince(start), 0.3);
    EXPECT_EQ(err.Stop(), expected);
    char data[16] = {};
    EXPECT_EQ(frame::DosRead(file, data, sizeof data), 9);
  }
}

TEST_F(DosHeldOpenTest, GivesUpAfterTheRetriesAndNeverCutsTheHeldFile) {
  karvelo_test::ScopedHeldRetry wait(3, 50);
  LockHolder node(path, frame::kRead, -1, frame::kShareDenyWrite);
  ASSERT_GT(node.pid, 0);
  StderrCapture err;
  frame::DosFile file;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kTruncate, frame::kShareExclusive, &file), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_GE(karvelo_test::SecondsSince(start), 0.14);  // three further tries, 50 ms apart
  EXPECT_EQ(err.Stop(), "karvelo: " + path + " is held by another process; waiting up to 1 s\n");
  EXPECT_EQ(ReadFile(path), "held data");
  // A query gives up at once and says nothing; a shared reader is no conflict
  // to deny-write, and deny-none takes no lock at all.
  StderrCapture quiet;
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, frame::kNoWait, frame::kShareExclusive, &file), -1);
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, frame::kShareDenyWrite, &file), 0);
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kReadWrite, 0, frame::kShareDenyNone, &file), 0);
  EXPECT_LT(karvelo_test::SecondsSince(start), 0.04);
  EXPECT_EQ(quiet.Stop(), "");
}

TEST_F(DosHeldOpenTest, ShareHeldTellsWhichOpensWouldWait) {
  struct Case {
    int held;             // sharing mode of the other process's handle, or -1 for none
    bool deny_write;      // a deny-write open would wait
    bool exclusive;       // an exclusive open would wait
  } cases[] = {
      {frame::kShareExclusive, true, true},
      {frame::kShareDenyWrite, false, true},
      {frame::kShareDenyNone, false, false},
      {-1, false, false},
  };
  for (const Case& k : cases) {
    LockHolder node(path, frame::kRead, -1, k.held < 0 ? frame::kShareDenyNone : k.held);
    ASSERT_GT(node.pid, 0);
    EXPECT_EQ(frame::DosShareHeld("C:\\BBS\\HELD.LST", frame::kRead, frame::kShareDenyWrite), k.deny_write) << k.held;
    EXPECT_EQ(frame::DosShareHeld("C:\\BBS\\HELD.LST", frame::kRead, frame::kShareExclusive), k.exclusive) << k.held;
    EXPECT_FALSE(frame::DosShareHeld("C:\\BBS\\HELD.LST", frame::kRead, frame::kShareDenyNone)) << k.held;
  }
  EXPECT_FALSE(frame::DosShareHeld("C:\\BBS\\NONE.LST", frame::kRead, frame::kShareExclusive));
  EXPECT_FALSE(FileExists(c + "/BBS/NONE.LST"));
}

// ---------------------------------------------------------------- region locks

// A whole-file lock of this process against the holder's, as the case gives them.
void ExpectWholeLock(const karvelo_test::WholeLockCase& k) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  WriteFile(path, k.bytes);
  LockHolder child(path, k.holder_mode, k.hold_ms);
  ASSERT_GT(child.pid, 0);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, k.lock_mode, k.wait);
  EXPECT_EQ(lock.result, k.result);
  EXPECT_GE(lock.seconds, k.min_seconds);
  EXPECT_LT(lock.seconds, k.max_seconds);
}

TEST(DosLockTest, ConflictingLockIsRetriedUntilReleased) { ExpectWholeLock(karvelo_test::kLockRetriedUntilReleased); }

TEST(DosLockTest, ReadLocksOfReadingHandlesDoNotConflict) { ExpectWholeLock(karvelo_test::kReadLocksShared); }

TEST(DosLockTest, LockNeverReleasedIsGivenUpAfterTenRetries) { ExpectWholeLock(karvelo_test::kLockNeverReleased); }

TEST(DosLockTest, WaitingLockWaitsForTheHolder) { ExpectWholeLock(karvelo_test::kWaitingLockWaits); }

// ---------------------------------------------------------------- rename

TEST(DosRenameTest, RenameToAnotherFileSystemIsReportedAsAnotherDrive) {
  TempDir here;
  struct stat a, b;
  if (stat(here.path.c_str(), &a) != 0 || stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev ||
      access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  std::string from = here.path + "/f.zip";
  std::string to = "/dev/shm/karvelo-dos-test-" + std::to_string(getpid());
  WriteFile(from, "F");
  EXPECT_EQ(frame::DosRename(from.c_str(), to.c_str()), frame::kRenameOtherDrive);
  EXPECT_EQ(frame::DosReplace(from.c_str(), to.c_str()), frame::kRenameOtherDrive);
  EXPECT_EQ(ReadFile(from), "F");
  EXPECT_FALSE(FileExists(to));
}

// A rename refused for want of write permission names the directory that
// refuses it: the sysop is sent to the right one.
TEST(DosRenameTest, ARefusedRenameNamesTheDirectoryThatRefusesIt) {
  struct Case {
    const char* locked;  // the directory made read-only
    const char* named;   // the path that the recorded failure names
  } cases[] = {{"/in", "/in/f.zip"}, {"/out", "/out/f.zip"}};
  for (const Case& c : cases) {
    TempDir here;
    MakeDirs(here.path + "/in");
    MakeDirs(here.path + "/out");
    WriteFile(here.path + "/in/f.zip", "F");
    std::string from = here.path + "/in/f.zip";
    std::string to = here.path + "/out/f.zip";
    karvelo_test::ScopedUnprivilegedHere as_nobody(here.path);  // directory permissions do not bind root
    chmod((here.path + c.locked).c_str(), 0555);
    EXPECT_EQ(frame::DosRename(from.c_str(), to.c_str()), -1) << c.locked;
    EXPECT_EQ(frame::g_host_failure.kind, frame::kFailDenied) << c.locked;
    EXPECT_EQ(frame::g_host_failure.host_path, here.path + c.named) << c.locked;
    chmod((here.path + c.locked).c_str(), 0755);
  }
}

}  // namespace
