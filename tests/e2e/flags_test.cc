// --help, -h and --version of the programs, run as built: exit status
// 0, the text in the locale's language on standard output, nothing on
// standard error, and not a byte changed on the board or in the directory
// of the run (no log line, no lock, no debug copy). An argument that is not
// exactly a flag still gets the original start-up.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using karvelo_test::Board;
using karvelo_test::RunProgram;
using karvelo_test::RunResult;

std::string ViewExe() { return karvelo_test::ProgramUnderTest(KARVELO_VIEW_EXE); }

struct FlagCase {
  const char* program;   // "karvelo", "karvelo-check", "karvelo-view" or "karvelo-bridge"
  const char* flag;
  const char* locale;    // LANG of the run
  const char* expected;  // regular expression over the whole output; <version> is the build's
};

// The expression of a case, with the project's version in place of <version>.
std::string Expected(const FlagCase& c) {
  std::string expected = c.expected;
  std::string version;
  for (const char* v = KARVELO_PROJECT_VERSION; *v != '\0'; ++v) {
    if (*v == '.') version += '\\';
    version += *v;
  }
  for (std::size_t at; (at = expected.find("<version>")) != std::string::npos;) expected.replace(at, 9, version);
  return expected;
}

std::string Exe(const std::string& program) {
  if (program == "karvelo") return karvelo_test::KarveloExe();
  if (program == "karvelo-check") return karvelo_test::KarveloCheckExe();
  if (program == "karvelo-bridge") return karvelo_test::ProgramUnderTest(KARVELO_BRIDGE_EXE);
  return ViewExe();
}

// Help texts: their first line, the drive variable and the manual page.
// Version lines: name, version and the build time, nothing else.
const FlagCase kCases[] = {
    {"karvelo", "--help", "en_US.UTF-8",
     "usage: karvelo CONFIG [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*Manual page: man karvelo [\\s\\S]*\n"},
    {"karvelo", "-h", "C", "usage: karvelo CONFIG [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*Manual page: man karvelo [\\s\\S]*\n"},
    {"karvelo", "--help", "fr_FR.UTF-8",
     "usage : karvelo CONFIG [\\s\\S]*d\x82place FICHIER[\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*Page de manuel : man karvelo [\\s\\S]*\n"},
    {"karvelo", "-h", "fr_CA", "usage : karvelo CONFIG [\\s\\S]*Page de manuel : man karvelo [\\s\\S]*\n"},
    {"karvelo", "--version", "en_GB.UTF-8", "karvelo <version>, built [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC\n"},
    {"karvelo", "--version", "fr_FR.UTF-8",
     "karvelo <version>, compil\x82 le [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC\n"},
    {"karvelo-check", "--help", "C", "usage: karvelo-check CONFIG [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*man karvelo-check [\\s\\S]*\n"},
    {"karvelo-check", "-h", "fr_FR.UTF-8",
     "usage : karvelo-check CONFIG [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*Page de manuel : man karvelo-check [\\s\\S]*\n"},
    {"karvelo-check", "--version", "C", "karvelo-check <version>, built [0-9-]{10} [0-9:]{5} UTC\n"},
    {"karvelo-check", "--version", "fr_BE.UTF-8", "karvelo-check <version>, compil\x82 le [0-9-]{10} [0-9:]{5} UTC\n"},
    {"karvelo-view", "--help", "C", "usage: karvelo-view BASE [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*man karvelo-view [\\s\\S]*\n"},
    {"karvelo-view", "-h", "fr_FR.UTF-8",
     "usage : karvelo-view BASE [\\s\\S]*KARVELO_DRIVE_X[\\s\\S]*Page de manuel : man karvelo-view [\\s\\S]*\n"},
    {"karvelo-view", "--version", "C", "karvelo-view <version>, built [0-9-]{10} [0-9:]{5} UTC\n"},
    {"karvelo-view", "--version", "fr_FR.UTF-8", "karvelo-view <version>, compil\x82 le [0-9-]{10} [0-9:]{5} UTC\n"},
    // The service's usage is in both languages.
    {"karvelo-bridge", "--help", "C",
     "Usage : karvelo-bridge [\\s\\S]*man karvelo-bridge[\\s\\S]*Usage: karvelo-bridge [\\s\\S]*"
     "KARVELO_DRIVE_X[\\s\\S]*man karvelo-bridge\\.\n"},
    {"karvelo-bridge", "--version", "fr_FR.UTF-8", "karvelo-bridge <version>, compil\x82 le [0-9-]{10} [0-9:]{5} UTC\n"},
};

TEST(InfoFlagsRun, EachProgramAnswersItsFlagsAndTouchesNothing) {
  Board board;
  board.Set("DebugFlag", "ON");   // debugging would echo and copy whatever ran
  board.WriteConfig();
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.flag + " LANG=" + c.locale);
    auto before = karvelo_test::TreeSnapshot(board.root.path);
    std::vector<std::string> env = board.Env();
    // LANG chooses the language; LC_CTYPE=C keeps the bytes in code page 437
    // whatever locales this machine has.
    env.push_back(std::string("LANG=") + c.locale);
    env.push_back("LC_CTYPE=C");
    // Further arguments do not turn a flag into a configuration name.
    for (const std::vector<std::string>& rest :
         {std::vector<std::string>{}, std::vector<std::string>{"HB2.GIF", "1", "3"}}) {
      std::vector<std::string> argv = {Exe(c.program), c.flag};
      argv.insert(argv.end(), rest.begin(), rest.end());
      RunResult r = RunProgram(argv, env, board.work);
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(std::regex_match(r.out, std::regex(Expected(c)))) << r.out;
      EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(before == karvelo_test::TreeSnapshot(board.root.path)) << "the run changed a file";
  }
}

// The flags are matched exactly: anything else is a configuration name, as
// before (upper-cased, then looked for), with the French banner first.
TEST(InfoFlagsRun, NearMissesStayConfigurationNames) {
  Board board;
  for (const char* arg : {"--Help", "-H", "--versions", "help"}) {
    RunResult r = board.RunArgs({arg});
    EXPECT_EQ(r.status, 255) << arg;
    EXPECT_EQ(r.out.rfind("\xFE KARVELO Ver " KARVELO_PROJECT_VERSION, 0), 0u) << arg << ": " << r.out;
    EXPECT_NE(r.err.find("Je ne trouve pas le fichier de configuration"), std::string::npos) << arg << ": " << r.err;
  }
}

}  // namespace
