// End-to-end tests of the paths that the board's files name: the board's DOS
// side can write every file of the mapped drives, so a path read from one of
// them (the configuration on the board, an area-list record, a template
// path) reaches nothing of the host outside the mapped drives, whether it
// climbs with "..", has no drive letter or follows a link. A configuration
// outside the drives, named on the host's command line, may still name host
// paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/board.h"
#include "support/files.h"
#include "support/msgbase_fixture.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::AreaRecord;
using karvelo_test::Board;
using karvelo_test::BuildBase;
using karvelo_test::Entry;
using karvelo_test::FileExists;
using karvelo_test::FixtureMessage;
using karvelo_test::LogEvents;
using karvelo_test::MakeDirs;
using karvelo_test::ParseBase;
using karvelo_test::ReadFile;
using karvelo_test::RunResult;
using karvelo_test::WriteFile;

constexpr char kLeaves[] = "leaves the mapped drives";
constexpr char kHostText[] = "host file, not the board's\r\n";

// A board with an upload area and a target area on C:, and host files beside
// the drive: <root>/OUTSIDE.TXT, <root>/SECRET.KEY and the directory
// <root>/HOSTDIR holding SECRET.KEY.
struct ConfinedBoard : Board {
  ConfinedBoard() {
    AddArea("C:\\BBS\\UP.LST", "C:\\FILES\\UP\\", "Uploads");
    Write("C:\\BBS\\UP.LST", "== Uploads ==\r\n" + Entry("HB2.GIF", {"A picture"}));
    Write("C:\\FILES\\UP\\HB2.GIF", "GIF89a");
    WriteFile(root.path + "/OUTSIDE.TXT", kHostText);
    WriteFile(root.path + "/SECRET.KEY", kHostText);
    MakeDirs(root.path + "/HOSTDIR");
    WriteFile(root.path + "/HOSTDIR/SECRET.KEY", kHostText);
  }
  // Appends an area record as written, with no directory made for it.
  int AddRecord(const std::string& list, const std::string& dir) {
    Write("C:\\BBS\\AREAS.DAT", Read("C:\\BBS\\AREAS.DAT") + AreaRecord(list, dir, "Planted"));
    return ++areas;
  }
  bool HostFilesIntact() const {
    return ReadFile(root.path + "/OUTSIDE.TXT") == kHostText && ReadFile(root.path + "/SECRET.KEY") == kHostText &&
           ReadFile(root.path + "/HOSTDIR/SECRET.KEY") == kHostText;
  }
};

// Area-list records planted by the DOS side: the list of a target area, the
// directory of an origin area.
TEST(ConfinedPaths, AreaRecordsThatLeadOutOfTheDrivesAreRefused) {
  struct Case {
    const char* what;
    const char* list;
    const char* dir;
    bool from_planted;  // the move leaves the planted area (else enters it)
    bool says_leaves;   // the cause line says that the path leaves the drives
    bool native_only;   // a host link, which only a native run sees as one
  } cases[] = {
      {"a list that climbs out", "C:\\..\\OUTSIDE.TXT", "C:\\FILES\\T1\\", false, false, false},
      {"a directory that climbs out", "C:\\BBS\\T2.LST", "C:\\..\\", true, false, false},
      {"a list without a drive letter", "..\\OUTSIDE.TXT", "C:\\FILES\\T3\\", false, true, false},
      {"a directory without a drive letter", "C:\\BBS\\T4.LST", "..\\HOSTDIR\\", true, true, false},
      {"a directory through a link", "C:\\BBS\\T5.LST", "C:\\LINK\\", true, true, true},
      {"a list through a link", "C:\\LINK\\OUTSIDE.TXT", "C:\\FILES\\T6\\", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.native_only && !karvelo_test::NativeOnly("a host link").empty()) continue;
    ConfinedBoard board;
    ASSERT_EQ(symlink((board.root.path + "/HOSTDIR").c_str(), (board.drive_c + "/LINK").c_str()), 0);
    WriteFile(board.root.path + "/HOSTDIR/OUTSIDE.TXT", kHostText);
    int planted = board.AddRecord(c.list, c.dir);
    // Everything else of the move is in place, so that only the planted path stops it.
    if (c.from_planted) board.Write(c.list, "== Planted ==\r\n" + Entry("SECRET.KEY", {"Bait"}));
    else MakeDirs(board.Host(c.dir));
    RunResult r = c.from_planted ? board.Run({"SECRET.KEY", std::to_string(planted), "1"})
                                 : board.Run({"HB2.GIF", "1", std::to_string(planted)});
    EXPECT_NE(r.status, 0) << r.err;
    if (c.says_leaves) {
      EXPECT_EQ(r.status, 255);
    }
    EXPECT_TRUE(board.HostFilesIntact());
    EXPECT_EQ(ReadFile(board.root.path + "/HOSTDIR/OUTSIDE.TXT"), kHostText);
    EXPECT_FALSE(board.Exists("C:\\FILES\\UP\\SECRET.KEY"));
    EXPECT_TRUE(board.Exists("C:\\FILES\\UP\\HB2.GIF"));
    EXPECT_EQ(r.err.find(kLeaves) != std::string::npos, c.says_leaves) << r.err;
  }
}

