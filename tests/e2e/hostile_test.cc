// End-to-end tests of hostile and damaged inputs: unsafe names in batch
// arguments and request lines, very long lines, binary garbage, NUL and
// Ctrl-Z bytes in the board's files, damaged message bases, index files and
// user bases, an over-long ToField and an over-long reply. Each case gives a
// clear error or the ruled result, and every file that the case does not
// concern (files outside the board included) keeps its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "support/fixture.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::Board;
using karvelo_test::BuildBase;
using karvelo_test::Entry;
using karvelo_test::FixtureBase;
using karvelo_test::FixtureMessage;
using karvelo_test::LogEvents;
using karvelo_test::ParseBase;
using karvelo_test::ParsedMessage;
using karvelo_test::RunResult;
using karvelo_test::TreeSnapshot;
using karvelo_test::UserRecord;

constexpr char kList1[] = "C:\\BBS\\A1.LST";
constexpr char kList2[] = "C:\\BBS\\A2.LST";
constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
constexpr char kIndex[] = "C:\\BBS\\MAIN.IDX";
constexpr char kNoFile[] = "C:\\KARVELO\\NOFILE.TPL";
constexpr int kStatusSystemError = 255;

const std::string kHeader1 = "== Uploads ==\r\n";
const std::string kHeader2 = "== Graphics ==\r\n";

// Entries whose names would lead out of the area directories if a name were
// ever joined to a directory: they are in the list so that only the name
// check can refuse them.
const char* const kUnsafeNames[] = {"..\\..\\V.ZIP", "../../V.ZIP", "C:V.ZIP", "C:\\V.ZIP", ".."};

std::string List1() {
  std::string text = kHeader1;
  for (const char* name : kUnsafeNames) text += Entry(name, {"Not a file of this area"});
  text += Entry("HB2.GIF", {"Hubble deep field", "256 colours"});
  text += Entry("ONE.ZIP", {"The first archive"});
  return text;
}

std::string List2() { return kHeader2 + Entry("CATS.GIF", {"Two cats"}); }

// A board with two areas on C:, the templates, a user base, and files that
// lie outside both area directories: C:\V.ZIP, D:\V.ZIP and a file beside
// the drives.
struct HostileBoard : Board {
  HostileBoard() {
    AddArea(kList1, "C:\\FILES\\A1\\", "Uploads");
    AddArea(kList2, "C:\\FILES\\A2\\", "Graphics");
    Write(kList1, List1());
    Write(kList2, List2());
    Write("C:\\FILES\\A1\\HB2.GIF", "GIF89a picture");
    Write("C:\\FILES\\A1\\ONE.ZIP", "PK archive");
    Write("C:\\FILES\\A2\\CATS.GIF", "GIF89a cats");
    Write("C:\\V.ZIP", "outside the areas");
    Write("D:\\V.ZIP", "on another drive");
    karvelo_test::WriteFile(root.path + "/OUTSIDE.TXT", "beside the drives");
    const std::pair<const char*, const char*> templates[] = {
        {kNoFile, "NOFILE %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
        {"C:\\KARVELO\\NOAREA.TPL", "NOAREA %FILE_TO_MOVE% %AREA_ORI% %AREA_TAR%\r\n"},
        {"C:\\KARVELO\\OTHER.TPL", "OTHER %FILE_TO_MOVE% %GOOD_AREA%\r\n"},
        {"C:\\KARVELO\\ORIFORB.TPL", "ORIFORB %FILE_TO_MOVE%\r\n"},
        {"C:\\KARVELO\\TARFORB.TPL", "TARFORB %FILE_TO_MOVE%\r\n"},
        {"C:\\KARVELO\\FORWARD.TPL", "FORWARD %FORWARD_USER%\r\n"},
    };
    for (const auto& [path, text] : templates) Write(path, text);
    Write("C:\\BBS\\USERS.DAT", UserRecord("SYSOP", 255) + UserRecord("John Doe", 100) +
                                    UserRecord("VALIDATOR", 200));
    Write(kBase, BuildBase({}).base);
    Write(kIndex, "");
  }

  // Every file under the board's root except the logs, the lock file, the
  // configuration and the temporary files, which a run may write whatever it
  // decides.
  std::map<std::string, std::string> Snapshot() const {
    auto files = TreeSnapshot(root.path);
    for (auto it = files.begin(); it != files.end();) {
      const std::string& p = it->first;
      bool skip = p.ends_with(".LOG") || p.ends_with(".LCK") || p.ends_with(".CFG") ||
                  p.ends_with(".$$$");
      it = skip ? files.erase(it) : std::next(it);
    }
    return files;
  }

  std::vector<std::string> Errors() const { return LogEvents(Host("C:\\KARVELO\\ERROR.LOG")); }
  std::vector<std::string> UserLog() const { return LogEvents(Host("C:\\KARVELO\\USER.LOG")); }

  void PutBase(const FixtureBase& files) const {
    Write(kBase, files.base);
    Write(kIndex, files.index);
  }
};

// The relative paths whose bytes differ between two snapshots (or that exist
// in only one of them).
std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::set<std::string> changed;
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    if (it == after.end() || it->second != bytes) changed.insert(path);
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) changed.insert(path);
  }
  return changed;
}

