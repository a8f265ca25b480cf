// End-to-end tests of batch mode: one move per run of the built executable on
// a small board with areas on C:, on D: and on "c:", comparing exit status,
// standard output, logs, lists and files byte for byte; refusals and system
// errors that must leave every file as it was; faults injected from outside
// the process into the renames; concurrent moves between the same areas.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/board.h"
#include "support/faults.h"
#include "support/files.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::Board;
using karvelo_test::EchoLine;
using karvelo_test::Entry;
using karvelo_test::FileExists;
using karvelo_test::ListDir;
using karvelo_test::LogEvents;
using karvelo_test::MaskStamps;
using karvelo_test::RunResult;
using karvelo_test::TreeSnapshot;

struct Listed {
  std::string name;
  std::vector<std::string> lines;
};

struct AreaSpec {
  const char* list;
  const char* dir;
  const char* description;
  const char* header;
};

// The four areas of the test board: two on C:, one on D:, one on "c:" (the
// same directory tree as C:, but another drive for the program).
constexpr AreaSpec kAreas[] = {
    {"C:\\BBS\\LISTS\\UTIL.LST", "C:\\FILES\\UTIL\\", "Utilities", "== Utilities ==\r\n"},
    {"C:\\BBS\\LISTS\\GFX.LST", "C:\\FILES\\GFX\\", "Graphics", "== Graphics ==\r\n"},
    {"D:\\LISTS\\GAMES.LST", "D:\\GAMES\\", "Games", "== Games ==\r\n"},
    {"c:\\BBS\\LISTS\\LOWER.LST", "c:\\FILES\\LOWER\\", "Texts", "== Texts ==\r\n"},
};
constexpr int kMainAreas = 4;

// A board with the four areas (or the first `areas` of them), each with a
// sorted list and its files, then filler areas up to `areas`.
class MoveBoard : public Board {
 public:
  explicit MoveBoard(int areas = kMainAreas) {
    model_ = {
        {{"ARJ241.EXE", {"Archiver, version 2.41", "self-extracting"}},
         {"HB2.GIF", {"Hubble deep field, 640x480", "256 colours"}},
         {"LIST90.ZIP", {"Text file viewer"}},
         {"PKZ204G.EXE", {"Zip archiver 2.04g"}},
         {"ZOO210.ZIP", {"Zoo archiver"}}},
        {{"CATS.GIF", {"Two cats on a sofa"}}, {"MANDEL.GIF", {"Mandelbrot set"}},
         {"ZEBRA.PCX", {"Zebra, 320x200"}}},
        {{"DOOM.ZIP", {"Shareware episode"}}, {"TETRIS.ZIP", {"Falling blocks"}}},
        {{"ALPHA.TXT", {"First letters"}}, {"OMEGA.TXT", {"Last letters"}}},
    };
    for (int a = 1; a <= areas; ++a) {
      if (a <= kMainAreas) {
        const AreaSpec& s = kAreas[a - 1];
        AddArea(s.list, s.dir, s.description);
        Write(s.list, ListText(a));
        for (const Listed& e : model_[a - 1]) Write(std::string(s.dir) + e.name, Contents(e.name));
      } else {
        char list[40], dir[40];
        std::snprintf(list, sizeof list, "C:\\BBS\\LISTS\\AREA%02d.LST", a);
        std::snprintf(dir, sizeof dir, "C:\\FILES\\AREA%02d\\", a);
        AddArea(list, dir, "Filler area");
        Write(list, "== Filler ==\r\n");
      }
    }
    model_.resize(std::min(areas, kMainAreas));
  }

  static std::string Contents(const std::string& name) {
    std::string text = "Contents of " + name + ":";
    while (text.size() < 300) text += " \x01\x02\xFE data";
    return text;
  }

  // The list of a main area as the model says it should be.
  std::string ListText(int area) const {
    std::string text = kAreas[area - 1].header;
    for (const Listed& e : model_[area - 1]) text += Entry(e.name, e.lines);
    return text;
  }
  std::string List(int area) const { return Read(kAreas[area - 1].list); }

  // Moves an entry in the model, keeping the target sorted.
  void ModelMove(const std::string& name, int from, int to) {
    auto& source = model_[from - 1];
    auto it = std::find_if(source.begin(), source.end(),
                           [&](const Listed& e) { return e.name == name; });
    Listed moved = *it;
    source.erase(it);
    auto& target = model_[to - 1];
    auto at = std::find_if(target.begin(), target.end(),
                           [&](const Listed& e) { return e.name > name; });
    target.insert(at, moved);
  }

  // Offset of an entry line in the current list of an area.
  std::size_t OffsetIn(int area, const std::string& name) const {
    return List(area).find("\r\n" + name) + 2;
  }

  std::string FileIn(int area, const std::string& name) const {
    return Host(std::string(kAreas[area - 1].dir) + name);
  }

  std::vector<std::string> Errors() const { return LogEvents(Host("C:\\KARVELO\\ERROR.LOG")); }
  std::vector<std::string> UserLog() const { return LogEvents(Host("C:\\KARVELO\\USER.LOG")); }
  std::vector<std::string> Usage() const { return LogEvents(Host("C:\\KARVELO\\USAGE.LOG")); }

