// The demo board's mail scan: a copy of examples/board with the shipped
// configuration and templates, scanned in both languages. Keeps the shipped
// message base, user base, templates and configurations in step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::LogEvents;
using karvelo_test::ParseBase;
using karvelo_test::ReadFile;
using karvelo_test::TempDir;

TEST(DemoBoardScan, RequestsAreMovedRefusedAndForwarded) {
  for (const char* language : {"en", "fr"}) {
    TempDir dir;
    const std::string c = karvelo_test::CopyDemoBoard(dir.path, language);
    auto r = karvelo_test::RunProgram({karvelo_test::KarveloExe(), "C:\\KARVELO\\KARVELO.CFG"},
                                      {"KARVELO_DRIVE_C=" + c}, dir.path + "/run");
    EXPECT_EQ(r.status, 0) << language << r.out;
    EXPECT_EQ(r.err, "") << language;

    auto messages = ParseBase(ReadFile(c + "/BBS/MSGS/MAIN.MSG"));
    ASSERT_EQ(messages.size(), 8u) << language;
    const char* const to[] = {"MARY SMITH", "MARY SMITH", "SYSOP", "NEW CALLER"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(messages[4 + i].from, "FILE MOVER") << language << i;
      EXPECT_EQ(messages[4 + i].to, to[i]) << language << i;
    }
    EXPECT_EQ(messages[6].subject, "NEW CALLER");
    EXPECT_NE(messages[5].text.find("MANDEL.GIF 03 06"), std::string::npos) << messages[5].text;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/GAMES/CHESS31.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UTILS/QEDIT30.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UPLOADS/STARMAP.ZIP")) << language;
    EXPECT_TRUE(karvelo_test::FileExists(c + "/FILES/UPLOADS/LZPACK15.ZIP")) << language;
    EXPECT_EQ(LogEvents(c + "/KARVELO/USER.LOG").size(), 3u) << language;
    EXPECT_FALSE(karvelo_test::FileExists(c + "/KARVELO/ERROR.LOG")) << language;
    EXPECT_FALSE(karvelo_test::FileExists(dir.path + "/run/debug.msg")) << language;
  }
}

}  // namespace
