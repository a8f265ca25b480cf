// End-to-end tests of mail-scan mode: the built executable walks a fixture
// board's message base; the checks compare the base, the index, the file
// lists, the files, the three logs, "debug.msg" and standard output. Sections:
// the board, the sender tests, the request lines and their replies, re-scans,
// moves left pending by a failed commit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/faults.h"
#include "support/fixture.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::Board;
using karvelo_test::EchoLine;
using karvelo_test::Entry;
using karvelo_test::FixtureMessage;
using karvelo_test::LogEvents;
using karvelo_test::MaskStamps;
using karvelo_test::ParseBase;
using karvelo_test::ParsedMessage;
using karvelo_test::RunResult;
using karvelo_test::UserRecord;

constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
constexpr char kIndex[] = "C:\\BBS\\MAIN.IDX";
constexpr char kSubject[] = "KARVELO (" KARVELO_PROJECT_VERSION ") ERROR";

const char* const kEnglishPreface =
    "The following move request was sent to me by the person specified in\n"
    "the subject of this message.\n"
    "That person not having the required security level to move files around\n"
    "this board, I cannot process the command without prior confirmation.\n\n"
    "You have been appointed by the Sysop to validate these moves.\n"
    "To make the moves effective, simply reply to this message, deleting\n"
    "the unnecessary text and any quoting character your offline reader\n"
    "may have added. Thank you.\n"
    "==========================================================================\n";

const char* const kFrenchPreface =
    "Le message ci-dessous a \x82t\x82 exp\x82" "di\x82 par la personne indiqu\x82" "e dans le\n"
    "sujet dans le but de d\x82placer un ou plusieurs fichiers.\n"
    "Cette personne n'a pas le niveau de s\x82" "curit\x82 requis pour effectuer ces\n"
    "d\x82placements directement.\n\n"
    "Vous avez \x82t\x82 d\x82sign\x82 par le gourou des lieux pour valider cette\n"
    "op\x82ration. Pour ce faire, il vous suffit de r\x82pondre \x85 ce message\n"
    "en prenant soin d'effacer les lignes de texte inutiles, ainsi que les\n"
    "caract\x8Ares que votre \"reader\" pourrait ajouter.\n"
    "==========================================================================\n";

struct AreaSpec {
  const char* list;
  const char* dir;
  const char* description;
  std::vector<std::string> files;  // sorted
};

// Area 4 is closed for moves out of it, area 5 for moves into it; DUP.ZIP is
// in areas 2 and 3.
const AreaSpec kAreas[] = {
    {"C:\\BBS\\A1.LST", "C:\\FILES\\A1\\", "Uploads",
     {"HB2.GIF", "LIST90.ZIP", "LONGNAME.ZIP", "ONE.ZIP", "THREE.ZIP", "TWO.ZIP"}},
    {"C:\\BBS\\A2.LST", "C:\\FILES\\A2\\", "Graphics", {"CATS.GIF", "DUP.ZIP"}},
    {"C:\\BBS\\A3.LST", "C:\\FILES\\A3\\", "Games", {"DOOM.ZIP", "DUP.ZIP"}},
    {"C:\\BBS\\A4.LST", "C:\\FILES\\A4\\", "Texts", {"ALPHA.TXT"}},
    {"C:\\BBS\\A5.LST", "C:\\FILES\\A5\\", "Archive", {}},
};
constexpr int kAreaCount = 5;

