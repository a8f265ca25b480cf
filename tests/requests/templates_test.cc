// Template replies: the expansion of every placeholder, names that are none,
// unclosed '%' signs, the 12,512-character limit, and the posted reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "requests/process.h"
#include "requests/templates.h"
#include "support/fixture.h"
#include "support/in_process.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::AreaRecord;
using karvelo_test::ReadFile;
using karvelo_test::SetText;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// Runs template expansion and template replies against real files in a temporary directory. The
// expansion takes its values from globals (the configuration, the move request, the message date
// and time), so SetUp rebuilds them before each test and a test changes only what it needs before
// expanding. Expand writes a template and hands back status and text. The posting tests must first
// write MAIN.MSG and MAIN.IDX, then parse the base to see what was posted. The last test needs
// none of this state: it scans the shipped template files directly.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetConfig();
    areas::ResetMoveRequest();
    requests::g_long_name[0] = '\0';
    SetText(frame::g_config.Language, "ENGLISH");
    frame::SelectLanguage();
    karvelo_test::SetEnv("LC_ALL", "C");  // the console's code page bytes as they are
    frame::ResetConsoleCharset();
    SetText(frame::g_config.DirList, Path("AREAS.DAT"));
    SetText(frame::g_config.ErrorLogFile, Path("ERROR.LOG"));
    SetText(frame::g_config.UserLogFile, Path("USER.LOG"));
    SetText(frame::g_config.MessageBase, Path("MAIN.MSG"));
    SetText(frame::g_config.ToField, "MOVER");
    SetText(frame::g_config.ForwardUser, "VALIDATOR");
    SetText(frame::g_config.Security, "50");
    // Area numbers count these records from 1: origin area 2 is "Games" and good area 3 is
    // "Pictures". Target area 123 lies past the list on purpose.
    WriteFile(Path("AREAS.DAT"), AreaRecord("C:\\A1.LST", "C:\\A1", "Uploads") +
                                     AreaRecord("C:\\A2.LST", "C:\\A2", "Games") +
                                     AreaRecord("C:\\A3.LST", "C:\\A3", "Pictures"));
    areas::MoveRequest& move = areas::g_move;
    frame::CopyText(move.file_name, "HB2.GIF", sizeof move.file_name);
    frame::CopyText(move.requester, "JOHN DOE", sizeof move.requester);
    move.origin_area = 2;
    move.target_area = 123;
    move.good_area = 3;
    frame::CopyText(requests::g_message_date, "01-22-94", sizeof requests::g_message_date);
    frame::CopyText(requests::g_message_time, "14:05", sizeof requests::g_message_time);
  }

  std::string Path(const std::string& name) const { return dir.path + "/" + name; }

  // Expands a template holding text; answers the status and the text.
  int Expand(const std::string& text, std::string* out) {
    // Each call rewrites the same T.TPL, so a test can expand many templates in turn.
    WriteFile(Path("T.TPL"), text);
    // One byte more than the longest text, for the terminating zero: a text of exactly 12,512
    // characters still has to fit.
    std::vector<char> buffer(msgbase::kMessageText + 1, '\0');
    int status = requests::ExpandTemplate(Path("T.TPL").c_str(), buffer.data());
    *out = buffer.data();
    return status;
  }

  // gtest builds a new fixture object for each test, so each one starts in a fresh directory. The
  // checks for an empty ERROR.LOG rely on that.
  TempDir dir;
};

struct ExpandCase {
  std::string tpl;
  std::string text;
};

// A description as the area list delivers it: the spaces before the record's
// carriage return stay.
std::string Desc(const std::string& text) { return text + std::string(34 - text.size(), ' '); }

TEST_F(TemplateTest, ReplacesPlaceholdersAndDropsEverythingElseBetweenPercents) {
  // Percent signs pair up strictly from left to right. In "50% now and 20% later" the first '%'
  // opens the name " now and 20", which is no placeholder and vanishes, leaving "50" and " later".
  // A name still open at the end of the file is looked up all the same: "%FILE_TO_MOVE" gives
  // HB2.GIF, while an unknown one takes the rest of the text with it. Names match by exact case,
  // and byte 1A ends the template.
  const ExpandCase cases[] = {
      {"No placeholder here.\r\nSecond line.\r\n", "No placeholder here.\nSecond line.\n"},
      {"[%FILE_TO_MOVE%]", "[HB2.GIF]"},
      {"[%AREA_ORI%] [%AREA_TAR%] [%GOOD_AREA%]", "[02] [123] [03]"},
      {"[%AREA_ORI_DESC%] [%GOOD_AREA_DESC%]", "[" + Desc("Games") + "] [" + Desc("Pictures") + "]"},
      {"[%AREA_TAR_DESC%]", "[" + Desc("Pictures") + "]"},  // past the list: the last record's
      {"[%DATE_MESSAGE%] [%HEURE_MESSAGE%]", "[01-22-94] [14:05]"},
      {"[%SECURITY_MIN%] [%FORWARD_USER%]", "[50] [VALIDATOR]"},
      {"[%area_ori%]", "[]"},
      {"[%%]", "[]"},
      {"50% now and 20% later", "50 later"},
      {"%AREA_ORI% then %NOT_ONE% end", "02 then  end"},
      // The line end is part of the dropped name; the last '%' opens an empty one.
      {"line one %NOTHING\r\nline two %AREA_ORI%", "line one AREA_ORI"},
      {"kept % rest of the file\r\nis gone\r\n", "kept "},
      {"at the end: %FILE_TO_MOVE", "at the end: HB2.GIF"},
      {"a %VERY_LONG_NAME_THAT_IS_NO_PLACEHOLDER_AT_ALL% b", "a  b"},
      {"before\x1A" "after", "before"},
      {"", ""},
  };
  for (const ExpandCase& c : cases) {
    std::string out;
    EXPECT_EQ(Expand(c.tpl, &out), 0) << c.tpl;
    EXPECT_EQ(out, c.text) << c.tpl;
  }
  // Unknown and unclosed names are dropped silently: none of the cases above may log an error.
  EXPECT_EQ(ReadFile(Path("ERROR.LOG")), "");
}