  // Every file of both drives except the logs and the lock file, which a run
  // may create whatever it decides.
  std::map<std::string, std::string> Snapshot() const {
    auto files = TreeSnapshot(root.path);
    for (auto it = files.begin(); it != files.end();) {
      const std::string& path = it->first;
      bool skip = path.ends_with(".LOG") || path.ends_with(".LCK") || path.ends_with(".CFG");
      it = skip ? files.erase(it) : std::next(it);
    }
    return files;
  }

 private:
  std::vector<std::vector<Listed>> model_;
};

std::string Msg13(const std::string& file, int from, int to) {
  return "MOVE " + file + " source: " + std::to_string(from) + " target: " + std::to_string(to) +
         "  (LOCAL)";
}

// Standard output after the banner line.
std::string AfterBanner(const std::string& out) {
  std::size_t end = out.find('\n');
  return end == std::string::npos ? "?" + out : MaskStamps(out.substr(end + 1));
}

// Host names in the directory of a DOS path's host form.
std::vector<std::string> NamesBeside(const Board& board, const std::string& dos_dir) {
  return ListDir(board.Host(dos_dir));
}

TEST(BatchMove, MovesWithinADriveAndAcrossDrives) {
  struct Case {
    const char* file;
    int from, to;
    const char* argument = nullptr;  // the name as given, when not the file's
  } cases[] = {
      {"HB2.GIF", 1, 2},     // C: to C:, a rename
      {"LIST90.ZIP", 1, 2, "list90.zip"},  // moved under its upper-case name
      {"HB2.GIF", 1, 3},     // C: to D:, a copy
      {"DOOM.ZIP", 3, 1},    // D: to C:
      {"ZOO210.ZIP", 1, 4},  // C: to c:, a copy within one directory tree
      {"ALPHA.TXT", 4, 2},   // c: to C:
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.from) + " to " + std::to_string(c.to));
    MoveBoard board;
    RunResult r = board.Run({c.argument ? c.argument : c.file, std::to_string(c.from),
                             std::to_string(c.to)});
    board.ModelMove(c.file, c.from, c.to);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(AfterBanner(r.out), "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(board.List(c.from), board.ListText(c.from));
    EXPECT_EQ(board.List(c.to), board.ListText(c.to));
    EXPECT_FALSE(FileExists(board.FileIn(c.from, c.file)));
    EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(c.to, c.file)), MoveBoard::Contents(c.file));
    EXPECT_EQ(board.Usage(), std::vector<std::string>{Msg13(c.file, c.from, c.to)});
    EXPECT_TRUE(board.Errors().empty());
    EXPECT_TRUE(board.UserLog().empty());
    // Temporary files consumed, no helper and no backup left anywhere.
    EXPECT_EQ(NamesBeside(board, "C:\\KARVELO\\"),
              (std::vector<std::string>{"TEMP1.$$$.LCK", "USAGE.LOG"}));
    EXPECT_EQ(NamesBeside(board, "C:\\BBS\\LISTS\\"),
              (std::vector<std::string>{"GFX.LST", "LOWER.LST", "UTIL.LST"}));
    EXPECT_EQ(NamesBeside(board, "D:\\LISTS\\"), std::vector<std::string>{"GAMES.LST"});
    auto target_names = NamesBeside(board, kAreas[c.to - 1].dir);
    EXPECT_EQ(std::count_if(target_names.begin(), target_names.end(),
                            [](const std::string& n) { return n.find('+') != std::string::npos; }),
              0);
  }
}

TEST(BatchMove, FrenchUsageLineUsesItsFieldWidths) {
  MoveBoard board;
  board.Set("Language", "FRENCH");
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(board.Usage(),
            std::vector<std::string>{"MOVE      HB2.GIF origine:  1 destination:  2  (LOCAL)"});
}