// The six templates, each naming itself and showing the request fields.
const std::pair<const char*, const char*> kTemplates[] = {
    {"C:\\KARVELO\\NOFILE.TPL", "NOFILE %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
    {"C:\\KARVELO\\NOAREA.TPL", "NOAREA %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
    {"C:\\KARVELO\\OTHER.TPL", "OTHER %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR% in %GOOD_AREA%\r\n"},
    {"C:\\KARVELO\\ORIFORB.TPL", "ORIFORB %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
    {"C:\\KARVELO\\TARFORB.TPL", "TARFORB %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
    {"C:\\KARVELO\\FORWARD.TPL",
     "FORWARD %DATE_MESSAGE% %HEURE_MESSAGE% to %FORWARD_USER% (%SECURITY_MIN%)"
     " [%FILE_TO_MOVE%|%AREA_ORI%|%AREA_TAR%]\r\n"},
};

std::string Contents(const std::string& name) { return "contents of " + name + "\r\n"; }

// A list opens with a header line, which the searches never take for an entry.
std::string ListText(const std::vector<std::string>& names) {
  std::string text = "== Files ==\r\n";
  for (const std::string& n : names) text += Entry(n, {"About " + n});
  return text;
}

class ScanBoard : public Board {
 public:
  ScanBoard() {
    for (const AreaSpec& a : kAreas) {
      AddArea(a.list, a.dir, a.description);
      Write(a.list, ListText(a.files));
      for (const std::string& f : a.files) Write(std::string(a.dir) + f, Contents(f));
      lists.push_back(a.files);
    }
    for (const auto& [path, text] : kTemplates) Write(path, text);
    Set("NotAreaOri", "4");
    Set("NotAreaTar", "5");
    Users({{"JOHN DOE", 60}, {"MINIMUM", 50}, {"NEWBIE", 49}, {"VALIDATOR", 100}});
  }

  void Users(const std::vector<std::pair<std::string, int>>& users) const {
    std::string text;
    for (const auto& [name, level] : users) text += UserRecord(name, static_cast<unsigned char>(level));
    Write("C:\\BBS\\USERS.DAT", text);
  }

  void Messages(const std::vector<FixtureMessage>& messages) const {
    auto files = karvelo_test::BuildBase(messages);
    Write(kBase, files.base);
    Write(kIndex, files.index);
  }

  RunResult Scan() const { return Run({}); }

  // Standard output from the scan banner on, time stamps masked.
  static std::string Output(const RunResult& r) {
    std::size_t at = r.out.find("Halbrun");
    return at == std::string::npos ? "no scan banner: " + r.out : MaskStamps(r.out.substr(at));
  }

  std::vector<ParsedMessage> Parsed() const { return ParseBase(Read(kBase)); }
  std::vector<std::string> Log(const char* key) const { return LogEvents(Host(Get(key))); }
  std::string DebugCopy() const { return karvelo_test::ReadFile(work + "/debug.msg"); }

  // Moves the model's entry and checks both lists and the files against it.
  void Moved(const std::string& name, int from, int to) {
    auto& source = lists[from - 1];
    source.erase(std::find(source.begin(), source.end(), name));
    lists[to - 1].push_back(name);
    std::sort(lists[to - 1].begin(), lists[to - 1].end());
  }
  void ExpectLists() const {
    for (int a = 1; a <= kAreaCount; ++a) {
      EXPECT_EQ(Read(kAreas[a - 1].list), ListText(lists[a - 1])) << "list of area " << a;
      for (const std::string& f : lists[a - 1]) {
        EXPECT_EQ(Read(std::string(kAreas[a - 1].dir) + f), Contents(f)) << f << " in area " << a;
      }
    }
  }
  std::vector<std::vector<std::string>> lists;
};

FixtureMessage From(const std::string& sender, const std::string& body) {
  FixtureMessage m;
  m.from = sender;
  m.body = body;
  return m;
}

std::string Stamp(const std::string& event) { return EchoLine(event); }

// Reads the 32-bit header offset of index record k.
std::int32_t IndexOffset(const std::string& index, std::size_t k) {
  std::int32_t v;
  std::memcpy(&v, index.data() + k * 64, 4);
  return v;
}

std::string Scanning() { return "Halbrun by Q.Fendrel & TK, Scanning C:\\BBS\\MAIN.MSG\n"; }
std::string ScanEvent() { return "============= SCAN C:\\BBS\\MAIN.MSG ============"; }
std::string DebugRecord(const std::string& sender, const std::string& body) {
  return "\n===================================\nFrom : " + sender +
         "\nDate : 01-22-94    time : 14:05\n" + body;
}

// ---------------------------------------------------------------- senders

TEST(ScanSenders, EachSenderTestInItsOrder) {
  ScanBoard board;
  board.Messages({
      From("MOVER", "ONE.ZIP 1 2"),          // our own name: ignored
      From("STRANGER", "TWO.ZIP 1 2"),       // unknown: logged, copied
      From("Newbie", "THREE.ZIP 1 2    "),   // below the minimum: forwarded
      From("MINIMUM", "ONE.ZIP 1 2"),        // at the minimum: moved
      From(" sysop ", "TWO.ZIP 1 2"),        // no bypass without a user record
  });
  const std::string base_before = board.Read(kBase);
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  // The error lines go to standard error; standard output has the scan alone.
  EXPECT_EQ(MaskStamps(r.err), Stamp("User STRANGER unknown in user base") + Stamp("User SYSOP unknown in user base"));
  EXPECT_EQ(ScanBoard::Output(r), Scanning() + "\n");

  board.Moved("ONE.ZIP", 1, 2);
  board.ExpectLists();

  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 7u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(static_cast<unsigned char>(messages[i].header[120]), 226) << i;
    // Nothing but the active flag of a processed header changes.
    std::string before = base_before.substr(messages[i].offset, 128);
    before[120] = static_cast<char>(226);
    EXPECT_EQ(messages[i].header, before) << i;
  }
  const ParsedMessage& forward = messages[5];
  EXPECT_EQ(forward.from, "MOVER");
  EXPECT_EQ(forward.to, "VALIDATOR");
  EXPECT_EQ(forward.subject, "NEWBIE");
  EXPECT_EQ(forward.text, std::string(kEnglishPreface) + "THREE.ZIP 1 2");
  EXPECT_EQ(forward.number, 6);
  const ParsedMessage& ack = messages[6];
  EXPECT_EQ(ack.from, "MOVER");
  EXPECT_EQ(ack.to, "NEWBIE");
  EXPECT_EQ(ack.subject, kSubject);
  // No line has been parsed in this run before the forward: empty name, area 0.
  EXPECT_EQ(ack.text, "FORWARD 01-22-94 14:05 to VALIDATOR (50) [|00|00]\n");
  EXPECT_EQ(ack.number, 7);

  std::string index = board.Read(kIndex);
  ASSERT_EQ(index.size(), 7u * 64);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(IndexOffset(index, k), -messages[k].offset) << k;
  EXPECT_EQ(IndexOffset(index, 5), forward.offset);
  EXPECT_EQ(IndexOffset(index, 6), ack.offset);

  EXPECT_EQ(board.Log("ErrorLogFile"),
            (std::vector<std::string>{"User STRANGER unknown in user base",
                                      "User SYSOP unknown in user base"}));
  EXPECT_EQ(board.Log("UserLogFile"),
            std::vector<std::string>{"Move from NEWBIE forwarded to VALIDATOR"});
  EXPECT_EQ(board.Log("UseLogFile"),
            (std::vector<std::string>{ScanEvent(), "MOVE ONE.ZIP source: 1 target: 2  (MINIMUM)"}));
  // Debugging is off: only the messages whose senders are unknown are copied.
  EXPECT_EQ(board.DebugCopy(),
            DebugRecord("STRANGER", "TWO.ZIP 1 2") + DebugRecord("SYSOP", "TWO.ZIP 1 2"));
}

TEST(ScanSenders, SysopIsCheckedLikeEverySender) {
  struct Case {
    int level;
    bool moved;
  };
  for (Case c : {Case{255, true}, Case{10, false}}) {
    ScanBoard board;
    board.Users({{"SYSOP", c.level}});
    board.Messages({From("Sysop", "HB2.GIF 1 3")});
    RunResult r = board.Scan();
    EXPECT_EQ(r.status, 0);
    if (c.moved) board.Moved("HB2.GIF", 1, 3);
    board.ExpectLists();
    auto messages = board.Parsed();
    ASSERT_EQ(messages.size(), c.moved ? 1u : 3u) << c.level;
    EXPECT_EQ(board.Log("ErrorLogFile"), std::vector<std::string>{}) << c.level;
    EXPECT_EQ(board.DebugCopy(), "") << c.level;
    if (!c.moved) {
      EXPECT_EQ(messages[1].to, "VALIDATOR");
      EXPECT_EQ(messages[1].subject, "SYSOP");
      EXPECT_EQ(board.Log("UserLogFile"),
                std::vector<std::string>{"Move from SYSOP forwarded to VALIDATOR"});
    }
  }
}

TEST(ScanSenders, FrenchForwardAndEmptyBody) {
  ScanBoard board;
  board.Set("Language", "FRENCH");
  FixtureMessage empty = From("NEWBIE", "");
  empty.blocks = 1;
  board.Messages({From("NEWBIE", "A.ZIP 1 2\nB.ZIP 2 3"), empty});
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_EQ(messages[2].text, std::string(kFrenchPreface) + "A.ZIP 1 2\nB.ZIP 2 3");
  EXPECT_EQ(messages[3].to, "NEWBIE");
  EXPECT_EQ(messages[4].text, std::string(kFrenchPreface));
  EXPECT_EQ(messages[5].to, "NEWBIE");
  EXPECT_EQ(board.Log("UserLogFile"),
            (std::vector<std::string>{"Move de NEWBIE transmis \x85 VALIDATOR",
                                      "Move de NEWBIE transmis \x85 VALIDATOR"}));
  board.ExpectLists();
}

TEST(ScanSenders, SecurityMinimumAsADecimalNumber) {
  struct Case {
    const char* security;
    int level;
    bool forwarded;
  };
  const Case cases[] = {
      {"0", 0, false},     {"none", 0, false}, {"-1", 255, true},
      {" 50x", 49, true},  {" 50x", 50, false},
  };
  for (const Case& c : cases) {
    ScanBoard board;
    board.Set("Security", c.security);
    board.Users({{"JOHN DOE", c.level}});
    board.Messages({From("JOHN DOE", "HB2.GIF 1 2")});
    ASSERT_EQ(board.Scan().status, 0);
    if (!c.forwarded) board.Moved("HB2.GIF", 1, 2);
    board.ExpectLists();
    EXPECT_EQ(board.Parsed().size(), c.forwarded ? 3u : 1u) << c.security << " " << c.level;
  }
}

// ---------------------------------------------------------- request lines

TEST(ScanRequests, LinesThatAreRequestsAndLinesThatAreNot) {
  ScanBoard board;
  board.Messages({From("John Doe",
                       "Hello,\n   hb2.gif 1 2 please\nLIST90.ZIP 1\nLIST90.ZIP 1 1\n\n"
                       "ONE.ZIP 1 3\nALPHA.TXT 4 3\nTWO.ZIP 1 3\nThanks")});
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ScanBoard::Output(r), Scanning() + "\n");
  board.Moved("HB2.GIF", 1, 2);
  board.Moved("ONE.ZIP", 1, 3);
  board.Moved("TWO.ZIP", 1, 3);
  board.ExpectLists();
  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "ORIFORB ALPHA.TXT 04 03\n");
  EXPECT_EQ(messages[1].to, "JOHN DOE");
  EXPECT_EQ(board.Log("UserLogFile"), std::vector<std::string>{"Trying to move from 4 area  (JOHN DOE)"});
  EXPECT_EQ(board.Log("UseLogFile"),
            (std::vector<std::string>{ScanEvent(), "MOVE HB2.GIF source: 1 target: 2  (JOHN DOE)",
                                      "MOVE ONE.ZIP source: 1 target: 3  (JOHN DOE)",
                                      "MOVE TWO.ZIP source: 1 target: 3  (JOHN DOE)"}));
  EXPECT_EQ(board.DebugCopy(), "");
}

TEST(ScanRequests, EveryRefusalGetsItsReplyInOrder) {
  ScanBoard board;
  board.Messages({From("JOHN DOE",
                       "CATS.GIF 1 2\n"            // already in the target area
                       "DUP.ZIP 1 4\n"             // in areas 2 and 3
                       "DUP.ZIP 1 3\n"             // in the target too, but area 2 comes first
                       "NOWHERE.ZIP 1 2\n"         // in no area
                       "HB2.GIF 1 9\n"             // no area 9
                       "HB2.GIF 4 2\n"             // area 4 closed for moves out
                       "HB2.GIF 1 5\n"             // area 5 closed for moves in
                       "A2\\CATS.GIF 3 4\n"    // a name with a directory part
                       "LONGNAME.ZIPX 1 2")}); // cut, it would name LONGNAME.ZIP
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  board.ExpectLists();
  auto messages = board.Parsed();
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < messages.size(); ++i) {
    texts.push_back(messages[i].text);
    EXPECT_EQ(messages[i].from, "MOVER");
    EXPECT_EQ(messages[i].to, "JOHN DOE");
    EXPECT_EQ(messages[i].subject, kSubject);
    EXPECT_EQ(messages[i].number, static_cast<std::int32_t>(i + 1));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "OTHER DUP.ZIP 01 04 in 02\n",
                       "OTHER DUP.ZIP 01 03 in 02\n",
                       "NOFILE NOWHERE.ZIP 01 02\n",
                       "NOAREA HB2.GIF 01 09\n",
                       "ORIFORB HB2.GIF 04 02\n",
                       "TARFORB HB2.GIF 01 05\n",
                       "NOFILE A2\\CATS.GIF 03 04\n",
                       "NOFILE LONGNAME.ZIPX 01 02\n",
                   }));
  EXPECT_EQ(board.Log("UserLogFile"),
            (std::vector<std::string>{
                "CATS.GIF is not in 1 file list  (JOHN DOE)",
                "DUP.ZIP is not in 1 file list  (JOHN DOE)",
                "DUP.ZIP is not in 1 file list  (JOHN DOE)",
                "NOWHERE.ZIP is not in 1 file list  (JOHN DOE)",
                "Area 9 does not exist  (JOHN DOE)",
                "Trying to move from 4 area  (JOHN DOE)",
                "Trying to move to 5 area  (JOHN DOE)",
                "A2\\CATS.GIF is not in 3 file list  (JOHN DOE)",
                "LONGNAME.ZIPX is not in 1 file list  (JOHN DOE)",
            }));
  EXPECT_EQ(board.Log("ErrorLogFile"), std::vector<std::string>{});
  EXPECT_EQ(board.DebugCopy(), "");
}