// Paths of the configuration on the board: a template that climbs out, or
// that names a host file, is never quoted in a reply; the area list itself
// must be on a mapped drive.
TEST(ConfinedPaths, ConfigurationOnTheBoardNamesOnlyTheBoardsFiles) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
    bool says_leaves;  // else the path stays on the drive, where it names no file
  } cases[] = {
      {"a template that climbs out", "UserFileNameError", "C:\\..\\SECRET.KEY", false},
      {"a template without a drive letter", "UserFileNameError", "..\\SECRET.KEY", true},
      {"an area list without a drive letter", "DirList", "..\\OUTSIDE.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfinedBoard board;
    board.Write("C:\\KARVELO\\NOFILE.TPL", "NOFILE %FILE_TO_MOVE%\r\n");
    board.Write("C:\\BBS\\USERS.DAT", karvelo_test::UserRecord("JOHN DOE", 100));
    board.AddArea("C:\\BBS\\T1.LST", "C:\\FILES\\T1\\", "Target");
    FixtureMessage m;
    m.from = "JOHN DOE";
    m.body = "NOSUCH.ZIP 1 2";
    auto files = BuildBase({m});
    board.Write("C:\\BBS\\MAIN.MSG", files.base);
    board.Write("C:\\BBS\\MAIN.IDX", files.index);
    board.Set(c.key, c.value);
    RunResult r = board.Run({});
    for (const auto& message : ParseBase(board.Read("C:\\BBS\\MAIN.MSG"))) {
      EXPECT_EQ(message.text.find("host file"), std::string::npos) << message.text;
    }
    EXPECT_TRUE(board.HostFilesIntact());
    EXPECT_EQ(r.err.find(kLeaves) != std::string::npos, c.says_leaves) << r.err;
  }
}

// The board check names each path that a run would refuse, as an error.
TEST(ConfinedPaths, TheBoardCheckNamesEveryPathThatLeavesTheDrives) {
  ConfinedBoard board;
  board.AddRecord("..\\OUTSIDE.TXT", "C:\\FILES\\UP\\");
  board.Set("UserAreaError", "..\\SECRET.KEY");
  board.WriteConfig();
  RunResult r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), "C:\\KARVELO.CFG"}, board.Env(), board.work);
  EXPECT_EQ(r.status, 2) << r.out;
  for (const char* named : {"C:\\KARVELO.CFG: UserAreaError names ..\\SECRET.KEY, which leaves the mapped drives",
                            "C:\\BBS\\AREAS.DAT, record 2: list path names ..\\OUTSIDE.TXT, which leaves the mapped drives"}) {
    EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
  }
}

