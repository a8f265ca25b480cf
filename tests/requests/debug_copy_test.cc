// The debug copy: the bytes of the records appended to "debug.msg" in the
// current directory, in both languages, and a debug file that cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "requests/debug_copy.h"
#include "requests/process.h"
#include "support/files.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::TempDir;

const std::string kSep = "\n===================================\n";

class DebugCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous = cwd;
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    frame::ResetConfig();
    Select("ENGLISH");
    frame::CopyText(frame::g_config.ErrorLogFile, (dir.path + "/ERROR.LOG").c_str(),
                    frame::kPathValue);
    frame::CopyText(areas::g_move.requester, "JOHN DOE", areas::kUserName);
    frame::CopyText(requests::g_message_date, "01-22-94", 9);
    frame::CopyText(requests::g_message_time, "14:05", 6);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous.c_str()), 0); }
  static void Select(const char* language) {
    frame::CopyText(frame::g_config.Language, language, frame::kSwitchValue);
    frame::SelectLanguage();
  }
  // Dumps a body as stored: text with 227 separators, space-filled to 128s.
  static void Dump(const std::string& text) {
    std::vector<unsigned char> body(text.begin(), text.end());
    body.resize((text.size() + 127) / 128 * 128, ' ');
    requests::DumpDebugMessage(body.data(), body.size());
  }
  std::string Debug() const { return ReadFile(dir.path + "/debug.msg"); }
  TempDir dir;
  std::string previous;
};

TEST_F(DebugCopyTest, RecordsAreAppendedWithLineFeedsAndWithoutTheSpaceFill) {
  const std::string head = kSep + "From : JOHN DOE\nDate : 01-22-94    time : 14:05\n";
  Dump("HB2.GIF 72 45\xE3" "second line");
  EXPECT_EQ(Debug(), head + "HB2.GIF 72 45\nsecond line");
  // A body ending with a separator leaves an empty line before the next row.
  Dump("A.ZIP 1 2\xE3");
  Dump(std::string(256, ' '));
  Dump("");
  EXPECT_EQ(Debug(), head + "HB2.GIF 72 45\nsecond line" + head + "A.ZIP 1 2\n" + head + head);
}

TEST_F(DebugCopyTest, FrenchHeaderLines) {
  Select("FRENCH");
  Dump("X 1 2");
  EXPECT_EQ(Debug(), kSep + "De: JOHN DOE\nDate: 01-22-94    heure: 14:05\nX 1 2");
}

TEST_F(DebugCopyTest, DebugFileThatCannotBeOpenedIsLogged) {
  karvelo_test::MakeDirs(dir.path + "/debug.msg");
  ASSERT_TRUE(karvelo_test::FileExists(dir.path + "/debug.msg"));
  Dump("X 1 2");
  EXPECT_NE(ReadFile(dir.path + "/ERROR.LOG").find("Could not open debug file"),
            std::string::npos);
}

}  // namespace
