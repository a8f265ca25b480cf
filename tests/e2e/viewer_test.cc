// karvelo-view on fixture bases: the listing with active and retired
// messages, message texts with byte 227 line ends, empty bodies, missing
// numbers, arguments and unreadable bases, damaged bases, terminal output,
// and a base that is byte-equal after every run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "msgbase/mbf.h"
#include "support/files.h"
#include "support/msgbase_fixture.h"
#include "support/run.h"
#include "support/terminal.h"

namespace karvelo_test {
namespace {

// Both fills and cuts: resize appends spaces to a shorter text and drops the characters past width
// from a longer one, so the result is exactly width characters.
std::string Pad(const std::string& text, std::size_t width) {
  std::string s = text;
  s.resize(width, ' ');
  return s;
}

// One line of the listing as the sysop reads it.
std::string Row(const std::string& number, const std::string& date, const std::string& time,
                const std::string& from, const std::string& to, const std::string& subject,
                const std::string& state) {
  // The number is right-aligned in 7 columns, "7" becoming six spaces and the digit. It must have
  // at most 7 characters: the subtraction is unsigned and would wrap for a longer one.
  return std::string(7 - number.size(), ' ') + number + " " + date + " " + time + " " + Pad(from, 25) + " " + Pad(to, 25) + " " +
         Pad(subject, 25) + " " + state + "\n";
}

// Each 26 is the 25-character column of Row plus the space that Row puts after it. " Number"
// likewise fills the 7 columns of the number, so a width changed in one place has to change in the
// other.
const std::string kHeading =
    " Number Date     Time  " + Pad("From", 26) + Pad("To", 26) + Pad("Subject", 26) + "State\n";

// An active byte of 225 is listed as active and 226 as retired. No date or time is set here, so
// the expected outputs rely on the fixture's own 01-22-94 14:05.
FixtureMessage Message(const std::string& from, const std::string& to, const std::string& subject,
                       const std::string& body, unsigned char active = 225) {
  FixtureMessage m;
  m.from = from;
  m.to = to;
  m.subject = subject;
  m.body = body;
  m.active = active;
  return m;
}

// A base in a temporary directory, C: mapped to it.
struct ViewBoard {
  // lowest is the number of the first message and the others follow on from it: three messages
  // with lowest 7 are numbered 7, 8 and 9.
  explicit ViewBoard(const std::vector<FixtureMessage>& messages, std::int32_t lowest = 1) {
    MakeDirs(dir.path + "/BBS");
    FixtureBase b = BuildBase(messages, lowest);
    base = dir.path + "/BBS/MAIN.MSG";
    index = dir.path + "/BBS/MAIN.IDX";
    WriteFile(base, b.base);
    WriteFile(index, b.index);
  }
  // Passes the arguments on unchanged and sets only the mapping of C:, with no locale variable.
  // The tests therefore expect accents as code page bytes, such as \x82, in the captured output.
  RunResult View(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {KarveloViewExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, {"KARVELO_DRIVE_C=" + dir.path}, dir.path);
  }
  TempDir dir;
  // Host paths, not DOS ones, so a test that passes base does not depend on the drive mapping.
  std::string base, index;
};

std::vector<FixtureMessage> ThreeMessages() {
  FixtureMessage empty = Message("SYSOP", "ALL", "notice", "");
  // blocks counts the header too, so 1 leaves no room for a body. Left unset, an empty body still
  // gets one block of spaces, a case that EmptyBodiesShowOnlyTheHeader compares with this one.
  empty.blocks = 1;  // a header without body blocks
  return {Message("JOHN DOE", "MOVER", "move", "HB2.GIF 72 45"),
          Message("ANNE LEROUX", "JOHN DOE", "r\x82ponse", "Fait.", 226), empty};
}

TEST(Viewer, ListsEveryMessageWithItsState) {
  // Starting at 7 shows that the listing prints the base's own numbers, not positions counted from
  // 1.
  ViewBoard board(ThreeMessages(), 7);
  RunResult r = board.View({board.base});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kHeading +
                       Row("7", "01-22-94", "14:05", "JOHN DOE", "MOVER", "move", "active") +
                       Row("8", "01-22-94", "14:05", "ANNE LEROUX", "JOHN DOE", "r\x82ponse",
                           "retired") +
                       Row("9", "01-22-94", "14:05", "SYSOP", "ALL", "notice", "active"));
  EXPECT_EQ(r.err, "");
}

TEST(Viewer, ListsABaseWithoutMessages) {
  // A count of zero is a valid base: the heading is still printed and the status is 0, unlike the
  // status 2 of a file that is not a base.
  ViewBoard board({});
  RunResult r = board.View({board.base});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kHeading);
}

