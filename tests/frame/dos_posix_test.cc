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
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/fixture.h"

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
      {"C:\\BBS\\..\\BBS\\FILES.LST", c + "/bbs/../bbs/Files.lst"},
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
// the pipe, and holds the lock for hold_ms (forever when negative).
pid_t HoldLock(const std::string& path, int mode, int hold_ms) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    frame::DosFile file;
    char ok = frame::DosOpen(path.c_str(), mode, 0, 0, &file) == 0 && frame::DosLock(file, 0, 0) == 0 ? '1' : '0';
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
  LockHolder(const std::string& path, int mode, int hold_ms) : pid(HoldLock(path, mode, hold_ms)) {}
  ~LockHolder() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  pid_t pid;
};

TEST(DosLockTest, ConflictingLockIsRetriedUntilReleased) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  WriteFile(path, "0123456789");
  LockHolder child(path, frame::kReadWrite, 1500);
  ASSERT_GT(child.pid, 0);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, frame::kRead);
  EXPECT_EQ(lock.result, 0);
  EXPECT_GE(lock.seconds, 1.0);
  EXPECT_LT(lock.seconds, 5.0);
}

TEST(DosLockTest, ReadLocksOfReadingHandlesDoNotConflict) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  WriteFile(path, "0123456789");
  LockHolder child(path, frame::kRead, -1);
  ASSERT_GT(child.pid, 0);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, frame::kRead);
  EXPECT_EQ(lock.result, 0);
  EXPECT_LT(lock.seconds, 0.5);
}

TEST(DosLockTest, LockNeverReleasedIsGivenUpAfterTenRetries) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  WriteFile(path, "0123456789");
  LockHolder child(path, frame::kReadWrite, -1);
  ASSERT_GT(child.pid, 0);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, frame::kReadWrite);
  EXPECT_EQ(lock.result, -1);
  EXPECT_GE(lock.seconds, 9.5);
  EXPECT_LT(lock.seconds, 13.0);
}

TEST(DosLockTest, WaitingLockWaitsForTheHolder) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  WriteFile(path, "");
  LockHolder child(path, frame::kWrite, 700);
  ASSERT_GT(child.pid, 0);
  karvelo_test::TimedLock lock = karvelo_test::LockWhole(path, frame::kReadWrite, true);
  EXPECT_EQ(lock.result, 0);
  EXPECT_GE(lock.seconds, 0.5);
}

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

}  // namespace
