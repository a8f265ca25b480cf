// Unit tests of the spool's contents: request checks (one case per fault),
// DOS path completion, which argument is made absolute, spool names, and the
// answer, heartbeat and status encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/request.h"
#include "support/spool_request.h"

namespace {

using bridge::Request;
using karvelo_test::RequestText;

// The drive letter comes back in upper case although it was sent as c:, while the arguments come
// back unchanged and in order.
TEST(RequestParse, ReadsWhatTheDosSideWrites) {
  Request r;
  ASSERT_EQ(bridge::ParseRequest(RequestText("c:\\BBS\\EVENTS", {"KARVELO.CFG", "NEW.ZIP", "3", "7"}), &r),
            bridge::kRequestOk);
  EXPECT_EQ(r.directory, "C:\\BBS\\EVENTS");
  EXPECT_EQ(r.args, (std::vector<std::string>{"KARVELO.CFG", "NEW.ZIP", "3", "7"}));
  // The same Request is used again on purpose: the four arguments of the first parse must be gone
  // after a request that has none.
  ASSERT_EQ(bridge::ParseRequest(RequestText("D:\\", {}), &r), bridge::kRequestOk);
  EXPECT_TRUE(r.args.empty());
  // Code page 437 letters in a name are not control bytes.
  EXPECT_EQ(bridge::ParseRequest(RequestText("C:\\R\x82SEAU", {"\x82T\x82.CFG"}), &r), bridge::kRequestOk);
}

// Each case expects its own status, not just a refusal. Where several checks could object, the
// expected status also fixes which one answers: the empty file, for instance, is reported as
// lacking its header.
TEST(RequestParse, RefusesEachKindOfDamage) {
  const std::string good = RequestText("C:\\BBS", {"KARVELO.CFG"});
  std::vector<std::string> seventeen(17, "X");
  // Several cases sit just past a limit: "C:\" plus 65 letters is 68 bytes against 67, and 128
  // letters stand against a line limit of 127. With a count of 2 and one argument, END is taken as
  // the second argument and no END follows; with a count of 1 and two arguments, B stands where
  // END is due.
  const struct {
    const char* what;
    std::string bytes;
    int status;
  } kCases[] = {
      {"over the size limit", RequestText("C:\\BBS", {std::string(100, 'A')}) + std::string(1024, 'x'),
       bridge::kRequestTooLong},
      {"NUL byte", std::string("KVR1\r\nC:\\B\0S\r\n0\r\nEND\r\n", 20), bridge::kRequestBadByte},
      {"binary byte", "KVR1\r\nC:\\BBS\r\n1\r\nA\x01\r\nEND\r\n", bridge::kRequestBadByte},
      {"tab", "KVR1\r\nC:\\BBS\r\n1\r\nA\tB\r\nEND\r\n", bridge::kRequestBadByte},
      {"lone LF", "KVR1\nC:\\BBS\r\n0\r\nEND\r\n", bridge::kRequestLineEnd},
      {"lone CR", "KVR1\rC:\\BBS\r\n0\r\nEND\r\n", bridge::kRequestLineEnd},
      {"cut after END", good.substr(0, good.size() - 2), bridge::kRequestLineEnd},
      {"line over 127 bytes", RequestText("C:\\BBS", {std::string(128, 'A')}), bridge::kRequestLineTooLong},
      {"empty file", "", bridge::kRequestNoHeader},
      {"other header", "KVR2" + good.substr(4), bridge::kRequestNoHeader},
      {"no drive", RequestText("\\BBS", {"A"}), bridge::kRequestDirectory},
      {"directory over 67 bytes", RequestText("C:\\" + std::string(65, 'D'), {"A"}), bridge::kRequestDirectory},
      // DOS reports its current directory without "." or "..", '/' or doubled
      // separators: such a line would put karvelo outside the drive's tree.
      {"directory with ..", RequestText("C:\\..\\..\\TMP", {"A"}), bridge::kRequestDirectory},
      {"directory with .", RequestText("C:\\BBS\\.", {"A"}), bridge::kRequestDirectory},
      {"directory with a slash", RequestText("C:\\BBS/../..", {"A"}), bridge::kRequestDirectory},
      {"directory with an empty name", RequestText("C:\\BBS\\\\X", {"A"}), bridge::kRequestDirectory},
      {"directory ending in a separator", RequestText("C:\\BBS\\", {"A"}), bridge::kRequestDirectory},
      {"count not a number", "KVR1\r\nC:\\BBS\r\nfour\r\nEND\r\n", bridge::kRequestCount},
      {"more than 16 arguments", RequestText("C:\\BBS", seventeen), bridge::kRequestWords},
      {"fewer lines than counted", "KVR1\r\nC:\\BBS\r\n2\r\nA\r\nEND\r\n", bridge::kRequestWords},
      {"more lines than counted", "KVR1\r\nC:\\BBS\r\n1\r\nA\r\nB\r\nEND\r\n", bridge::kRequestWords},
      {"no END", "KVR1\r\nC:\\BBS\r\n1\r\nA\r\nB\r\n", bridge::kRequestWords},
      {"empty argument", "KVR1\r\nC:\\BBS\r\n1\r\n\r\nEND\r\n", bridge::kRequestWords},
      {"blank in an argument", "KVR1\r\nC:\\BBS\r\n1\r\nA B\r\nEND\r\n", bridge::kRequestWords},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new Request for each case keeps the result of one parse from reaching the next.
    Request r;
    EXPECT_EQ(bridge::ParseRequest(c.bytes, &r), c.status);
  }
  // The limits themselves pass.
  Request r;
  // Sixteen arguments and a line of 127 bytes are the largest values accepted, each one below a
  // refused case in the table.
  std::vector<std::string> sixteen(16, "X");
  EXPECT_EQ(bridge::ParseRequest(RequestText("C:\\BBS", sixteen), &r), bridge::kRequestOk);
  EXPECT_EQ(bridge::ParseRequest(RequestText("C:\\BBS", {std::string(127, 'A')}), &r), bridge::kRequestOk);
}

TEST(DosPath, CompletesAsDosWould) {
  // A path with a drive and a leading separator ignores the directory; one with only a separator
  // keeps the drive. From C:\BBS, the first .. of ..\..\..\KARVELO.CFG removes BBS and the other
  // two find nothing to remove. The path d:..\K.CFG starts at the root of D:, because the request
  // carries the current directory of one drive only.
  const struct {
    const char* directory;
    const char* path;
    const char* absolute;
  } kCases[] = {
      {"C:\\BBS\\EVENTS", "KARVELO.CFG", "C:\\BBS\\EVENTS\\KARVELO.CFG"},
      {"C:\\BBS\\EVENTS", "..\\KARVELO.CFG", "C:\\BBS\\KARVELO.CFG"},
      {"C:\\BBS", "..\\..\\..\\KARVELO.CFG", "C:\\KARVELO.CFG"},  // .. stops at the root
      {"C:\\", "..", "C:\\"},
      {"C:\\BBS", ".\\CFG\\.\\K.CFG", "C:\\BBS\\CFG\\K.CFG"},
      {"C:\\BBS", "\\KARVELO\\K.CFG", "C:\\KARVELO\\K.CFG"},
      {"C:\\BBS", "D:\\K.CFG", "D:\\K.CFG"},
      {"C:\\BBS", "c:K.CFG", "C:\\BBS\\K.CFG"},  // the current directory of the current drive
      {"C:\\BBS", "d:K.CFG", "D:\\K.CFG"},       // another drive: from its root
      {"C:\\BBS", "d:..\\K.CFG", "D:\\K.CFG"},
      {"C:\\BBS", "CFG//K.CFG", "C:\\BBS\\CFG\\K.CFG"},
      {"C:\\BBS", "cfg\\k.cfg", "C:\\BBS\\cfg\\k.cfg"},  // case kept: karvelo upper-cases
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.directory) + " + " + c.path);
    EXPECT_EQ(bridge::AbsoluteDosPath(c.directory, c.path), c.absolute);
  }
}