TEST(BatchMove, DebuggingShowsEveryStepAndKeepsBackups) {
  MoveBoard board;
  board.Set("DebugFlag", "ON");
  std::string old_source = board.List(1);
  std::string old_target = board.List(4);
  std::size_t source_offset = board.OffsetIn(1, "HB2.GIF");
  std::size_t insert_offset = board.OffsetIn(4, "OMEGA.TXT");
  RunResult r = board.Run({"HB2.GIF", "1", "4"});
  board.ModelMove("HB2.GIF", 1, 4);
  EXPECT_EQ(r.status, 0);
  std::string expected =
      "Checking presence of specified file...\n"
      "Seeking placement of description in target area...\n"
      "Debug information : The offset result is :\n"
      "   offset in source area : " + std::to_string(source_offset) +
      ", offset in target area : " + std::to_string(insert_offset) + "\n"
      "Writing modifications to temporary filelist ....\n"
      "Replacing file lists 1 ....\n"
      "move par rename\n"  // C:\KARVELO\TEMP1.$$$ to C:\BBS\LISTS\UTIL.LST
      "Replacing file lists 4 ....\n"
      "move physique\n"  // C:\KARVELO\TEMP2.$$$ to c:\BBS\LISTS\LOWER.LST
      "Physically moving HB2.GIF ....\n"
      "move physique\n" +  // C:\FILES\UTIL\ to c:\FILES\LOWER\ .
      EchoLine(Msg13("HB2.GIF", 1, 4));
  EXPECT_EQ(AfterBanner(r.out), expected);
  EXPECT_EQ(r.err, "");  // a move that went well: nothing on standard error
  EXPECT_EQ(board.List(1), board.ListText(1));
  EXPECT_EQ(board.List(4), board.ListText(4));
  EXPECT_EQ(board.Read("C:\\BBS\\LISTS\\UTIL.bak"), old_source);
  EXPECT_EQ(board.Read("C:\\BBS\\LISTS\\LOWER.bak"), old_target);

  // A second move replaces the older backups.
  std::string second_source = board.List(1);
  r = board.Run({"ARJ241.EXE", "1", "4"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(board.Read("C:\\BBS\\LISTS\\UTIL.bak"), second_source);
}

// Under a UTF-8 locale the typed file name finds the code page 437 name that
// the board's list holds, and the logs keep code page 437; bytes that are not
// UTF-8 pass as typed; a name that code page 437 cannot spell is refused with
// why. With another locale nothing is converted.
TEST(BatchMove, ANameTypedInUtf8FindsItsCodePage437Name) {
  // A Windows program gets its arguments in the ANSI code page, not in the locale's UTF-8.
  if (auto why = karvelo_test::NativeOnly("arguments in the locale's character set"); !why.empty()) GTEST_SKIP() << why;
  const std::string dos_name = "CAF\x90.ZIP";
  const std::string utf8_name = "CAF\xC3\x89.ZIP";
  const struct {
    const char* locale;
    std::string typed;
    int status;
    std::string err;
  } cases[] = {
      {"LANG=C.UTF-8", utf8_name, 0, ""},
      {"LC_ALL=C.UTF-8", "caf\xC3\x89.zip", 0, ""},
      {"LANG=C.UTF-8", dos_name, 0, ""},
      {"LANG=C.UTF-8", "CAF\xC3\x89\xE2\x82\xAC.ZIP", 10,
       "karvelo: CAF\xC3\x89\xE2\x82\xAC.ZIP not moved: the name has characters that code page 437, the DOS"
       " names' character set, lacks; type the name as the list spells it.\n"},
      {"LC_ALL=C", utf8_name, 10,
       "karvelo: " + utf8_name + " not moved: the list C:\\BBS\\LISTS\\UTIL.LST of area 1 does not hold it;"
       " check the name and the area number (karvelo-view shows the list).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    MoveBoard board;
    board.Write(kAreas[0].list, board.List(1) + Entry(dos_name, {"Coffee cups"}));
    board.Write(std::string(kAreas[0].dir) + dos_name, "beans");
    board.WriteConfig();
    std::vector<std::string> env = board.Env();
    env.push_back(c.locale);
    RunResult r = karvelo_test::RunProgram({karvelo_test::KarveloExe(), "C:\\KARVELO.CFG", c.typed, "1", "2"}, env,
                                           board.work);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.status != 0) continue;
    EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(2, dos_name)), "beans");
    EXPECT_NE(board.List(2).find(Entry(dos_name, {"Coffee cups"})), std::string::npos) << board.List(2);
    EXPECT_EQ(board.Usage(), std::vector<std::string>{Msg13(dos_name, 1, 2)});
  }
}