TEST(Viewer, ShowsTheTextWithItsLineEndsAndWithoutTheSpaceFill) {
  // Two body blocks: the separators fall in both, the fill ends the second.
  std::string long_line(150, 'x');
  // The second body takes 186 bytes: line ends at offsets 13, 25 and 26 lie in the first 128-byte
  // block and the one at 177 in the second. The three spaces after "merci" cannot be told from the
  // 70 bytes of fill behind them, so the output loses both.
  ViewBoard board({Message("JOHN DOE", "MOVER", "move", "first"),
                   Message("ANNE LEROUX", "MOVER", "deux", "HB2.GIF 72 45\nDOC.ZIP 3 4\n\n" +
                                                               long_line + "\nmerci   ",
                           226)});
  RunResult r = board.View({board.base, "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Message: 2 (retired)\n"
            "Date:    01-22-94 14:05\n"
            "From:    ANNE LEROUX\n"
            "To:      MOVER\n"
            "Subject: deux\n"
            "\n"
            "HB2.GIF 72 45\nDOC.ZIP 3 4\n\n" +
                long_line + "\nmerci\n");
}

TEST(Viewer, EmptyBodiesShowOnlyTheHeader) {
  // Message 1 has no body block at all and message 2 has one holding only spaces. Both must end
  // after the blank line that follows the subject, with no extra empty line for the fill.
  FixtureMessage no_blocks = Message("SYSOP", "ALL", "a", "");
  no_blocks.blocks = 1;
  FixtureMessage spaces = Message("SYSOP", "ALL", "b", "");  // one block of spaces
  ViewBoard board({no_blocks, spaces});
  for (const char* number : {"1", "2"}) {
    RunResult r = board.View({board.base, number});
    EXPECT_EQ(r.status, 0) << number;
    EXPECT_EQ(r.out, std::string("Message: ") + number +
                         " (active)\nDate:    01-22-94 14:05\nFrom:    SYSOP\nTo:      ALL\n"
                         "Subject: " + (number[0] == '1' ? "a" : "b") + "\n\n");
  }
}

TEST(Viewer, MissingMessageNumberEndsWithStatusOne) {
  ViewBoard board(ThreeMessages(), 7);
  // The base holds 7 to 9, so 6 and 10 are the nearest numbers outside it. 0 is well formed as an
  // argument and so gets status 1 for a missing message, not the status 2 of a usage error.
  for (const char* number : {"6", "10", "0"}) {
    RunResult r = board.View({board.base, number});
    EXPECT_EQ(r.status, 1) << number;
    EXPECT_EQ(r.out, "") << number;
    EXPECT_EQ(r.err, "karvelo-view: no message " + std::string(number) + " in " + board.base + "\n");
  }
}

TEST(Viewer, ArgumentsAndUnreadableBases) {
  ViewBoard board(ThreeMessages());
  WriteFile(board.dir.path + "/SHORT.MSG", std::string(100, '\0'));  // no whole base header
  struct Case {
    std::vector<std::string> args;
    int status;
    bool usage_on_stdout;
    std::string err_start;
    std::string hint_end;  // the English advice that ends the cause line, when one follows
  };
  const std::string missing_advice = "; check the path you gave.\n";
  // Status 2 covers both wrong arguments and bases that cannot be read. The eleven-digit number is
  // beyond 32 bits and is refused as an argument rather than reported as a missing message. Only
  // the start of each error is compared, as the rest can carry the system's own wording.
  const Case cases[] = {
      {{"-h"}, 0, true, "", ""},
      {{"--help"}, 0, true, "", ""},
      {{}, 2, false, "usage: karvelo-view BASE ", ""},
      {{board.base, "1", "2"}, 2, false, "usage: ", ""},
      {{board.base, "x"}, 2, false, "usage: ", ""},
      {{board.base, "-1"}, 2, false, "usage: ", ""},
      {{board.base, ""}, 2, false, "usage: ", ""},
      {{board.base, "12345678901"}, 2, false, "usage: ", ""},
      {{""}, 2, false, "usage: ", ""},
      {{board.dir.path + "/NONE.MSG"}, 2, false, "karvelo-view: cannot read the message base ", missing_advice},
      {{board.dir.path + "/SHORT.MSG"}, 2, false, "karvelo-view: " + board.dir.path + "/SHORT.MSG is not a message base: ", ""},
      {{board.dir.path + "/NONE.MSG", "1"}, 2, false, "karvelo-view: cannot read the message base ", missing_advice},
      {{board.dir.path}, 2, false, "karvelo-view: cannot read the message base ", ""},
  };
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    RunResult r = board.View(c.args);
    EXPECT_EQ(r.status, c.status) << label;
    if (c.usage_on_stdout) {
      EXPECT_EQ(r.out.rfind("usage: karvelo-view BASE ", 0), 0u) << label;
      EXPECT_EQ(r.err, "") << label;
    } else {
      EXPECT_EQ(r.out, "") << label;
      EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << label << ": " << r.err;
      if (!c.hint_end.empty()) {
        // The first line break must be the one directly before "karvelo-view: " and the path, so
        // the cause is the second line. If neither search found anything the two results would be
        // equal, but the next check then fails, because its ending contains a line break.
        EXPECT_EQ(r.err.find("\nkarvelo-view: " + c.args[0]), r.err.find('\n')) << label << ": " << r.err;
        // The size is tested first because the subtraction is unsigned: with an error shorter than
        // the ending it would wrap, and compare would throw instead of the check failing.
        EXPECT_TRUE(r.err.size() >= c.hint_end.size() &&
                    r.err.compare(r.err.size() - c.hint_end.size(), c.hint_end.size(), c.hint_end) == 0)
            << label << ": " << r.err;
      }
    }
  }
}