TEST(ScanRequests, NameWithADirectoryPartIsLookedUpNowhere) {
  ScanBoard board;
  // A list line that begins like the name: a search with it would find it.
  const std::string list = board.Read(kAreas[1].list) + "..\\HB2.GIF  listed by hand\r\n";
  board.Write(kAreas[1].list, list);
  board.Messages({From("JOHN DOE", "..\\HB2.GIF 3 4")});
  ASSERT_EQ(board.Scan().status, 0);
  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "NOFILE ..\\HB2.GIF 03 04\n");
  EXPECT_EQ(board.Read(kAreas[1].list), list);
  EXPECT_EQ(board.Read("C:\\FILES\\A1\\HB2.GIF"), Contents("HB2.GIF"));
}

TEST(ScanRequests, DebuggingEchoesEveryLineAndCopiesEveryMessage) {
  ScanBoard board;
  board.Set("DebugFlag", "ON");
  board.Messages({From("JOHN DOE", "note\nfile.zip 2 2"), From("MOVER", "x 1 2")});
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  std::string out = ScanBoard::Output(r);
  EXPECT_NE(out.find("From : JOHN DOE file : note, source: 0, target: 0\n"
                     "From : JOHN DOE file : file.zip, source: 2, target: 2\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(board.DebugCopy(),
            DebugRecord("JOHN DOE", "note\nfile.zip 2 2") + DebugRecord("MOVER", "x 1 2"));
  board.ExpectLists();
}

// ---------------------------------------------------------- system errors
// A request that a system error stopped stays active, the scan ends with 255
// and says which message and line; once the cause is gone, the next scan
// carries out what was left, and nothing twice. (A list held past the waits
// is in tests/e2e/held_test.cc.)

const char kScanJournal[] = "C:\\KARVELO\\TEMP1.$$$.SCN";

// A scan under strace whose writes to the host file fail as on a full disk.
RunResult ScanWithFullDisk(const ScanBoard& board, const std::string& host_path) {
  board.WriteConfig();
  return karvelo_test::RunProgram({karvelo_test::StraceExe(), "-f", "-o", "/dev/null", "-P", host_path, "-e",
                                   "trace=write", "-e", "inject=write:error=ENOSPC", karvelo_test::KarveloExe(),
                                   "C:\\KARVELO.CFG"},
                                  karvelo_test::TracedEnv(board.Env()), board.work);
}

std::string Deferred(int line) {
  return "Request of message 1 from JOHN DOE deferred at line " + std::to_string(line) +
         ": fix the cause above, the next scan takes it up there";
}

TEST(ScanSystemErrors, TheRequestWaitsAndTheNextScanFinishesItOnce) {
  bool traced = karvelo_test::NativeOnly("strace").empty() && karvelo_test::NotUnderEmulator("strace").empty() &&
                !karvelo_test::StraceExe().empty();
  struct Case {
    const char* what;
    bool needs_strace;
    std::function<void(ScanBoard&)> breaks;   // before the first scan
    std::function<RunResult(ScanBoard&)> run;  // the first scan
    std::function<void(ScanBoard&)> fixes;    // before the next
    int deferred_at;   // the line named, 0: the scan stopped before the request
    bool moved_first;  // the first scan moved HB2.GIF
    bool replied_first;
  };
  auto scan = [](ScanBoard& b) { return b.Scan(); };
  const std::string users = [] {
    std::string text;
    for (const char* name : {"ALICE", "JOHN DOE"}) text += UserRecord(name, 60);
    return text;
  }();
  std::string base_kept;
  const Case cases[] = {
      {"a missing template", false, [](ScanBoard& b) { b.Set("UserFileNameError", "C:\\KARVELO\\GONE.TPL"); }, scan,
       [](ScanBoard& b) { b.Set("UserFileNameError", "C:\\KARVELO\\NOFILE.TPL"); }, 2, true, false},
      {"a short user base", false, [&](ScanBoard& b) { b.Write("C:\\BBS\\USERS.DAT", users.substr(0, 500)); }, scan,
       [&](ScanBoard& b) { b.Write("C:\\BBS\\USERS.DAT", users); }, 1, false, false},
      {"a list that cannot be opened", false,
       [](ScanBoard& b) { std::rename(b.Host(kAreas[1].list).c_str(), b.Host("C:\\BBS\\A2.OLD").c_str()); }, scan,
       [](ScanBoard& b) { std::rename(b.Host("C:\\BBS\\A2.OLD").c_str(), b.Host(kAreas[1].list).c_str()); }, 1,
       false, false},
      {"a debug copy that cannot be written", false,
       [](ScanBoard& b) {
         b.Set("DebugFlag", "ON");
         karvelo_test::MakeDirs(b.work + "/debug.msg");
       },
       scan, [](ScanBoard& b) { rmdir((b.work + "/debug.msg").c_str()); }, 3, true, true},
      {"a full disk under the lists", true, [](ScanBoard&) {},
       [](ScanBoard& b) { return ScanWithFullDisk(b, b.Host("C:\\KARVELO\\TEMP1.$$$")); }, [](ScanBoard&) {}, 1,
       false, false},
      {"a full disk under the logs", true, [](ScanBoard&) {},
       [](ScanBoard& b) { return ScanWithFullDisk(b, b.Host("C:\\KARVELO\\USAGE.LOG")); }, [](ScanBoard&) {}, 0,
       false, false},
      {"a base that is no base", false,
       [&](ScanBoard& b) {
         base_kept = b.Read(kBase);
         b.Write(kBase, std::string(700, '\x7F'));
       },
       scan, [&](ScanBoard& b) { b.Write(kBase, base_kept); }, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_strace && !traced) continue;
    ScanBoard board;
    board.Users({{"ALICE", 60}, {"JOHN DOE", 60}});
    board.Messages({From("JOHN DOE", "HB2.GIF 1 2\nNOWHERE.ZIP 1 2")});
    c.breaks(board);
    RunResult first = c.run(board);
    EXPECT_EQ(first.status, 255) << first.err;
    auto errors = board.Log("ErrorLogFile");
    if (c.deferred_at > 0) {
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), Deferred(c.deferred_at));
      EXPECT_NE(first.err.find(Deferred(c.deferred_at)), std::string::npos) << first.err;
    }
    EXPECT_EQ(board.Exists("C:\\FILES\\A2\\HB2.GIF"), c.moved_first);
    if (base_kept.empty()) {
      auto messages = board.Parsed();
      ASSERT_EQ(messages.size(), c.replied_first ? 2u : 1u);
      EXPECT_EQ(static_cast<unsigned char>(messages[0].header[120]), 225);
    }

    c.fixes(board);
    RunResult next = board.Scan();
    EXPECT_EQ(next.status, 0) << next.err;
    board.Moved("HB2.GIF", 1, 2);
    board.ExpectLists();
    auto messages = board.Parsed();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(messages[0].header[120]), 226);
    EXPECT_EQ(messages[1].text, "NOFILE NOWHERE.ZIP 01 02\n");
    auto usage = board.Log("UseLogFile");
    EXPECT_EQ(std::count(usage.begin(), usage.end(), "MOVE HB2.GIF source: 1 target: 2  (JOHN DOE)"), 1);
    EXPECT_FALSE(board.Exists(kScanJournal));
  }
}