// Area numbers are padded with zeros to two characters, and the sign counts as one of them: 5
// becomes "05", but -4 is already wide enough.
TEST_F(TemplateTest, NegativeAndSingleDigitAreasKeepTheirSign) {
  areas::g_move.origin_area = 5;
  areas::g_move.target_area = -4;
  std::string out;
  ASSERT_EQ(Expand("%AREA_ORI%/%AREA_TAR%", &out), 0);
  EXPECT_EQ(out, "05/-4");
}

// An area list that cannot be opened does not fail the expansion. The status stays 0, the
// description becomes empty and the error log names the path.
TEST_F(TemplateTest, DescriptionOfAnUnreadableAreaListIsEmpty) {
  SetText(frame::g_config.DirList, Path("MISSING.DAT"));
  std::string out;
  ASSERT_EQ(Expand("<%AREA_ORI_DESC%>", &out), 0);
  EXPECT_EQ(out, "<>");
  EXPECT_NE(ReadFile(Path("ERROR.LOG")).find("Could not open " + Path("MISSING.DAT")),
            std::string::npos);
}

TEST_F(TemplateTest, LimitIsTwelveThousandFiveHundredTwelveCharacters) {
  std::string out;
  std::string exact(msgbase::kMessageText, 'x');
  EXPECT_EQ(Expand(exact, &out), 0);
  EXPECT_EQ(out.size(), msgbase::kMessageText);

  // CR LF counts as one character of the text.
  std::string lines;
  // 6,256 lines of three bytes make a file of 18,768 bytes but a text of 12,512 characters, so a
  // limit applied to the file size would fail here.
  for (std::size_t i = 0; i < msgbase::kMessageText / 2; ++i) lines += "x\r\n";
  EXPECT_EQ(Expand(lines, &out), 0);
  EXPECT_EQ(out.size(), msgbase::kMessageText);
  // Checked before the next call, which overflows by one character and writes to this log.
  EXPECT_EQ(ReadFile(Path("ERROR.LOG")), "");

  EXPECT_EQ(Expand(exact + "y", &out), -1);
  EXPECT_NE(ReadFile(Path("ERROR.LOG")).find("File too big to turn it into a message"),
            std::string::npos);
}

TEST_F(TemplateTest, PlaceholderThatCrossesTheLimitFails) {
  std::string out;
  // 12,505 characters plus the 7 of HB2.GIF make 12,512. The limit applies to the expanded value,
  // not to the 14 characters of the placeholder; one more 'x' gives 12,513 and fails.
  std::string text(msgbase::kMessageText - 7, 'x');
  EXPECT_EQ(Expand(text + "%FILE_TO_MOVE%", &out), 0);  // 7 characters: exactly full
  EXPECT_EQ(out.size(), msgbase::kMessageText);
  EXPECT_EQ(Expand(text + "x%FILE_TO_MOVE%", &out), -1);
}