TEST(Viewer, RefusesAFileThatIsNoMessageBase) {
  ViewBoard board(ThreeMessages());
  std::string base = ReadFile(board.base);
  std::string overcounted = base;
  // The count is the four bytes at offset 8, the last of the 12 that the viewer examines first.
  // Each message takes at least one 128-byte block, so 50 would need 6400 bytes after the base
  // header.
  unsigned char fifty[4];
  msgbase::IntToMbf(50, fifty);  // more messages than the file has blocks
  overcounted.replace(8, 4, reinterpret_cast<const char*>(fifty), 4);
  struct Case {
    const char* name;
    std::string bytes;
    // Expected reason. CUT.MSG keeps its first 12 bytes intact, so its length is what gets
    // reported.
    std::string why;
  } cases[] = {
      {"KARVELO.CFG",
       "DirList=C:\\BBS\\AREAS.DAT\r\nMessageBase=C:\\BBS\\MAIN.MSG\r\nUserBase=C:\\BBS\\USERS.DAT\r\n"
       "TempFile1=C:\\KARVELO\\TEMP1.$$$\r\nTempFile2=C:\\KARVELO\\TEMP2.$$$\r\nToField=MOVER\r\nLanguage=ENGLISH\r\n",
       "its first 12 bytes are not the message numbers and count of a base header"},
      {"USERS.DAT", UserRecord("JOHN DOE", 60) + UserRecord("VALIDATOR", 100),
       "its first 12 bytes are not the message numbers and count of a base header"},
      {"CUT.MSG", base.substr(0, 100), "it holds 100 bytes, less than the 128 of a base header"},
      {"COUNT.MSG", overcounted,
       "its header counts 50 messages, but the " + std::to_string(base.size() - 128) + " bytes after it hold fewer"},
  };
  for (const Case& c : cases) {
    std::string path = board.dir.path + "/" + c.name;
    WriteFile(path, c.bytes);
    // Listing and showing one message must refuse the file with the same words, before anything
    // reaches standard output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{path}, std::vector<std::string>{path, "1"}}) {
      RunResult r = board.View(args);
      EXPECT_EQ(r.status, 2) << c.name;
      EXPECT_EQ(r.out, "") << c.name;
      EXPECT_EQ(r.err, "karvelo-view: " + path + " is not a message base: " + c.why + "\n") << c.name;
    }
  }
}