// ---------------------------------------------------------- runaway scans
// A request line in a template and a ToField that is not written as a sender
// reads would make the scan answer its own replies without end; one message
// of many request lines, a flood of moves and replies.

// A scan natively bounded in time, so that a scan that never ends fails.
RunResult BoundedScan(const ScanBoard& board) {
  if (!karvelo_test::TestRunner().empty()) return board.Scan();
  return karvelo_test::RunBoardUnder(board, {"/usr/bin/timeout", "60"}, {});
}

TEST(ScanRunaway, TheProgramsOwnRepliesAreNeverCarriedOut) {
  // A sender is trimmed and upper-cased, and so is ToField to recognise it.
  for (const char* to_field : {"MOVER ", "Mover"}) {
    SCOPED_TRACE(std::string("ToField \"") + to_field + "\"");
    ScanBoard board;
    board.Set("ToField", to_field);
    board.Users({{"JOHN DOE", 60}, {"MOVER", 60}});
    // The reply to a request holds a request line addressed to ToField.
    board.Write("C:\\KARVELO\\NOFILE.TPL", "NOWHERE.ZIP 1 2\r\n");
    FixtureMessage own = From("MOVER", "NOWHERE.ZIP 1 2");
    own.to = to_field;
    board.Messages({own});
    RunResult r = BoundedScan(board);
    EXPECT_EQ(r.status, 0);
    auto messages = board.Parsed();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(messages[0].header[120]), 226);
    EXPECT_EQ(board.Log("UserLogFile"), std::vector<std::string>{});
  }
}