TEST(BatchMove, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    int areas;
    const char* not_ori;
    const char* not_tar;
    std::vector<std::string> args;
    int status;
    std::string event;
    std::string why;  // the line on standard error after "karvelo: "
  } cases[] = {
      {"not listed", 4, "", "", {"README.TXT", "1", "2"}, 10, "README.TXT is not in 1 file list  (LOCAL)",
       "README.TXT not moved: the list C:\\BBS\\LISTS\\UTIL.LST of area 1 does not hold it; check the name and"
       " the area number (karvelo-view shows the list)."},
      {"a directory part", 4, "", "", {"..\\USERS", "1", "2"}, 10, "..\\USERS is not in 1 file list  (LOCAL)",
       "..\\USERS not moved: the list C:\\BBS\\LISTS\\UTIL.LST of area 1 does not hold it; check the name and"
       " the area number (karvelo-view shows the list)."},
      {"a drive", 4, "", "", {"A:B", "1", "2"}, 10, "A:B is not in 1 file list  (LOCAL)",
       "A:B not moved: the list C:\\BBS\\LISTS\\UTIL.LST of area 1 does not hold it; check the name and"
       " the area number (karvelo-view shows the list)."},
      {"parent directory", 4, "", "", {"..", "1", "2"}, 10, ".. is not in 1 file list  (LOCAL)",
       ".. not moved: the list C:\\BBS\\LISTS\\UTIL.LST of area 1 does not hold it; check the name and"
       " the area number (karvelo-view shows the list)."},
      {"no such target", 20, "", "", {"HB2.GIF", "1", "99"}, 11, "Area 99 does not exist  (LOCAL)",
       "HB2.GIF not moved: area 99 does not exist, the area list C:\\BBS\\AREAS.DAT has 20 areas;"
       " give an area from 1 to 20."},
      {"neither area", 4, "", "", {"HB2.GIF", "50", "60"}, 11, "Area 50 does not exist  (LOCAL)",
       "HB2.GIF not moved: area 50 does not exist, the area list C:\\BBS\\AREAS.DAT has 4 areas;"
       " give an area from 1 to 4."},
      {"origin forbidden", 4, "1", "", {"HB2.GIF", "1", "2"}, 12, "Trying to move from 1 area  (LOCAL)",
       "HB2.GIF not moved: NotAreaOri in C:\\KARVELO.CFG forbids moves out of area 1; move it out of another"
       " area, or take 1 out of NotAreaOri."},
      {"target forbidden", 4, "", "2", {"HB2.GIF", "1", "2"}, 13, "Trying to move to 2 area  (LOCAL)",
       "HB2.GIF not moved: NotAreaTar in C:\\KARVELO.CFG forbids moves into area 2; choose another area, or"
       " take 2 out of NotAreaTar."},
      {"lower position decides", 4, "5 7", "3", {"HB2.GIF", "7", "3"}, 13, "Trying to move to 3 area  (LOCAL)",
       "HB2.GIF not moved: NotAreaTar in C:\\KARVELO.CFG forbids moves into area 3; choose another area, or"
       " take 3 out of NotAreaTar."},
      {"forbidden before lookup", 2, "7", "", {"HB2.GIF", "7", "3"}, 12, "Trying to move from 7 area  (LOCAL)",
       "HB2.GIF not moved: area 7 does not exist, the area list C:\\BBS\\AREAS.DAT has 2 areas;"
       " give an area from 1 to 2."},
      {"area 0", 4, "", "", {"HB2.GIF", "0", "2"}, 12, "Trying to move from 0 area  (LOCAL)",
       "HB2.GIF not moved: area 0 does not exist, the area list C:\\BBS\\AREAS.DAT has 4 areas;"
       " give an area from 1 to 4."},
      // Positions past the area count still count up to each line's last number.
      {"origin named past the count", 4, "9 9 9 9 9 9 1", "", {"HB2.GIF", "1", "2"}, 12,
       "Trying to move from 1 area  (LOCAL)",
       "HB2.GIF not moved: NotAreaOri in C:\\KARVELO.CFG forbids moves out of area 1; move it out of another"
       " area, or take 1 out of NotAreaOri."},
      {"target named past the count", 4, "", "9 9 9 9 9 9 2", {"HB2.GIF", "1", "2"}, 13,
       "Trying to move to 2 area  (LOCAL)",
       "HB2.GIF not moved: NotAreaTar in C:\\KARVELO.CFG forbids moves into area 2; choose another area, or"
       " take 2 out of NotAreaTar."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveBoard board(c.areas);
    if (c.what == std::string("not listed")) board.Write("C:\\FILES\\UTIL\\README.TXT", "on disk");
    board.Set("NotAreaOri", c.not_ori);
    board.Set("NotAreaTar", c.not_tar);
    auto before = board.Snapshot();
    RunResult r = board.Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(AfterBanner(r.out), "");
    EXPECT_EQ(r.err, "karvelo: " + c.why + "\n");
    EXPECT_EQ(board.UserLog(), std::vector<std::string>{c.event});
    EXPECT_TRUE(board.Errors().empty());
    EXPECT_TRUE(board.Usage().empty());
    EXPECT_EQ(board.Snapshot(), before);
  }
}

// With debugging on, a refused move echoes its user-log line on standard
// error, in either language, and standard output keeps only the progress.
TEST(BatchMove, ARefusalWithDebuggingOnGoesToStandardError) {
  const struct {
    const char* language;
    std::string event;
    std::string why;  // the refusal's own line follows the echo
  } cases[] = {
      {"ENGLISH", "Trying to move to 2 area  (LOCAL)", "\nkarvelo: HB2.GIF not moved: NotAreaTar in"},
      {"FRENCH", "Tentative de move vers 2  (LOCAL)",
       "\nkarvelo: HB2.GIF non d\x82plac\x82 : NotAreaTar de C:\\KARVELO.CFG interdit les moves vers l'area 2 ;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    MoveBoard board;
    board.Set("Language", c.language);
    board.Set("DebugFlag", "ON");
    board.Set("NotAreaTar", "2");
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    EXPECT_EQ(r.status, 13);
    EXPECT_EQ(board.UserLog(), std::vector<std::string>{c.event});
    EXPECT_EQ(MaskStamps(r.err).substr(0, EchoLine(c.event).size()), EchoLine(c.event));
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(c.event), std::string::npos) << r.out;
  }
}

