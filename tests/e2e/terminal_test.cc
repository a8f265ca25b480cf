// What the console receives: text transcoded from code page 437 to UTF-8
// when the locale's character set is UTF-8, on a terminal and in a pipe alike,
// the exact bytes with any other locale, and log files never transcoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/terminal.h"

namespace karvelo_test {
namespace {

// The French errorlevel list as the program holds it (code page 437) ...
const std::string kErrorlevelsCp437 =
    "-1   : Erreur syst\x8Ame. Voir le fichier de log syst\x8Ame\n"
    " 0   : Pas d'erreur d\x82tect\x82" "e, le move s'est bien pass\x82\n"
    "10   : Le fichier n'a pas \x82t\x82 trouv\x82 dans la filelist de l'area\n"
    "11   : Un des r\x82pertoire sp\x82" "cifi\x82 n'existe pas\n"
    "12   : Interdit de faire un move depuis le r\x82pertoire sp\x82" "cifi\x82\n"
    "13   : Interdit de faire un move vers le r\x82pertoire sp\x82" "cifi\x82\n";

// ... and as a UTF-8 terminal shows it.
const std::string kErrorlevelsUtf8 =
    "-1   : Erreur syst\xC3\xA8me. Voir le fichier de log syst\xC3\xA8me\n"
    " 0   : Pas d'erreur d\xC3\xA9tect\xC3\xA9" "e, le move s'est bien pass\xC3\xA9\n"
    "10   : Le fichier n'a pas \xC3\xA9t\xC3\xA9 trouv\xC3\xA9 dans la filelist de l'area\n"
    "11   : Un des r\xC3\xA9pertoire sp\xC3\xA9" "cifi\xC3\xA9 n'existe pas\n"
    "12   : Interdit de faire un move depuis le r\xC3\xA9pertoire sp\xC3\xA9" "cifi\xC3\xA9\n"
    "13   : Interdit de faire un move vers le r\xC3\xA9pertoire sp\xC3\xA9" "cifi\xC3\xA9\n";

const char kSquareUtf8[] = "\xE2\x96\xA0";  // 0xFE on a UTF-8 terminal

TEST(Terminal, ErrorlevelListFollowsTheTerminalCharacterSet) {
  if (auto why = karvelo_test::NativeOnly("a pseudo-terminal for its console"); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    std::vector<std::string> env;
    bool utf8;
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, true},
      {{"LANG=C.UTF-8"}, true},
      {{"LC_CTYPE=C.UTF-8"}, true},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, false},  // LC_ALL wins
      {{}, false},
      {{"LANG=xx_XX.ISO-8859-1"}, false},     // a locale that does not exist
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string env_text;
    for (const std::string& e : c.env) env_text += e + " ";
    RunResult r = RunInTerminal({KarveloExe(), "?"}, c.env, dir.path);
    EXPECT_EQ(r.status, 255) << env_text;
    EXPECT_EQ(r.out, c.utf8 ? kErrorlevelsUtf8 : kErrorlevelsCp437) << env_text;
  }
}

// Cron mail and the journal read what a pipe carries: both streams follow the
// locale there too (the errorlevel list on standard output, the usage text
// on standard error).
TEST(Terminal, PipesFollowTheLocaleOnBothStreams) {
  const std::string usage_cp437 = "D\x82sol\x82! La commande doit \x88tre de la forme:\n";
  const std::string usage_utf8 = "D\xC3\xA9sol\xC3\xA9! La commande doit \xC3\xAAtre de la forme:\n";
  struct Case {
    std::vector<std::string> env;
    bool utf8;
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, true},
      {{"LC_CTYPE=C.UTF-8"}, true},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, false},
      {{"LC_ALL=POSIX"}, false},
      {{}, false},
  };
  // A Windows pipe gets the code page bytes whatever the locale.
  const bool windows = !karvelo_test::TestRunner().empty();
  TempDir dir;
  for (Case c : cases) {
    std::string env_text;
    for (const std::string& e : c.env) env_text += e + " ";
    SCOPED_TRACE(env_text);
    c.utf8 = c.utf8 && !windows;
    RunResult list = RunProgram({KarveloExe(), "?"}, c.env, dir.path);
    EXPECT_EQ(list.status, 255);
    EXPECT_EQ(list.out, c.utf8 ? kErrorlevelsUtf8 : kErrorlevelsCp437);
    EXPECT_EQ(list.err, "");
    RunResult usage = RunProgram({KarveloExe()}, c.env, dir.path);
    EXPECT_EQ(usage.status, 255);
    EXPECT_EQ(usage.out.rfind(c.utf8 ? kSquareUtf8 : "\xFE", 0), 0u) << usage.out;
    EXPECT_EQ(usage.err.rfind(c.utf8 ? usage_utf8 : usage_cp437, 0), 0u) << usage.err;
  }
}

TEST(Terminal, BannerAndUsageAreTranscoded) {
  if (auto why = karvelo_test::NativeOnly("a pseudo-terminal for its console"); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  RunResult r = RunInTerminal({KarveloExe()}, {"LC_ALL=C.UTF-8"}, dir.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out.rfind(std::string(kSquareUtf8) + " KARVELO Ver " KARVELO_PROJECT_VERSION " --- date de compilation: ", 0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("D\xC3\xA9sol\xC3\xA9! La commande doit \xC3\xAAtre de la forme:\n"),
            std::string::npos)
      << r.out;
  for (char c : std::string("\x82\x88\xFE"))
    EXPECT_EQ(r.out.find(c), std::string::npos) << "code page byte left: " << int(c & 0xFF);
}

// A refused move with debugging on: the user log line is echoed on the
// terminal in UTF-8 while the log file keeps its code page 437 bytes.
TEST(Terminal, LogFileKeepsItsBytesWhileTheEchoIsTranscoded) {
  if (auto why = karvelo_test::NativeOnly("a pseudo-terminal for its console"); !why.empty()) GTEST_SKIP() << why;
  Board board;
  board.AddArea("C:\\BBS\\ONE.LST", "C:\\FILES\\ONE\\", "One");
  board.AddArea("C:\\BBS\\TWO.LST", "C:\\FILES\\TWO\\", "Two");
  board.Write("C:\\BBS\\ONE.LST", Entry("HB2.GIF", {"A picture"}));
  board.Write("C:\\FILES\\ONE\\HB2.GIF", "GIF89a");
  board.Set("NotAreaTar", "2");
  board.Set("DebugFlag", "ON");
  board.WriteConfig();
  std::vector<std::string> env = board.Env();
  env.push_back("LC_ALL=C.UTF-8");
  RunResult r = RunInTerminal({KarveloExe(), "C:\\KARVELO.CFG", "HB2.GIF", "1", "2"}, env,
                              board.work);
  EXPECT_EQ(r.status, 13) << r.out;

  std::string log = board.Read(board.Get("UserLogFile"));
  ASSERT_EQ(LogEvents(board.Host(board.Get("UserLogFile"))),
            std::vector<std::string>{"Trying to move to 2 area  (LOCAL)"});
  ASSERT_EQ(log.rfind("\xFE ", 0), 0u);
  ASSERT_EQ(log.substr(log.size() - 4), " \xFE\r\n");
  // The echo is the same line with LF and 0xFE as U+25A0.
  std::string echo = std::string(kSquareUtf8) + log.substr(1, log.size() - 5) + " " + kSquareUtf8 +
                     "\n";
  EXPECT_NE(r.out.find(echo), std::string::npos) << r.out;
}

}  // namespace
}  // namespace karvelo_test