TEST(ScanRunaway, RequestLinesPastTheTwentiethGetOneReply) {
  struct Case {
    const char* language;
    std::string reply;
  };
  const Case cases[] = {
      {"ENGLISH",
       "Your message holds 23 move requests: only the first 20 were carried out.\n"
       "The 3 after them, from \"NO21.ZIP 1 2 please\" on, were not: send them in another message.\n"},
      {"FRENCH",
       "Votre message contient 23 demandes de d\x82placement : seules les 20 premi\x8Ares ont \x82t\x82 "
       "trait\x82" "es.\nLes 3 suivantes, \x85 partir de \"NO21.ZIP 1 2 please\", ne l'ont pas \x82t\x82 :"
       " envoyez-les dans un autre message.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ScanBoard board;
    board.Set("Language", c.language);
    // Lines that are no request are not counted.
    std::string body = "Hello\nHB2.GIF 1 1\n";
    for (int i = 1; i <= 20; ++i) body += "NO" + std::to_string(i) + ".ZIP 1 2\n";
    body += "NO21.ZIP 1 2 please\nONE.ZIP 1 3\nNO23.ZIP 1 2";
    board.Messages({From("JOHN DOE", body)});
    RunResult r = board.Scan();
    EXPECT_EQ(r.status, 0);
    board.ExpectLists();  // ONE.ZIP, the 22nd request, stays where it is
    auto messages = board.Parsed();
    ASSERT_EQ(messages.size(), 22u);
    EXPECT_EQ(messages[20].text, "NOFILE NO20.ZIP 01 02\n");
    EXPECT_EQ(messages[21].to, "JOHN DOE");
    EXPECT_EQ(messages[21].subject, kSubject);
    EXPECT_EQ(messages[21].text, c.reply);
  }
}

// The postings' flushes would take seconds on a disk: the board lies in
// memory where the host has such a place.
TEST(ScanRunaway, AScanPostsAtMostAThousandMessagesAndLeavesTheRest) {
  std::unique_ptr<karvelo_test::ScopedEnv> in_memory;
  if (karvelo_test::FileExists("/dev/shm")) in_memory = std::make_unique<karvelo_test::ScopedEnv>("TMPDIR", "/dev/shm");
  ScanBoard board;
  // 21 request lines of files in no list: 20 refusals and the reply about the
  // last line, 21 postings per message.
  std::string body;
  for (int i = 1; i <= 21; ++i) body += "NO" + std::to_string(i) + ".ZIP 1 2\n";
  std::vector<FixtureMessage> requests(50, From("JOHN DOE", body));
  board.Messages(requests);
  RunResult r = board.Scan();
  EXPECT_EQ(r.status, 0);
  // 47 messages make 987 postings; the 48th could pass 1,000.
  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 50u + 47 * 21);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(static_cast<unsigned char>(messages[i].header[120]), i < 47 ? 226 : 225) << i;
  }
  auto usage = board.Log("UseLogFile");
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), "Limit of 1000 messages posted by one scan reached: 3 message(s) left for the next scan");
  // The next scan takes the messages left.
  EXPECT_EQ(board.Scan().status, 0);
  messages = board.Parsed();
  ASSERT_EQ(messages.size(), 50u + 50 * 21);
  EXPECT_EQ(static_cast<unsigned char>(messages[49].header[120]), 226);
  EXPECT_EQ(board.Log("UseLogFile").back(), ScanEvent());
}