// The causes that need a second party: another process holding the list (a
// POSIX whole-file lock), a drive without its variable. French advice with
// the French configuration.
TEST(BatchMove, AHeldListAndAnUnmappedDriveAreNamed) {
  if (auto why = karvelo_test::NativeOnly("a POSIX lock and drive lookup of the native build"); !why.empty())
    GTEST_SKIP() << why;
  {
    MoveBoard board;
    board.Set("Language", "FRENCH");
    const std::string list = "C:\\BBS\\LISTS\\UTIL.LST";
    int fd = open(board.Host(list).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    close(fd);
    EXPECT_EQ(r.status, 255);
    // The open waits for the holder first (ten tries), then fails with its cause.
    EXPECT_EQ(karvelo_test::MaskReasons(MaskStamps(r.err)),
              "karvelo: " + list + " est tenu par un autre processus ; attente de 10 s au plus\n" +
                  EchoLine("On ne peut pas ouvrir en lecture " + list) +
                  karvelo_test::CauseLine(list, board.Host(list),
                                          "un autre processus tient ce fichier ; relancez quand il l'aura lib\x82r\x82.",
                                          true));
  }
  {
    MoveBoard board;
    board.Set("UserLogFile", "Q:\\USER.LOG");  // a log on an unmapped drive writes nothing
    board.Set("DirList", "Q:\\AREAS.DAT");
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(MaskStamps(r.err),
              "karvelo: drive Q: is not mapped; set KARVELO_DRIVE_Q to the directory that holds it\n" +
                  EchoLine("Could not open Q:\\AREAS.DAT in read mode"));  // the drive is named once
  }
}

// An error log that cannot be written: the error still reaches standard
// error with its cause, then once the reason why the log took nothing.
TEST(BatchMove, AnErrorWhoseLogCannotBeWrittenIsStillSaid) {
  const std::string missing = "check the path in the configuration or in the area list.";
  MoveBoard board;
  board.Set("ErrorLogFile", "C:\\NOLOGS\\ERROR.LOG");
  std::remove(board.Host("C:\\FILES\\UTIL\\HB2.GIF").c_str());
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, 255);
  const std::string file = "C:\\FILES\\UTIL\\HB2.GIF", log = "C:\\NOLOGS\\ERROR.LOG";
  EXPECT_EQ(karvelo_test::MaskReasons(MaskStamps(r.err)),
            EchoLine(file + " not on disk but present in file list") +
                karvelo_test::CauseLine(file, board.Host(file),
                                        "the list C:\\BBS\\LISTS\\UTIL.LST names this file, but its directory does"
                                        " not hold it; put the file back, or take its description out of the list.") +
                karvelo_test::CauseLine(log, board.Host(log), missing));
  EXPECT_FALSE(karvelo_test::FileExists(board.Host(log)));
}

// Each error line goes to standard error, followed by its cause: the DOS and
// host paths of the failed call, the system's reason and what to do.
TEST(BatchMove, SystemErrorsOfTheChecksChangeNothing) {
  const std::string missing = "check the path in the configuration or in the area list.";
  const std::string denied =
      "check the permissions of the file and its directory for the user who runs karvelo, and that the file "
      "is not read-only.";
  const std::string exists =
      "this file already exists in the target and is never written over; move or rename one of the two, then "
      "run again.";
  const std::string unlisted =
      "the list C:\\BBS\\LISTS\\UTIL.LST names this file, but its directory does not hold it; put the file back, or"
      " take its description out of the list.";
  struct Case {
    const char* what;
    void (*prepare)(MoveBoard&);
    std::string event;
    std::string cause;  // the DOS path that the cause names
    const std::string& advice;
  } cases[] = {
      {"target directory missing",
       [](MoveBoard& b) {
         std::string dir = b.Host("C:\\FILES\\GFX");
         for (const std::string& name : ListDir(dir)) std::remove((dir + "/" + name).c_str());
         rmdir(dir.c_str());
       },
       "C:\\FILES\\GFX directory does not exist", "C:\\FILES\\GFX", missing},
      {"source list read-only",
       [](MoveBoard& b) { chmod(b.Host("C:\\BBS\\LISTS\\UTIL.LST").c_str(), 0444); },
       "Could not open C:\\BBS\\LISTS\\UTIL.LST in read mode", "C:\\BBS\\LISTS\\UTIL.LST", denied},
      {"target list read-only",
       [](MoveBoard& b) { chmod(b.Host("C:\\BBS\\LISTS\\GFX.LST").c_str(), 0444); },
       "Could not open C:\\BBS\\LISTS\\GFX.LST in read mode", "C:\\BBS\\LISTS\\GFX.LST", denied},
      {"listed but missing",
       [](MoveBoard& b) { std::remove(b.Host("C:\\FILES\\UTIL\\HB2.GIF").c_str()); },
       "C:\\FILES\\UTIL\\HB2.GIF not on disk but present in file list", "C:\\FILES\\UTIL\\HB2.GIF", unlisted},
      {"target file exists",
       [](MoveBoard& b) { b.Write("C:\\FILES\\GFX\\HB2.GIF", "another picture"); },
       "Problem moving C:\\FILES\\GFX\\HB2.GIF", "C:\\FILES\\GFX\\HB2.GIF", exists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveBoard board;
    c.prepare(board);
    auto before = board.Snapshot();
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r.out), "");
    EXPECT_EQ(karvelo_test::MaskReasons(MaskStamps(r.err)),
              EchoLine(c.event) + karvelo_test::CauseLine(c.cause, board.Host(c.cause), c.advice));
    EXPECT_EQ(board.Errors(), std::vector<std::string>{c.event});
    EXPECT_TRUE(board.UserLog().empty());
    EXPECT_TRUE(board.Usage().empty());
    EXPECT_EQ(board.Snapshot(), before);
  }
}

