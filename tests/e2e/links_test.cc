// End-to-end tests of links and owners (POSIX host, native runs): a file to
// move, copy or replace that is a symbolic link is refused with its cause; a
// copy keeps its source's mode; run as root, a replaced list keeps its owner,
// group and mode, and a new file gets its directory's owner and group.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/board.h"
#include "support/files.h"
#include "support/run.h"

namespace {

using karvelo_test::Board;
using karvelo_test::Entry;
using karvelo_test::RunResult;
using karvelo_test::WriteFile;

constexpr char kLinkCause[] = "is a symbolic link";
constexpr char kHostText[] = "a private file of the board\r\n";

// Area 1 on C:, area 2 on C: (a move by rename), area 3 on D: (by copy).
struct LinkBoard : Board {
  LinkBoard() {
    AddArea("C:\\BBS\\UP.LST", "C:\\FILES\\UP\\", "Uploads");
    AddArea("C:\\BBS\\GFX.LST", "C:\\FILES\\GFX\\", "Graphics");
    AddArea("D:\\LISTS\\GAMES.LST", "D:\\GAMES\\", "Games");
    Write("C:\\BBS\\UP.LST", "== Uploads ==\r\n" + Entry("HB2.GIF", {"A picture"}));
    Write("C:\\BBS\\GFX.LST", "== Graphics ==\r\n");
    Write("D:\\LISTS\\GAMES.LST", "== Games ==\r\n");
    Write("C:\\PRIVATE\\KEY.TXT", kHostText);
  }
  std::string Skip() const { return karvelo_test::NativeOnly("host links and owners"); }
};

mode_t ModeOf(const std::string& host) {
  struct stat st {};
  stat(host.c_str(), &st);
  return st.st_mode & 07777;
}

// An upload or a list that a host account made a link, here to a private
// file of the drive (a link out of the drives is refused as leaving them):
// nothing is moved through it, on one drive or across two, and the cause says
// why.
TEST(Links, AFileOrListThatIsALinkIsRefusedWithItsCause) {
  struct Case {
    const char* what;
    const char* link;   // the board file made a link to the private file
    const char* target; // area
  } cases[] = {
      {"an upload moved by rename", "C:\\FILES\\UP\\HB2.GIF", "2"},
      {"an upload moved by copy", "C:\\FILES\\UP\\HB2.GIF", "3"},
      {"a target list", "C:\\BBS\\GFX.LST", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkBoard board;
    if (!board.Skip().empty()) GTEST_SKIP() << board.Skip();
    std::string link = board.Host(c.link);
    unlink(link.c_str());
    ASSERT_EQ(symlink(board.Host("C:\\PRIVATE\\KEY.TXT").c_str(), link.c_str()), 0);
    if (std::string(c.link).find("FILES") == std::string::npos) board.Write("C:\\FILES\\UP\\HB2.GIF", "GIF89a");
    RunResult r = board.Run({"HB2.GIF", "1", c.target});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find(kLinkCause), std::string::npos) << r.err;
    struct stat st {};
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(board.Read("C:\\PRIVATE\\KEY.TXT"), kHostText);
    EXPECT_FALSE(board.Exists("C:\\FILES\\GFX\\HB2.GIF"));
    EXPECT_FALSE(board.Exists("D:\\GAMES\\HB2.GIF"));
  }
}

// A move across drives is a copy: the file keeps its mode, as a rename keeps it.
TEST(Owners, ACopyKeepsItsSourcesMode) {
  LinkBoard board;
  if (!board.Skip().empty()) GTEST_SKIP() << board.Skip();
  board.Write("C:\\FILES\\UP\\HB2.GIF", "GIF89a");
  ASSERT_EQ(chmod(board.Host("C:\\FILES\\UP\\HB2.GIF").c_str(), 0640), 0);
  RunResult r = board.Run({"HB2.GIF", "1", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ModeOf(board.Host("D:\\GAMES\\HB2.GIF")), 0640u);
}

// Root's run keeps the board's files the board's: the replaced lists keep
// their owner, group and mode, and a log that the run creates belongs to its
// directory's owner and group.
TEST(Owners, RunAsRootTheBoardsFilesStayTheBoardUsers) {
  LinkBoard board;
  if (!board.Skip().empty()) GTEST_SKIP() << board.Skip();
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kBoardUser = 4321;
  constexpr gid_t kBoardGroup = 4322;
  board.Write("C:\\FILES\\UP\\HB2.GIF", "GIF89a");
  for (const char* list : {"C:\\BBS\\UP.LST", "C:\\BBS\\GFX.LST"}) {
    ASSERT_EQ(chown(board.Host(list).c_str(), kBoardUser, kBoardGroup), 0);
    ASSERT_EQ(chmod(board.Host(list).c_str(), 0664), 0);
  }
  ASSERT_EQ(chown(board.Host("C:\\KARVELO").c_str(), kBoardUser, kBoardGroup), 0);
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : {"C:\\BBS\\UP.LST", "C:\\BBS\\GFX.LST", "C:\\KARVELO\\USAGE.LOG"}) {
    SCOPED_TRACE(file);
    struct stat st {};
    ASSERT_EQ(stat(board.Host(file).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kBoardUser);
    EXPECT_EQ(st.st_gid, kBoardGroup);
  }
  EXPECT_EQ(ModeOf(board.Host("C:\\BBS\\UP.LST")), 0664u);
  EXPECT_EQ(ModeOf(board.Host("C:\\BBS\\GFX.LST")), 0664u);
}

}  // namespace