// ----------------------------------------------------------------- rescans

TEST(ScanAgain, SecondScanProcessesNothingAndOwnForwardsAreIgnored) {
  ScanBoard board;
  board.Set("ForwardUser", "MOVER");  // the forward comes back to the scan
  board.Messages({From("NEWBIE", "HB2.GIF 1 2"), From("JOHN DOE", "NOWHERE.ZIP 1 2")});
  ASSERT_EQ(board.Scan().status, 0);
  RunResult second = board.Scan();
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(ScanBoard::Output(second), Scanning() + "\n");
  auto messages = board.Parsed();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[2].to, "MOVER");
  EXPECT_EQ(messages[2].from, "MOVER");
  EXPECT_EQ(static_cast<unsigned char>(messages[2].header[120]), 226) << "retired, not obeyed";
  const std::string base = board.Read(kBase);
  const std::string index = board.Read(kIndex);
  RunResult third = board.Scan();
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(board.Read(kBase), base);
  EXPECT_EQ(board.Read(kIndex), index);
  board.ExpectLists();
  EXPECT_EQ(board.Log("UserLogFile"),
            (std::vector<std::string>{"Move from NEWBIE forwarded to MOVER",
                                      "NOWHERE.ZIP is not in 1 file list  (JOHN DOE)"}));
  EXPECT_EQ(board.Log("UseLogFile"),
            (std::vector<std::string>{ScanEvent(), ScanEvent(), ScanEvent()}));
  EXPECT_EQ(board.DebugCopy(), "");
}