// Runs the move under strace with one system call made to fail.
bool StraceUsable() {
  if (access("/usr/bin/strace", X_OK) != 0) return false;
  RunResult r = karvelo_test::RunProgram({"/usr/bin/strace", "-o", "/dev/null", "/bin/true"}, {}, "");
  return r.status == 0;
}

RunResult RunInjected(const MoveBoard& board, const std::string& inject,
                      const std::vector<std::string>& args) {
  board.WriteConfig();
  std::vector<std::string> argv = {"/usr/bin/strace", "-f",  "-o", "/dev/null", "-e",
                                   "inject=" + inject, karvelo_test::KarveloExe(),
                                   "C:\\KARVELO.CFG"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The leak checker of a sanitizer build cannot run under a tracer.
  std::vector<std::string> env = board.Env();
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return karvelo_test::RunProgram(argv, env, board.work);
}

// A failed step of the commit leaves the journal, and the next run, whatever
// it was started for, finishes that move first.
TEST(BatchMoveFaults, AFailedCommitStepIsFinishedByTheNextRun) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!StraceUsable()) GTEST_SKIP() << "strace is not usable here";
  const std::string unfinished = "MOVE of HB2.GIF unfinished: fix the cause above, the next run will complete it";
  struct Case {
    const char* what;
    const char* temp1;  // TempFile1 value
    const char* target;  // target area
    const char* inject;  // the rename that fails
    bool source_replaced;
    bool target_replaced;
    std::string event;
  } cases[] = {
      // Whichever call the host layer renames a list with, the when-th fails.
      {"source list", "C:\\KARVELO\\TEMP1.$$$", "2", "?rename,renameat,renameat2:error=EIO:when=1", false,
       false, "Problem moving C:\\KARVELO\\TEMP1.$$$"},
      {"target list", "C:\\KARVELO\\TEMP1.$$$", "2", "?rename,renameat,renameat2:error=EIO:when=2", true,
       false, "Problem moving C:\\KARVELO\\TEMP2.$$$"},
      {"source list from D:", "D:\\TEMP\\TEMP1.$$$", "2", "?rename,renameat,renameat2:error=EIO:when=1",
       false, false, "Problem moving D:\\TEMP\\TEMP1.$$$"},
      // The rename of the complete copy into place, which never replaces.
      {"the copy across drives", "C:\\KARVELO\\TEMP1.$$$", "3", "renameat2:error=EIO:when=1", true, true,
       "Problem moving C:\\FILES\\UTIL\\HB2.GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveBoard board;
    board.Write("D:\\TEMP\\README", "");
    board.Set("TempFile1", c.temp1);
    int target = std::atoi(c.target);
    std::string old_source = board.List(1);
    std::string old_target = board.List(target);
    RunResult r = RunInjected(board, c.inject, {"HB2.GIF", "1", c.target});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(board.Errors(), (std::vector<std::string>{c.event, unfinished}));
    EXPECT_TRUE(board.Exists(std::string(c.temp1) + ".JNL"));
    MoveBoard model;
    model.ModelMove("HB2.GIF", 1, target);
    EXPECT_EQ(board.List(1), c.source_replaced ? model.ListText(1) : old_source);
    EXPECT_EQ(board.List(target), c.target_replaced ? model.ListText(target) : old_target);
    EXPECT_TRUE(FileExists(board.FileIn(1, "HB2.GIF")));
    EXPECT_FALSE(FileExists(board.FileIn(target, "HB2.GIF")));
    EXPECT_TRUE(board.Usage().empty());

    RunResult next = board.Run({"NOSUCH.ZIP", "1", "2"});
    EXPECT_EQ(next.status, 10);
    EXPECT_EQ(board.List(1), model.ListText(1));
    EXPECT_EQ(board.List(target), model.ListText(target));
    EXPECT_FALSE(FileExists(board.FileIn(1, "HB2.GIF")));
    EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(target, "HB2.GIF")), MoveBoard::Contents("HB2.GIF"));
    EXPECT_EQ(board.Usage(), std::vector<std::string>{Msg13("HB2.GIF", 1, target)});
    EXPECT_EQ(board.Errors(),
              (std::vector<std::string>{c.event, unfinished,
                                        "Interrupted MOVE HB2.GIF source: 1 target: " + std::string(c.target) +
                                            "  (LOCAL) completed by this run"}));
    EXPECT_FALSE(board.Exists(std::string(c.temp1) + ".JNL"));
    EXPECT_EQ(NamesBeside(board, "C:\\BBS\\LISTS\\"),
              (std::vector<std::string>{"GFX.LST", "LOWER.LST", "UTIL.LST"}));
  }
}