TEST_F(TemplateTest, ReplyOfTheLongestTextIsPostedWhole) {
  auto fixture = karvelo_test::BuildBase({});
  WriteFile(Path("MAIN.MSG"), fixture.base);
  WriteFile(Path("MAIN.IDX"), fixture.index);
  const std::string fill(msgbase::kMessageText - 7, 'x');  // HB2.GIF fills the rest
  WriteFile(Path("FULL.TPL"), "%FILE_TO_MOVE%" + fill);
  ASSERT_EQ(requests::ReplyFromTemplate(Path("FULL.TPL").c_str()), 0);
  auto messages = karvelo_test::ParseBase(ReadFile(Path("MAIN.MSG")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "HB2.GIF" + fill);
  // 12,512 characters in blocks of 128 are 97.75, so 98 blocks, and the header block makes 99.
  EXPECT_EQ(static_cast<unsigned char>(messages[0].header[9]), 99);  // 98 body blocks
}

TEST_F(TemplateTest, MissingTemplatePrintsMessage21AndPostsNothing) {
  // The base holds one message, so the comparisons at the end show that existing content is left
  // as it was.
  auto fixture = karvelo_test::BuildBase({karvelo_test::FixtureMessage{}});
  WriteFile(Path("MAIN.MSG"), fixture.base);
  WriteFile(Path("MAIN.IDX"), fixture.index);
  std::string missing = Path("NONE.TPL");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = requests::ReplyFromTemplate(missing.c_str());
  // Flushed before the capture ends, or text still held by the console would be missing from it.
  frame::ConsoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, -1);
  EXPECT_EQ(out, "");
  // The message has no line end of its own: the cause starts the next line.
  EXPECT_EQ(karvelo_test::MaskReasons(err), "Could not open " + missing + " in read mode\nkarvelo: " + missing + " (" +
                     karvelo_test::HostSpelling(missing) + "): <reason>; check the path in the configuration or in the area list.\n");
  EXPECT_EQ(ReadFile(Path("MAIN.MSG")), fixture.base);
  EXPECT_EQ(ReadFile(Path("MAIN.IDX")), fixture.index);
  // A missing template is reported on the console only, unlike a missing area list, which goes to
  // the error log.
  EXPECT_EQ(ReadFile(Path("ERROR.LOG")), "");
}

TEST_F(TemplateTest, ReplyGoesFromToFieldToTheRequesterAndRepliesShareNoText) {
  auto fixture = karvelo_test::BuildBase({});
  WriteFile(Path("MAIN.MSG"), fixture.base);
  WriteFile(Path("MAIN.IDX"), fixture.index);
  WriteFile(Path("LONG.TPL"), "File %FILE_TO_MOVE% is not in area %AREA_ORI%.\r\nBye.\r\n");
  WriteFile(Path("SHORT.TPL"), "Short.\r\n");
  ASSERT_EQ(requests::ReplyFromTemplate(Path("LONG.TPL").c_str()), 0);
  // The short reply follows the long one so that any text left over from the first would show up
  // in the second message.
  ASSERT_EQ(requests::ReplyFromTemplate(Path("SHORT.TPL").c_str()), 0);
  auto messages = karvelo_test::ParseBase(ReadFile(Path("MAIN.MSG")));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].from, "MOVER");
  EXPECT_EQ(messages[0].to, "JOHN DOE");
  EXPECT_EQ(messages[0].subject, "KARVELO (" KARVELO_PROJECT_VERSION ") ERROR");
  EXPECT_EQ(messages[0].text, "File HB2.GIF is not in area 02.\nBye.\n");
  EXPECT_EQ(messages[0].header[0], '*');
  EXPECT_EQ(messages[0].header[121], ' ');
  EXPECT_EQ(messages[1].text, "Short.\n");
  EXPECT_EQ(messages[1].number, messages[0].number + 1);
}

}  // namespace

namespace {

// The shipped templates: every '%' is closed and names a placeholder, and
// every line ends with CR LF.
TEST(ShippedTemplates, EveryPercentOpensARealPlaceholder) {
  const char* const names[] = {"NOFILE.TPL", "NOAREA.TPL", "OTHER.TPL",
                               "ORIFORB.TPL", "TARFORB.TPL", "FORWARD.TPL"};
  // Must stay in step with the names the expansion knows. A misspelt name in a shipped template
  // would simply disappear from the reply, and this list is what catches it.
  const std::vector<std::string> placeholders = {
      "FILE_TO_MOVE", "GOOD_AREA",    "AREA_ORI",     "AREA_TAR",     "AREA_ORI_DESC", "AREA_TAR_DESC",
      "GOOD_AREA_DESC", "DATE_MESSAGE", "HEURE_MESSAGE", "SECURITY_MIN", "FORWARD_USER"};
  for (const char* language : {"en", "fr"}) {
    for (const char* name : names) {
      std::string path = std::string(KARVELO_SOURCE_DIR) + "/examples/templates/" + language + "/" + name;
      std::string text = ReadFile(path);
      // An empty text would pass both loops below without a single check.
      ASSERT_FALSE(text.empty()) << path;
      std::size_t at = 0;
      while ((at = text.find('%', at)) != std::string::npos) {
        std::size_t end = text.find('%', at + 1);
        // Has to stop the test: with npos, end + 1 wraps to 0 and the search would start over from
        // the beginning without end.
        ASSERT_NE(end, std::string::npos) << path << ": unclosed '%'";
        std::string placeholder = text.substr(at + 1, end - at - 1);
        EXPECT_NE(std::find(placeholders.begin(), placeholders.end(), placeholder), placeholders.end())
            << path << ": " << placeholder;
        // Continues behind the closing '%', so that it is not taken for the opening one of the
        // next pair.
        at = end + 1;
      }
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
          EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << path << ": bare LF at " << i;
        }
      }
    }
  }
}

}  // namespace