// ---------------------------------------------------------------- pending moves

// A scan with one system call failed, as strace injects it ("rename:error=EIO:when=1").
RunResult ScanInjected(const ScanBoard& board, const std::string& inject) {
  board.WriteConfig();
  return karvelo_test::RunProgram({karvelo_test::StraceExe(), "-f", "-o", "/dev/null", "-e", "inject=" + inject,
                                   karvelo_test::KarveloExe(), "C:\\KARVELO.CFG"},
                                  karvelo_test::TracedEnv(board.Env()), board.work);
}

// The list renames, whichever call the host layer makes them with.
constexpr char kFirstListRenameFails[] = "?rename,renameat,renameat2:error=EIO:when=1";

const char kJournal[] = "C:\\KARVELO\\TEMP1.$$$.JNL";

std::string Unfinished(const std::string& name) {
  return "MOVE of " + name + " unfinished: fix the cause above, the next run will complete it";
}

TEST(ScanPending, AMoveWhoseCommitFailedIsFinishedByTheNextScan) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is not usable here";
  ScanBoard board;
  board.Messages({From("JOHN DOE", "HB2.GIF 1 2")});
  RunResult first = ScanInjected(board, kFirstListRenameFails);
  // The request stays active for the next scan.
  EXPECT_EQ(first.status, 255);
  EXPECT_EQ(board.Log("ErrorLogFile"),
            (std::vector<std::string>{"Problem moving C:\\KARVELO\\TEMP1.$$$", Unfinished("HB2.GIF"),
                                      "Request of message 1 from JOHN DOE deferred at line 1: fix the cause above,"
                                      " the next scan takes it up there"}));
  EXPECT_EQ(board.DebugCopy(), "");
  EXPECT_TRUE(board.Exists(kJournal));
  board.ExpectLists();  // nothing replaced yet
  EXPECT_EQ(static_cast<unsigned char>(board.Parsed()[0].header[120]), 225);
  std::string base = board.Read(kBase);
  base[128 + 120] = static_cast<char>(226);

  // The next scan finishes the move before its walk; the request then finds
  // the file in its target area, and is retired without a reply.
  RunResult next = board.Scan();
  EXPECT_EQ(next.status, 0);
  const std::string recovered = "Interrupted MOVE HB2.GIF source: 1 target: 2  (JOHN DOE) completed by this run";
  EXPECT_EQ(ScanBoard::Output(next), Scanning() + "\n");
  EXPECT_EQ(MaskStamps(next.err), Stamp(recovered));
  EXPECT_EQ(board.Log("UseLogFile"),
            (std::vector<std::string>{ScanEvent(), "MOVE HB2.GIF source: 1 target: 2  (JOHN DOE)", ScanEvent()}));
  EXPECT_EQ(board.Log("ErrorLogFile").back(), recovered);
  EXPECT_FALSE(board.Exists(kJournal));
  board.Moved("HB2.GIF", 1, 2);
  board.ExpectLists();
  EXPECT_FALSE(board.Exists("C:\\FILES\\A1\\HB2.GIF"));
  EXPECT_EQ(board.Read(kBase), base);
}