// A journal whose files are not as it records them (here the target list's
// replacement deleted by hand) stops every run with message 44: its own
// advice, no hint of a failed call pointing at the configuration, then the
// line that names the run's own move as not made.
TEST(BatchMoveFaults, AJournalNotAsRecordedStopsEveryRunWithItsOwnLine) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!StraceUsable()) GTEST_SKIP() << "strace is not usable here";
  MoveBoard board;
  ASSERT_EQ(RunInjected(board, "?rename,renameat,renameat2:error=EIO:when=2", {"HB2.GIF", "1", "2"}).status, 255);
  ASSERT_EQ(std::remove(board.Host("C:\\KARVELO\\TEMP2.$$$").c_str()), 0);
  const std::string line = "C:\\KARVELO\\TEMP2.$$$ is not as journal C:\\KARVELO\\TEMP1.$$$.JNL records it:"
                           " complete that move by hand, then delete the journal";
  auto before = board.Snapshot();
  for (int run = 0; run < 2; ++run) {
    RunResult r = board.Run({"NOSUCH.ZIP", "1", "2"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(board.Errors().back(), line);
    EXPECT_EQ(MaskStamps(r.err), EchoLine(line) + "karvelo: NOSUCH.ZIP not moved from area 1 to area 2: the"
                                                  " unfinished move above must be completed first; nothing of"
                                                  " this move was done.\n");
    EXPECT_EQ(board.Snapshot(), before);
  }
}

TEST(BatchMoveFaults, AFailedCopyAcrossDrivesChangesNothing) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is not usable here";
  const std::vector<std::string> args = {"HB2.GIF", "1", "3"};
  MoveBoard clean;
  std::vector<std::string> argv = {karvelo_test::KarveloExe(), "C:\\KARVELO.CFG"};
  argv.insert(argv.end(), args.begin(), args.end());
  clean.WriteConfig();
  std::vector<karvelo_test::FaultPoint> points =
      karvelo_test::RecordFaultPoints(argv, clean.Env(), clean.work, clean.root.path);
  auto copy_write = std::find_if(points.begin(), points.end(), [](const karvelo_test::FaultPoint& p) {
    return p.is_write && p.path.ends_with("/KARVELO+.MOV");
  });
  ASSERT_NE(copy_write, points.end());
  // The copy is written before anything changes: a full disk there leaves the
  // lists and the files as they were, and no helper.
  MoveBoard board;
  board.WriteConfig();
  auto before = board.Snapshot();
  karvelo_test::InjectedRun run = karvelo_test::RunWithFault(argv, board.Env(), board.work, board.root.path,
                                                             *copy_write, karvelo_test::Fault::kEnospc);
  ASSERT_TRUE(run.hit) << run.hit_call;
  EXPECT_EQ(run.result.status, 255);
  EXPECT_EQ(board.Errors(), std::vector<std::string>{"Problem moving C:\\FILES\\UTIL\\HB2.GIF"});
  auto after = board.Snapshot();
  for (const char* temp : {"/c/KARVELO/TEMP1.$$$", "/c/KARVELO/TEMP2.$$$"}) after.erase(temp);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(board.Usage().empty());
}

TEST(BatchMoveFaults, ARenameRefusedAsAnotherFileSystemFallsBackToACopy) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!StraceUsable()) GTEST_SKIP() << "strace is not usable here";
  MoveBoard board;
  RunResult r = RunInjected(board, "renameat2:error=EXDEV:when=1", {"HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(board.Errors().empty());
  EXPECT_FALSE(FileExists(board.FileIn(1, "HB2.GIF")));
  EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(2, "HB2.GIF")), MoveBoard::Contents("HB2.GIF"));
  EXPECT_EQ(NamesBeside(board, "C:\\FILES\\GFX\\"),
            (std::vector<std::string>{"CATS.GIF", "HB2.GIF", "MANDEL.GIF", "ZEBRA.PCX"}));
  EXPECT_EQ(board.Usage(), std::vector<std::string>{Msg13("HB2.GIF", 1, 2)});
}

// How often each system call of a list is made by one run, from a trace.
std::map<std::string, int> CountCalls(const MoveBoard& board, const std::string& calls,
                                      const std::vector<std::string>& args) {
  std::string trace = board.root.path + "/trace.txt";
  karvelo_test::RunBoardUnder(board, {"/usr/bin/strace", "-f", "-o", trace, "-e", "trace=" + calls},
                              args);
  std::map<std::string, int> counts;
  std::string text = karvelo_test::ReadFile(trace);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t name = line.find(' ');
    std::size_t paren = line.find('(');
    if (name == std::string::npos || paren == std::string::npos || paren < name) continue;
    std::size_t start = line.find_first_not_of(' ', name);
    if (start < paren) ++counts[line.substr(start, paren - start)];
  }
  std::remove(trace.c_str());
  return counts;
}