const std::set<std::string> kBaseFiles = {"/c/BBS/MAIN.MSG", "/c/BBS/MAIN.IDX"};
const std::set<std::string> kNothing = {};

// The messages that a run appended to a base that held `before` messages.
std::vector<ParsedMessage> Appended(const HostileBoard& board, std::size_t before) {
  std::vector<ParsedMessage> all = ParseBase(board.Read(kBase));
  if (all.size() < before) return {};
  return {all.begin() + static_cast<long>(before), all.end()};
}

std::vector<std::string> Texts(const std::vector<ParsedMessage>& messages) {
  std::vector<std::string> texts;
  for (const ParsedMessage& m : messages) texts.push_back(m.text);
  return texts;
}

FixtureMessage Request(const std::string& body, const std::string& from = "JOHN DOE") {
  FixtureMessage m;
  m.from = from;
  m.body = body;
  return m;
}

// ---------------------------------------------------------------------------
// Batch arguments.

struct BatchCase {
  const char* label;
  std::vector<std::string> args;  // file name, origin, target
  int status;
};

class HostileBatchArguments : public testing::TestWithParam<BatchCase> {};

TEST_P(HostileBatchArguments, AreRefusedWithoutTouchingAnyFile) {
  const BatchCase& c = GetParam();
  HostileBoard board;
  auto before = board.Snapshot();
  RunResult r = board.Run(c.args);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
  if (c.status != kStatusSystemError) {
    EXPECT_EQ(board.UserLog().size(), 1u);
    EXPECT_TRUE(board.Errors().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileBatchArguments,
    testing::Values(BatchCase{"DotDotBackslash", {"..\\..\\V.ZIP", "1", "2"}, 10},
                    BatchCase{"DotDotSlash", {"../../V.ZIP", "1", "2"}, 10},
                    BatchCase{"DriveRelative", {"C:V.ZIP", "1", "2"}, 10},
                    BatchCase{"DriveRoot", {"C:\\V.ZIP", "1", "2"}, 10},
                    BatchCase{"ParentDirectory", {"..", "1", "2"}, 10},
                    BatchCase{"CurrentDirectory", {".", "1", "2"}, 10},
                    BatchCase{"ControlCharacters", {"HB2\x01\x1b[2J\x07", "1", "2"}, 10},
                    BatchCase{"EmptyName", {"", "1", "2"}, 10},
                    BatchCase{"NameTooLong", {"HB2.GIFXXXXXX", "1", "2"}, kStatusSystemError},
                    // Area 0 is in every forbidden list that has fewer than 100 entries.
                    BatchCase{"AreaZero", {"HB2.GIF", "0", "2"}, 12},
                    BatchCase{"AreaNegative", {"HB2.GIF", "-1", "2"}, 11},
                    BatchCase{"AreaNotANumber", {"HB2.GIF", "X", "2"}, 12},
                    BatchCase{"AreaPastTheList", {"HB2.GIF", "1", "3"}, 11}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Request lines.

TEST(HostileRequestLines, UnsafeNamesAreAnsweredAsFilesFoundNowhere) {
  HostileBoard board;
  std::string long_word(10000, 'a');
  std::string body = std::string("..\\..\\V.ZIP 1 2\n../../V.ZIP 1 2\nC:V.ZIP 1 2\n.. 1 2\n") +
                     "HB2\x07\x1b.GIF 1 2\n" + long_word + " 1 2\n";
  // A NUL byte ends a line: neither half is a request.
  body += std::string("ONE.ZIP\0 1 2\n", 13);
  board.PutBase(BuildBase({Request(body)}));
  auto before = board.Snapshot();
  RunResult r = board.Run({});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Changed(before, board.Snapshot()), kBaseFiles);
  EXPECT_EQ(Texts(Appended(board, 1)),
            (std::vector<std::string>{"NOFILE ..\\..\\V.ZIP 01 02\n", "NOFILE ../../V.ZIP 01 02\n",
                                      "NOFILE C:V.ZIP 01 02\n", "NOFILE .. 01 02\n",
                                      "NOFILE HB2\x07\x1b.GIF 01 02\n",
                                      "NOFILE " + std::string(79, 'A') + " 01 02\n"}));
  EXPECT_EQ(ParseBase(board.Read(kBase))[0].header[120], '\xE2');  // retired
}

// ---------------------------------------------------------------------------
// Long lines, garbage, NUL and Ctrl-Z in the configuration.

struct ConfigCase {
  const char* label;
  std::function<std::string(const std::string&)> damage;  // of the configuration text
  bool read_through;  // the load reached the end, so the language was selected
};

class DamagedConfiguration : public testing::TestWithParam<ConfigCase> {};

TEST_P(DamagedConfiguration, IsRefusedAsNotValid) {
  HostileBoard board;
  board.WriteConfig();
  std::string text = GetParam().damage(board.ConfigText());
  board.Write("C:\\KARVELO.CFG", text);
  auto before = board.Snapshot();
  RunResult r = board.RunArgs({"C:\\KARVELO.CFG", "HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, kStatusSystemError);
  // Message 5, in French when the load stopped before it selected the language.
  int message = GetParam().read_through ? frame::kLanguageEntries + 5 : 5;
  std::string expected =
      karvelo_test::FormatMessage(frame::kMessageCatalogue[message], "C:\\KARVELO.CFG");
  EXPECT_EQ(r.err.find(expected), 0u) << r.err;
  EXPECT_NE(r.err.find(" karvelo-check C:\\KARVELO.CFG "), std::string::npos) << r.err;
  EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
  EXPECT_EQ(board.Read("C:\\KARVELO.CFG"), text);
}

std::string InsertAfterLine(const std::string& text, int line, const std::string& insert) {
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at) + insert + text.substr(at);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedConfiguration,
    testing::Values(
        ConfigCase{"LongComment",
                   [](const std::string& t) {
                     return InsertAfterLine(t, 3, "#" + std::string(9999, 'c') + "\r\n");
                   },
                   false},
        ConfigCase{"LongValue",
                   [](const std::string& t) {
                     return InsertAfterLine(t, 0, "TempFile1=" + std::string(9990, 'T') + "\r\n");
                   },
                   false},
        ConfigCase{"CtrlZInTheMiddle",
                   [](const std::string& t) { return InsertAfterLine(t, 10, "\x1a"); }, true},
        ConfigCase{"BinaryGarbage",
                   [](const std::string& t) {
                     return InsertAfterLine(t, 5, std::string("\x01\xFF\x80\x1b garbage\0=x\r\n", 17));
                   },
                   false}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// The area list.

TEST(HostileAreaList, LongLinesAndGarbageAfterTheRecordsDoNotDisturbAMove) {
  HostileBoard board;
  std::string records = board.Read("C:\\BBS\\AREAS.DAT");
  board.Write("C:\\BBS\\AREAS.DAT", records + std::string(10000, 'x') + "\r\n" +
                                        std::string("\0\x1a\xFF garbage\r\n", 13));
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string block = Entry("HB2.GIF", {"Hubble deep field", "256 colours"});
  EXPECT_EQ(board.Read(kList2), kHeader2 + Entry("CATS.GIF", {"Two cats"}) + block);
  EXPECT_TRUE(board.Exists("C:\\FILES\\A2\\HB2.GIF"));
}

TEST(HostileAreaList, ALongLineOrGarbageInPlaceOfTheRecordsStopsTheMove) {
  for (const std::string& junk :
       {std::string(10000, 'x') + "\r\n", std::string("\x01\xFF\0:\\..\\\x1a", 9) + std::string(400, '\0')}) {
    HostileBoard board;
    std::string records = board.Read("C:\\BBS\\AREAS.DAT");
    board.Write("C:\\BBS\\AREAS.DAT", junk + records);
    auto before = board.Snapshot();
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    EXPECT_EQ(r.status, kStatusSystemError) << r.out;
    EXPECT_FALSE(board.Errors().empty());
    EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
  }
}

TEST(HostileAreaList, TwoAreasThatReadAsOneListAreRefused) {
  // A Ctrl-Z after the first record ends the text read of the list paths, so
  // area 2's list path reads as area 1's; the same happens with two records
  // that name one list. The entry must not end up twice in that list.
  for (bool ctrl_z : {true, false}) {
    SCOPED_TRACE(ctrl_z ? "Ctrl-Z" : "shared list");
    HostileBoard board;
    std::string records = board.Read("C:\\BBS\\AREAS.DAT");
    std::string second = karvelo_test::AreaRecord("c:\\bbs\\a1.lst", "C:\\FILES\\A2\\", "Graphics");
    board.Write("C:\\BBS\\AREAS.DAT",
                ctrl_z ? records.substr(0, 96) + "\x1a" + records.substr(96) : records.substr(0, 96) + second);
    auto before = board.Snapshot();
    RunResult r = board.Run({"HB2.GIF", "1", "2"});
    EXPECT_EQ(r.status, kStatusSystemError) << r.out;
    std::string list = ctrl_z ? kList1 : "c:\\bbs\\a1.lst";
    EXPECT_EQ(board.Errors(), std::vector<std::string>{"Could not open " + list + " in read mode"});
    EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
  }
}

// ---------------------------------------------------------------------------
// File lists.

// Deterministic bytes of every value but the line feed.
std::string Garbage(std::size_t n, std::uint32_t seed) {
  std::string g;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    char c = static_cast<char>((seed >> 16) & 0xFF);
    g += c == '\n' ? '\0' : c;
  }
  return g;
}

TEST(HostileFileLists, LongLinesGarbageNulAndCtrlZAreMovedByteForByte) {
  HostileBoard board;
  std::string block = std::string("HB2.GIF      Hubble\x1a deep\0 field\r\n ", 35) +
                      std::string(1500, '\xFF') + "\r\n";
  std::string source = kHeader1 + std::string(10000, 'L') + "\r\n" + "\x01" + Garbage(5000, 7) +
                       "\r\n" + block + "ONE.ZIP      After\x1a\r\n" + Garbage(3000, 9);
  // The long line and the garbage line sort before HB2.GIF and have no NUL at
  // their 14th byte, so the block goes in front of ZZZ.ZIP.
  std::string garbage_line = "\x01" + Garbage(12, 3) + "x" + Garbage(8000, 11) + "\r\n";
  std::string target_head = kHeader2 + std::string(10000, 'A') + "\r\n" + garbage_line;
  std::string target_tail = "ZZZ.ZIP      Last\r\n";
  board.Write(kList1, source);
  board.Write(kList2, target_head + target_tail);
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::size_t at = source.find(block);
  EXPECT_TRUE(board.Read(kList1) == source.substr(0, at) + source.substr(at + block.size()));
  EXPECT_TRUE(board.Read(kList2) == target_head + block + target_tail);
}

TEST(HostileFileLists, ADescriptionLineOfTenThousandBytesIsRefused) {
  HostileBoard board;
  board.Write(kList1, kHeader1 + Entry("HB2.GIF", {std::string(10000, 'd')}));
  auto before = board.Snapshot();
  RunResult r = board.Run({"HB2.GIF", "1", "2"});
  EXPECT_EQ(r.status, kStatusSystemError);
  EXPECT_EQ(board.Errors(),
            std::vector<std::string>{"Description of HB2.GIF is too long (more than 2000 characters)"});
  EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
}

// ---------------------------------------------------------------------------
// Templates.

TEST(HostileTemplates, LongLinesAndCtrlZ) {
  struct Case {
    std::string text;      // of the template
    std::string expected;  // reply text as parsed
  };
  std::string long_line(10000, 't');
  const Case cases[] = {
      {long_line + " %FILE_TO_MOVE%\r\n", long_line + " NOSUCH.ZIP\n"},
      {"Before\r\n\x1a" "After %FILE_TO_MOVE%\r\n", "Before\n"},
  };
  for (const Case& c : cases) {
    HostileBoard board;
    board.Write(kNoFile, c.text);
    board.PutBase(BuildBase({Request("NOSUCH.ZIP 1 2")}));
    RunResult r = board.Run({});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Texts(Appended(board, 1)) == std::vector<std::string>{c.expected});
  }
}

TEST(HostileTemplates, AnExpansionPastTheReplyLimitPostsNothing) {
  HostileBoard board;
  // 12,500 characters and a name of 10: 12,510 fit, a second name does not.
  board.Write(kNoFile, std::string(12500, 'r') + "%FILE_TO_MOVE%%FILE_TO_MOVE%");
  board.PutBase(BuildBase({Request("NOSUCH.ZIP 1 2")}));
  auto before = board.Snapshot();
  RunResult r = board.Run({});
  // The request waits, active, for a template that makes a reply.
  ASSERT_EQ(r.status, 255) << r.out;
  EXPECT_EQ(board.Errors(), (std::vector<std::string>{"File too big to turn it into a message",
                                                      "Request of message 1 from JOHN DOE deferred at line 1: fix the"
                                                      " cause above, the next scan takes it up there"}));
  EXPECT_TRUE(Appended(board, 1).empty());
  EXPECT_EQ(Changed(before, board.Snapshot()), std::set<std::string>{"/c/KARVELO/TEMP1.$$$.SCN"});
  EXPECT_EQ(board.Read(kIndex).size(), 64u);  // the message's own record, nothing appended
}

// ---------------------------------------------------------------------------
// Message bases and index files.

// A request whose body fills exactly `blocks` - 1 blocks, with a line at its
// very end (the last 20 bytes of the last block).
FixtureMessage RequestAtTheEnd(int blocks, const std::string& line) {
  FixtureMessage m = Request("");
  std::size_t length = static_cast<std::size_t>(blocks - 1) * 128;
  std::string body(length - line.size() - 1, ' ');
  m.body = body + "\n" + line;
  m.blocks = blocks;
  return m;
}

TEST(HostileBases, BlockCountsAtAndPastTheBodyBuffer) {
  struct Case {
    const char* label;
    int blocks;
    bool line_seen;  // the request at the end of the body is processed
  };
  const Case cases[] = {
      {"98 blocks: the body fills the buffer but for 96 bytes", 98, true},
      {"99 blocks: the last 32 bytes lie past the buffer", 99, false},
      {"255 blocks", 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileBoard board;
    // The request must reach the last 20 bytes of the body.
    board.PutBase(BuildBase({RequestAtTheEnd(c.blocks, "NOSUCH1.ZIP 1 2     "),
                             Request("NOSUCH2.ZIP 1 2")}));
    RunResult r = board.Run({});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> expected;
    if (c.line_seen) expected.push_back("NOFILE NOSUCH1.ZIP 01 02\n");
    expected.push_back("NOFILE NOSUCH2.ZIP 01 02\n");
    EXPECT_EQ(Texts(Appended(board, 2)), expected);
    auto all = ParseBase(board.Read(kBase));
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].header[120], '\xE2');
    EXPECT_EQ(all[1].header[120], '\xE2');
  }
}

TEST(HostileBases, BlockCountsZeroAndOneReadAsEmptyBodies) {
  for (int blocks : {0, 1}) {
    SCOPED_TRACE(blocks);
    HostileBoard board;
    FixtureMessage empty = Request("");
    empty.blocks = blocks;
    FixtureBase files = BuildBase({empty, Request("NOSUCH.ZIP 1 2")});
    board.PutBase(files);
    RunResult r = board.Run({});
    ASSERT_EQ(r.status, 0) << r.out;
    // The walk stays in step: the message after the empty one is processed.
    EXPECT_EQ(Texts(Appended(board, 2)), std::vector<std::string>{"NOFILE NOSUCH.ZIP 01 02\n"});
    std::string base = board.Read(kBase);
    std::string first = files.base.substr(128, 128);
    first[120] = '\xE2';
    EXPECT_EQ(base.substr(128, 128), first);
    EXPECT_EQ(base[256 + 120], '\xE2');
  }
}

TEST(HostileBases, ATruncatedLastHeaderIsLeftAloneAlsoWhenRepliesFollowIt) {
  HostileBoard board;
  FixtureBase files = BuildBase({Request("NOSUCH.ZIP 1 2"), Request("NOSUCH.ZIP 1 2")});
  std::size_t second = 128 + 256;
  std::string cut = files.base.substr(0, second + 124);  // 4 bytes short of a header
  board.Write(kBase, cut);
  board.Write(kIndex, files.index);
  RunResult r = board.Run({});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string base = board.Read(kBase);
  ASSERT_GT(base.size(), cut.size());
  // The first message is retired; the piece of the second keeps its bytes, and
  // the reply to the first is appended whole behind it.
  EXPECT_EQ(base[128 + 120], '\xE2');
  EXPECT_EQ(base.substr(second, 124), cut.substr(second, 124));
  std::string reply = base.substr(cut.size());
  ASSERT_EQ(reply.size(), 256u);
  EXPECT_EQ(reply.substr(23, 8), "JOHN DOE");
  EXPECT_EQ(reply.substr(128, 24), "NOFILE NOSUCH.ZIP 01 02\xE3");
  // The index: the first record retired, the second untouched, the reply's appended.
  std::string index = board.Read(kIndex);
  ASSERT_EQ(index.size(), 3u * 64);
  EXPECT_EQ(index.substr(64, 64), files.index.substr(64, 64));
}

// A file that is no message base is refused with one line, nothing written;
// a base of its header alone is a base without messages.
TEST(HostileBases, TruncatedBaseHeaderEmptyBaseOrRandomBytes) {
  std::string random(4096, '\0');
  unsigned state = 12345;
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  struct Case {
    const char* what;
    std::string base;
    int status;
  };
  const Case cases[] = {
      {"empty", "", 255},
      {"a piece of a header", BuildBase({}).base.substr(0, 60), 255},
      {"random bytes", random, 255},
      {"its header alone", BuildBase({}).base, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileBoard board;
    board.Write(kBase, c.base);
    auto before = board.Snapshot();
    RunResult r = board.Run({});
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(Changed(before, board.Snapshot()), kNothing);
    bool refused = r.err.find("C:\\BBS\\MAIN.MSG is not a message base") != std::string::npos;
    EXPECT_EQ(refused, c.status == 255) << r.err;
    if (refused) {
      EXPECT_EQ(r.out.find("Scanning"), std::string::npos) << r.out;
    }
  }
}

TEST(HostileBases, LowestAboveHighestAndShortIndexLeaveTheIndexAlone) {
  struct Case {
    const char* label;
    std::int32_t lowest;   // of the base header
    std::size_t records;   // of the index kept
  };
  const Case cases[] = {
      {"lowest number above every message", 40, 2},
      {"index shorter than the base", 1, 1},
      {"empty index", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileBoard board;
    FixtureMessage first = Request("NOSUCH.ZIP 1 2");
    first.number = 1;
    FixtureBase files = BuildBase({first, Request("NOSUCH.ZIP 1 2")}, c.lowest);
    files.index.resize(c.records * 64);
    board.PutBase(files);
    RunResult r = board.Run({});
    ASSERT_EQ(r.status, 0) << r.out;
    auto all = ParseBase(board.Read(kBase));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].header[120], '\xE2');
    EXPECT_EQ(all[1].header[120], '\xE2');
    std::string index = board.Read(kIndex);
    ASSERT_EQ(index.size(), files.index.size() + 2 * 64);  // the two replies' records
    std::string kept = index.substr(0, files.index.size());
    if (c.lowest == 40) {
      EXPECT_EQ(kept, files.index);
    } else if (c.records == 1) {
      EXPECT_EQ(kept.substr(0, 4), std::string("\x80\xFF\xFF\xFF", 4));  // -128
      EXPECT_EQ(kept.substr(4), files.index.substr(4));
    }
  }
}

TEST(HostileBases, AnIndexCutInsideARecordKeepsTheRecordsPostedBehindTheCut) {
  HostileBoard board;
  FixtureBase files = BuildBase({Request("NOSUCH.ZIP 1 2"), Request("NOSUCH.ZIP 1 2")});
  files.index.resize(64 + 2);  // the second record cut after 2 bytes
  board.PutBase(files);
  RunResult r = board.Run({});
  ASSERT_EQ(r.status, 0) << r.out;
  auto all = ParseBase(board.Read(kBase));
  ASSERT_EQ(all.size(), 4u);
  std::string index = board.Read(kIndex);
  ASSERT_EQ(index.size(), files.index.size() + 2 * 64);
  EXPECT_EQ(index.substr(4, 62), files.index.substr(4, 62));
  EXPECT_EQ(index.substr(0, 4), std::string("\x80\xFF\xFF\xFF", 4));  // -128: retired
  // The replies' records, appended behind the cut, still point at the replies.
  for (int i = 0; i < 2; ++i) {
    std::string record = index.substr(66 + 64 * static_cast<std::size_t>(i), 64);
    long offset = static_cast<unsigned char>(record[0]) | static_cast<unsigned char>(record[1]) << 8 |
                  static_cast<unsigned char>(record[2]) << 16;
    EXPECT_EQ(offset, all[2 + static_cast<std::size_t>(i)].offset);
  }
}

// ---------------------------------------------------------------------------
// User bases.

TEST(HostileUserBases, OddSizesAndRecordsAcrossAReadOfManyRecords) {
  struct Case {
    const char* label;
    std::string users;
    bool known;   // JOHN DOE is found with his level
    bool broken;  // no whole number of records: a sender not found may be in what is lost
  };
  std::string john = UserRecord("JOHN DOE", 100);
  std::string filler = UserRecord("SOMEBODY", 1);
  std::string many;
  for (int i = 0; i < 160; ++i) many += filler;
  const Case cases[] = {
      {"empty", "", false, false},
      {"one byte short of a record", john.substr(0, 399), false, true},
      {"a record and one byte", john + "x", true, true},
      {"record 161, just past a read of 160", many + john, true, false},
      {"record 161 cut short", many + john.substr(0, 200), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileBoard board;
    board.Write("C:\\BBS\\USERS.DAT", c.users);
    board.PutBase(BuildBase({Request("NOSUCH.ZIP 1 2")}));
    RunResult r = board.Run({});
    bool deferred = c.broken && !c.known;
    ASSERT_EQ(r.status, deferred ? 255 : 0) << r.out;
    auto replies = Texts(Appended(board, 1));
    if (c.known) {
      EXPECT_EQ(replies, std::vector<std::string>{"NOFILE NOSUCH.ZIP 01 02\n"});
      EXPECT_TRUE(board.Errors().empty());
    } else if (deferred) {
      // The request waits for the user base to be whole again.
      EXPECT_TRUE(replies.empty());
      EXPECT_EQ(ParseBase(board.Read(kBase))[0].header[120], '\xE1');
      EXPECT_EQ(board.Errors(), (std::vector<std::string>{"User JOHN DOE unknown in user base",
                                                          "Request of message 1 from JOHN DOE deferred at line 1:"
                                                          " fix the cause above, the next scan takes it up there"}));
    } else {
      EXPECT_TRUE(replies.empty());
      EXPECT_EQ(board.Errors(), std::vector<std::string>{"User JOHN DOE unknown in user base"});
    }
  }
}

// ---------------------------------------------------------------------------
// A ToField of 29 characters.

TEST(HostileToField, TwentyNineCharactersSelectOnlyHeadersThatHoldThemAll) {
  HostileBoard board;
  const std::string to_field = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123";
  board.Set("ToField", to_field);
  FixtureMessage plain = Request("NOSUCH1.ZIP 1 2");
  plain.to = to_field.substr(0, 25);
  FixtureMessage full = Request("NOSUCH2.ZIP 1 2");
  full.to = to_field.substr(0, 25);
  FixtureBase files = BuildBase({plain, full});
  // The second header holds the last 4 characters past its recipient field.
  std::size_t second = 128 + 256;
  files.base.replace(second + 48, 4, to_field.substr(25));
  board.PutBase(files);
  RunResult r = board.Run({});
  ASSERT_EQ(r.status, 0) << r.out;
  auto all = ParseBase(board.Read(kBase));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].header, files.base.substr(128, 128));  // not selected
  EXPECT_EQ(all[1].header[120], '\xE2');
  // The reply's sender is cut to its 25 characters; the fields beside it keep theirs.
  const ParsedMessage& reply = all[2];
  EXPECT_EQ(reply.header.substr(58, 25), to_field.substr(0, 25));
  EXPECT_EQ(reply.header.substr(83, 20), "KARVELO (" KARVELO_PROJECT_VERSION ") ERROR");
  EXPECT_EQ(reply.text, "NOFILE NOSUCH2.ZIP 01 02\n");
}

}  // namespace