TEST(ScanPending, AScanWhoseRecoveryFailsEndsBeforeItsWalk) {
  if (auto why = karvelo_test::NativeOnly("strace, to trace and fail its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (karvelo_test::StraceExe().empty()) GTEST_SKIP() << "strace is not usable here";
  ScanBoard board;
  board.Messages({From("JOHN DOE", "HB2.GIF 1 2")});
  ScanInjected(board, kFirstListRenameFails);
  ASSERT_TRUE(board.Exists(kJournal));

  // A new request waits in the base; the recovery's own rename fails.
  board.Messages({From("JOHN DOE", "ONE.ZIP 1 3")});
  const std::string base = board.Read(kBase), index = board.Read(kIndex);
  const std::vector<std::string> usage = board.Log("UseLogFile");
  const std::vector<std::string> errors = board.Log("ErrorLogFile");
  RunResult failed = ScanInjected(board, kFirstListRenameFails);
  EXPECT_EQ(failed.status, 255);
  EXPECT_EQ(failed.out.find("Halbrun"), std::string::npos) << "the walk did not start";
  std::vector<std::string> logged = errors;
  logged.push_back("Problem moving C:\\KARVELO\\TEMP1.$$$");
  logged.push_back("MOVE of HB2.GIF unfinished: fix the cause above, the next run will complete it");
  EXPECT_EQ(board.Log("ErrorLogFile"), logged);
  EXPECT_EQ(board.Log("UseLogFile"), usage);
  EXPECT_EQ(board.Read(kBase), base);
  EXPECT_EQ(board.Read(kIndex), index);
  board.ExpectLists();
  EXPECT_TRUE(board.Exists(kJournal));

  // Without the fault the next scan finishes the pending move, then the new one.
  RunResult next = board.Scan();
  EXPECT_EQ(next.status, 0);
  board.Moved("HB2.GIF", 1, 2);
  board.Moved("ONE.ZIP", 1, 3);
  board.ExpectLists();
  EXPECT_FALSE(board.Exists(kJournal));
}

TEST(ScanPending, AScanWithoutAPendingMoveTakesNoLock) {
  ScanBoard board;
  FixtureMessage other = From("JOHN DOE", "HB2.GIF 1 2");
  other.to = "SYSOP";
  board.Messages({other});
  EXPECT_EQ(board.Scan().status, 0);
  EXPECT_FALSE(board.Exists("C:\\KARVELO\\TEMP1.$$$.LCK"));
  EXPECT_FALSE(board.Exists(kJournal));
}

}  // namespace