TEST(BatchMoveFaults, EveryFailedOrKilledCallLeavesAConsistentBoard) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!StraceUsable()) GTEST_SKIP() << "strace is not usable here";
  const std::vector<std::string> args = {"HB2.GIF", "1", "3"};  // C: to D:, copies
  const std::string calls = "openat,write,fsync,?rename,renameat2,?unlink,unlinkat,linkat";
  MoveBoard reference;
  const std::string old_source = reference.List(1), old_target = reference.List(3);
  reference.ModelMove("HB2.GIF", 1, 3);
  const std::string new_source = reference.ListText(1), new_target = reference.ListText(3);
  const std::string contents = MoveBoard::Contents("HB2.GIF");
  std::map<std::string, int> counts = CountCalls(MoveBoard(), calls, args);
  ASSERT_GT(counts["renameat2"] + counts["rename"], 0);
  for (const auto& [call, count] : counts) {
    for (int when = 1; when <= count; ++when) {
      for (const char* fault : {"error=EIO", "signal=SIGKILL"}) {
        std::string inject = call + ":" + fault + ":when=" + std::to_string(when);
        SCOPED_TRACE(inject);
        MoveBoard board;
        RunResult r = RunInjected(board, inject, args);
        std::string source = board.List(1), target = board.List(3);
        // Each list is whole, old or new; the source list is replaced first.
        bool untouched = source == old_source && target == old_target;
        bool half = source == new_source && target == old_target;
        bool done = source == new_source && target == new_target;
        EXPECT_TRUE(untouched || half || done) << source << "\n" << target;
        // The file is never lost, and never partial under its own name.
        bool in_source = FileExists(board.FileIn(1, "HB2.GIF"));
        bool in_target = FileExists(board.FileIn(3, "HB2.GIF"));
        EXPECT_TRUE(in_source || in_target);
        if (in_source) {
          EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(1, "HB2.GIF")), contents);
        }
        if (in_target) {
          EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(3, "HB2.GIF")), contents);
        }
        if (r.status == 0) {
          // A source that could not be deleted after the copy is only logged.
          EXPECT_TRUE(done && in_target);
          if (in_source) {
            EXPECT_EQ(board.Errors(),
                      std::vector<std::string>{"Problem moving C:\\FILES\\UTIL\\HB2.GIF"});
          }
        }
        if (!untouched || !in_source) continue;
        // Nothing had changed: a second run, without faults, makes the move
        // (a helper left behind by a killed run does not stand in its way), or
        // finishes it from a complete journal and then finds the file moved
        // already (a journal cut short while written is dropped).
        bool journal = board.Exists("C:\\KARVELO\\TEMP1.$$$.JNL");
        RunResult again = board.Run(args);
        EXPECT_TRUE(again.status == 0 || (journal && again.status == 10)) << again.status;
        EXPECT_EQ(board.List(1), new_source);
        EXPECT_EQ(board.List(3), new_target);
        EXPECT_EQ(karvelo_test::ReadFile(board.FileIn(3, "HB2.GIF")), contents);
      }
    }
  }
}

TEST(BatchMoveFaults, AnUnwritableListDirectoryKeepsTheOldList) {
  if (auto why = karvelo_test::NativeOnly("another user than root's"); !why.empty()) GTEST_SKIP() << why;
  MoveBoard board;
  board.Write("D:\\TEMP\\README", "");
  board.Set("TempFile1", "D:\\TEMP\\TEMP1.$$$");
  std::string old_source = board.List(1);
  karvelo_test::ScopedUnprivileged as_nobody(board.root.path);
  chmod(board.Host("C:\\BBS\\LISTS").c_str(), 0555);
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  chmod(board.Host("C:\\BBS\\LISTS").c_str(), 0755);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(board.List(1), old_source);
  EXPECT_EQ(board.Errors(),
            std::vector<std::string>{"Could not create temporary file C:\\BBS\\LISTS\\KARVELO+.LS1"});
}

TEST(BatchMoveConcurrency, MovesBetweenTheSameAreasDoNotInterleave) {
  MoveBoard board;
  board.WriteConfig();
  const std::vector<std::string> files = {"ARJ241.EXE", "LIST90.ZIP", "PKZ204G.EXE", "ZOO210.ZIP"};
  std::vector<RunResult> results(files.size());
  std::vector<std::thread> runs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    runs.emplace_back([&, i] { results[i] = board.RunArgs({"C:\\KARVELO.CFG", files[i], "1", "2"}); });
  }
  for (std::thread& t : runs) t.join();
  std::vector<std::string> expected_usage;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << files[i];
    board.ModelMove(files[i], 1, 2);
    expected_usage.push_back(Msg13(files[i], 1, 2));
    EXPECT_TRUE(FileExists(board.FileIn(2, files[i]))) << files[i];
  }
  EXPECT_EQ(board.List(1), board.ListText(1));
  EXPECT_EQ(board.List(2), board.ListText(2));
  std::vector<std::string> usage = board.Usage();
  std::sort(usage.begin(), usage.end());
  EXPECT_EQ(usage, expected_usage);
  EXPECT_TRUE(board.Errors().empty());
}

}  // namespace