TEST(KarveloArguments, MakesOnlyTheConfigurationPathAbsolute) {
  // The first word is completed only when the words form a valid call: one word, or four. Two
  // words are passed on untouched. The file name ..\A.ZIP stays relative even in a valid call, and
  // the flags are matched by exact case, so --HELP is completed like any other path.
  const struct {
    std::vector<std::string> sent;
    std::vector<std::string> given;
  } kCases[] = {
      {{"K.CFG", "..\\A.ZIP", "1", "2"}, {"C:\\BBS\\K.CFG", "..\\A.ZIP", "1", "2"}},
      {{"..\\K.CFG"}, {"C:\\K.CFG"}},
      {{"?"}, {"?"}},                      // the usage: no configuration
      {{"K.CFG", "A.ZIP"}, {"K.CFG", "A.ZIP"}},  // a wrong form: karvelo says so
      {{}, {}},
      // karvelo's own flags, answered whatever follows; other spellings are paths.
      {{"--help"}, {"--help"}}, {{"-h"}, {"-h"}}, {{"--version", "A", "1", "2"}, {"--version", "A", "1", "2"}},
      {{"--HELP"}, {"C:\\BBS\\--HELP"}},
  };
  for (const auto& c : kCases) {
    Request r{"C:\\BBS", c.sent};
    std::vector<std::string> given;
    EXPECT_EQ(bridge::KarveloArguments(r, &given), bridge::kRequestOk);
    EXPECT_EQ(given, c.given);
  }
  // The directory and a relative path: the whole path no longer fits karvelo's field.
  Request deep{"C:\\" + std::string(60, 'D'), {"KKKKKKKK\\KKKKKKKK.CFG"}};
  std::vector<std::string> given;
  // The directory has 63 bytes, the separator 1 and the relative path 21, which makes 85. The
  // directory alone is within the 67 bytes that a request allows, so the length can be judged only
  // after the two are joined.
  EXPECT_EQ(bridge::KarveloArguments(deep, &given), bridge::kRequestPathTooLong);
  Request fits{"C:\\" + std::string(63, 'D'), {std::string(8, 'K') + ".CFG"}};  // 79 bytes
  EXPECT_EQ(bridge::KarveloArguments(fits, &given), bridge::kRequestOk);
}