TEST(Viewer, DosPathsGoThroughTheDriveMapping) {
  ViewBoard board(ThreeMessages());
  // The directory and file exist in upper case only, so this also needs a lookup that ignores
  // case. The second call mixes in forward slashes.
  RunResult listed = board.View({"c:\\bbs\\main.msg"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, board.View({board.base}).out);
  RunResult shown = board.View({"C:/BBS/MAIN.MSG", "1"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("\n\nHB2.GIF 72 45\n"), std::string::npos) << shown.out;

  RunResult unmapped = board.View({"Q:\\BBS\\MAIN.MSG"});
  EXPECT_EQ(unmapped.status, 2);
  EXPECT_EQ(unmapped.out, "");
  // A POSIX host names the variable to set; on a Windows host Q: is the
  // real drive, which the machine under test lacks, and needs no hint.
  bool hint = unmapped.err.find("KARVELO_DRIVE_Q") != std::string::npos;
  EXPECT_EQ(hint, karvelo_test::TestRunner().empty()) << unmapped.err;
}

TEST(Viewer, ControlBytesOfAMessageCannotReachTheTerminal) {
  // Escape, bell, carriage return and delete each become one dot, while the tab stays. Printed
  // raw, ESC ]0; would set the window title and ESC [2J clear the screen. The sender field is
  // filtered like the body.
  ViewBoard board({Message("MALLORY\x1B]0;x\x07", "MOVER", "s", "a\x1B[2Jb\tc\x07\rd\x7F")});
  RunResult r = board.View({board.base, "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("From:    MALLORY.]0;x.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n\na.[2Jb\tc..d.\n"), std::string::npos) << r.out;
}

TEST(Viewer, DamagedBasesAreWalkedToTheirEnd) {
  // Stepping on by 0 blocks would read this same header again, so finding "after" as message 2
  // proves that the walk moves on by one block.
  FixtureMessage zero = Message("A", "MOVER", "zero", "");
  zero.blocks = 0;  // read as 1: the next header follows at once
  FixtureMessage cut = Message("C", "MOVER", "cut", "tail text");
  cut.blocks = 200;  // claims more blocks than the file holds
  ViewBoard board({zero, Message("B", "MOVER", "after", "body"), cut});
  // The file ends inside the last body, after a trailing piece of a header.
  std::string bytes = ReadFile(board.base);
  // Message 3 claims a header and 199 body blocks. Taking off 199 blocks and giving back 60 bytes
  // leaves its header whole and the first 60 bytes of its body, enough for the 9 of "tail text".
  bytes.resize(bytes.size() - 128 * 199 + 60);
  WriteFile(board.base, bytes);

  RunResult listed = board.View({board.base});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, kHeading + Row("1", "01-22-94", "14:05", "A", "MOVER", "zero", "active") +
                            Row("2", "01-22-94", "14:05", "B", "MOVER", "after", "active") +
                            Row("3", "01-22-94", "14:05", "C", "MOVER", "cut", "active"));
  RunResult shown = board.View({board.base, "3"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("\n\ntail text\n"), std::string::npos) << shown.out;
}

TEST(Viewer, NeverChangesTheBaseOrItsIndex) {
  ViewBoard board(ThreeMessages());
  std::string base_before = ReadFile(board.base);
  std::string index_before = ReadFile(board.index);
  // The modification time, compared down to nanoseconds, reveals a base rewritten with identical
  // bytes, which comparing contents would miss.
  struct stat before_st, after_st;
  ASSERT_EQ(stat(board.base.c_str(), &before_st), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {board.base}, {board.base, "1"}, {board.base, "2"}, {board.base, "99"}}) {
    // The result is ignored on purpose: number 99 does not exist, and a failing run must leave the
    // files alone too.
    board.View(args);
  }
  EXPECT_EQ(ReadFile(board.base), base_before);
  EXPECT_EQ(ReadFile(board.index), index_before);
  ASSERT_EQ(stat(board.base.c_str(), &after_st), 0);
  EXPECT_EQ(after_st.st_mtim.tv_sec, before_st.st_mtim.tv_sec);
  EXPECT_EQ(after_st.st_mtim.tv_nsec, before_st.st_mtim.tv_nsec);
  // An exact list of the directory also catches a temporary or lock file left beside the base.
  EXPECT_EQ(ListDir(board.dir.path + "/BBS"), (std::vector<std::string>{"MAIN.IDX", "MAIN.MSG"}));
}

TEST(Viewer, UtfEightTerminalSeesTheAccentsAPipeTheBytes) {
  if (auto why = karvelo_test::NativeOnly("a pseudo-terminal for its console"); !why.empty()) GTEST_SKIP() << why;
  ViewBoard board(ThreeMessages());
  // The same message is read twice, and only this run has a UTF-8 locale: byte 0x82 arrives here
  // as C3 A9, and unchanged through the pipe below.
  RunResult tty = RunInTerminal({KarveloViewExe(), board.base, "2"}, {"LC_ALL=C.UTF-8"}, board.dir.path);
  EXPECT_EQ(tty.status, 0);
  EXPECT_NE(tty.out.find("Subject: r\xC3\xA9ponse\n"), std::string::npos) << tty.out;
  RunResult pipe = board.View({board.base, "2"});
  EXPECT_NE(pipe.out.find("Subject: r\x82ponse\n"), std::string::npos) << pipe.out;
}

}  // namespace
}  // namespace karvelo_test