// A configuration outside every mapped drive, named by the host's command
// line, keeps its host paths; the area list it names lies on the board, so
// the records' paths are still held to the drives.
TEST(ConfinedPaths, AHostConfigurationMayNameHostPathsButNotTheBoardsRecords) {
  ConfinedBoard board;
  board.Write("C:\\BBS\\T1.LST", "== Target ==\r\n");
  int target = board.AddRecord("C:\\BBS\\T1.LST", "C:\\FILES\\T1\\");
  MakeDirs(board.drive_c + "/FILES/T1");
  int planted = board.AddRecord("..\\OUTSIDE.TXT", "C:\\FILES\\T1\\");
  board.Set("ErrorLogFile", "..\\HOSTERR.LOG");  // relative to the run's directory
  std::string config = board.root.path + "/HOST.CFG";
  WriteFile(config, board.ConfigText());
  RunResult moved = board.RunArgs({karvelo_test::ProgramPath(config), "HB2.GIF", "1", std::to_string(target)});
  EXPECT_EQ(moved.status, 0) << moved.err;
  RunResult refused =
      board.RunArgs({karvelo_test::ProgramPath(config), "HB2.GIF", std::to_string(target), std::to_string(planted)});
  EXPECT_EQ(refused.status, 255);
  EXPECT_NE(refused.err.find(kLeaves), std::string::npos) << refused.err;
  EXPECT_EQ(LogEvents(board.root.path + "/HOSTERR.LOG"),
            std::vector<std::string>{"Could not open ..\\OUTSIDE.TXT in read mode"});
  EXPECT_TRUE(board.HostFilesIntact());
}

// A journal of the older format planted beside TempFile1, naming a file of
// the drive that is no list of its areas: the next run renames nothing over
// it, says which file is not as recorded, and ends with 255.
TEST(ConfinedPaths, APlantedJournalThatNamesOtherFilesIsRefused) {
  ConfinedBoard board;
  board.Write("C:\\BBS\\T1.LST", "== Target ==\r\n");
  board.AddArea("C:\\BBS\\T1.LST", "C:\\FILES\\T1\\", "Target");
  board.Write("C:\\KEYS\\AUTHKEYS", kHostText);
  board.Write("C:\\KARVELO\\EVIL.$$$", "attacker's key\r\n");
  board.Write("C:\\KARVELO\\TEMP1.$$$.JNL",
              "KARVELO move journal: the next run completes this move\r\n"
              "File=HB2.GIF\r\nOrigin=1\r\nTarget=2\r\nRequester=LOCAL\r\n"
              "SourceList=C:\\KEYS\\AUTHKEYS\r\nNewSourceList=C:\\KARVELO\\EVIL.$$$\r\n"
              "TargetList=C:\\BBS\\T1.LST\r\nNewTargetList=C:\\KARVELO\\TEMP2.$$$\r\n"
              "SourceFile=C:\\FILES\\UP\\HB2.GIF\r\nTargetFile=C:\\FILES\\T1\\HB2.GIF\r\nFileCopy=\r\nEnd\r\n");
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(board.Read("C:\\KEYS\\AUTHKEYS"), kHostText);
  EXPECT_TRUE(board.Exists("C:\\KARVELO\\EVIL.$$$"));
  EXPECT_TRUE(board.Exists("C:\\FILES\\UP\\HB2.GIF"));
  EXPECT_EQ(LogEvents(board.Host("C:\\KARVELO\\ERROR.LOG")),
            std::vector<std::string>{"C:\\KEYS\\AUTHKEYS is not as journal C:\\KARVELO\\TEMP1.$$$.JNL records it: "
                                     "complete that move by hand, then delete the journal"});
  EXPECT_TRUE(LogEvents(board.Host("C:\\KARVELO\\USAGE.LOG")).empty());
}

}  // namespace