TEST(KarveloArguments, TheDirectoryOfAConfigurationPath) {
  for (auto [path, dir] : {std::pair{"C:\\A\\B\\K.CFG", "C:\\A\\B"}, std::pair{"C:\\K.CFG", "C:\\"},
                           std::pair{"D:/A/K.CFG", "D:/A"}})
    EXPECT_EQ(bridge::DosDirectoryOf(path), dir) << path;
}

// A name belongs to the protocol when it has exactly eight letters or digits and either no
// extension or a known one. KVBRIDGE.LCK has a fitting stem but an extension outside that set, so
// the lock is never sorted as part of a call.
TEST(SpoolNames, SortsTheNamesOfTheProtocol) {
  const struct {
    const char* name;
    int kind;
  } kCases[] = {
      {"AB12CD34", bridge::kAnswer},   {"AB12CD34.TMP", bridge::kWriting}, {"ab12cd34.req", bridge::kWaiting},
      {"AB12CD34.RUN", bridge::kClaimed}, {"AB12CD34.OUT", bridge::kOutput}, {"AB12CD34.ERR", bridge::kErrors},
      {"AB12CD34.STS", bridge::kStatus}, {"AB12CD34.HST", bridge::kHostTemp}, {"AB12CD34.RSV", bridge::kReserved},
      {"AB12CD3", bridge::kNotOurs},   {"AB12CD345", bridge::kNotOurs},    {"AB-2CD34", bridge::kNotOurs},
      {"AB12CD34.TXT", bridge::kNotOurs}, {"KVBRIDGE.LCK", bridge::kNotOurs}, {".REQ", bridge::kNotOurs},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string stem;
    EXPECT_EQ(bridge::SpoolName(c.name, &stem), c.kind);
    // The stem is compared only for names of the protocol; this test promises nothing about its
    // content for others. It is always in upper case, even for ab12cd34.req.
    if (c.kind != bridge::kNotOurs) {
      EXPECT_EQ(stem, "AB12CD34");
    }
  }
}

TEST(Answer, EncodesErrorlevelSizesAndDosLineEnds) {
  // The sizes count the bytes after line ends are converted. The first part becomes "one", "two"
  // and an empty line, each with CR LF: 5 + 5 + 2 = 12, or 0000000C. The second becomes CR LF and
  // "err", 5 bytes. A CR LF already present is not doubled.
  std::string a = bridge::EncodeAnswer(255, "one\ntwo\r\n\n", "\nerr");
  // The check is fatal because substr(27) throws on a string shorter than 27 bytes.
  ASSERT_GE(a.size(), 27u);
  EXPECT_EQ(a.substr(0, 27), "KVA1 FF 0000000C 00000005\r\n");
  EXPECT_EQ(a.substr(27), "one\r\ntwo\r\n\r\n\r\nerr");
  EXPECT_EQ(bridge::EncodeAnswer(3, "", ""), "KVA1 03 00000000 00000000\r\n");
  // A CR alone or at the end stays as it is.
  EXPECT_EQ(bridge::DosLineEnds("a\rb\r"), "a\rb\r");
}

TEST(Answer, HeartbeatAndStatusRoundTrip) {
  std::string beat = bridge::EncodeHeartbeat(0x1A2B);
  EXPECT_EQ(beat, "KVB1 00001A2B\r\n");
  EXPECT_EQ(bridge::HeartbeatCounter(beat), 0x1A2B);
  // The largest 32-bit counter must come back as a positive number, distinct from the -1 that
  // marks an unreadable heartbeat. The result type therefore has to be wider than 32 bits.
  EXPECT_EQ(bridge::HeartbeatCounter(bridge::EncodeHeartbeat(0xFFFFFFFFu)), 0xFFFFFFFFLL);
  // The format is strict: a missing CR, lower-case hex digits or the word of an answer each make
  // the heartbeat unreadable.
  for (const char* bad : {"", "KVB1 0000001A\n", "KVB1 0000001a\r\n", "KVA1 00000000\r\n"})
    EXPECT_EQ(bridge::HeartbeatCounter(bad), -1) << bad;

  for (bridge::RunEnd end : {bridge::RunEnd{bridge::kEndExit, 255}, bridge::RunEnd{bridge::kEndSignal, 9},
                             bridge::RunEnd{bridge::kEndNoStart, 2}, bridge::RunEnd{bridge::kEndNoDirectory, 20},
                             bridge::RunEnd{bridge::kEndLimit, 3600}}) {
    // Both fields must survive, as the code's meaning depends on the kind: 9 is a signal number
    // for one and would be an exit status for another. The closing newline proves the line
    // complete: "EXIT 3" without it could be the start of "EXIT 31", so it is read as unknown.
    bridge::RunEnd back = bridge::ParseStatus(bridge::EncodeStatus(end));
    EXPECT_EQ(back.kind, end.kind);
    EXPECT_EQ(back.code, end.code);
  }
  // A status cut short or foreign tells nothing.
  for (const char* bad : {"", "EXIT", "EXIT 3", "EXIT x\n", "QUIT 3\n"})
    EXPECT_EQ(bridge::ParseStatus(bad).kind, bridge::kEndUnknown) << bad;
}

}  // namespace
