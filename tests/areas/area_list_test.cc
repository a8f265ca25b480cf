// Area list reader: record counting, the three field variants and what each
// delivers past the last record, field trimming, and the logged failures.
#include "areas/area_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "support/fixture.h"
#include "support/in_process.h"

namespace {

using karvelo_test::AreaRecord;
using karvelo_test::FormatMessage;
using karvelo_test::LogEvents;
using karvelo_test::SetText;

// Each test writes its own AREAS.BBS in a temporary directory, reads it through CountAreas or
// ReadAreaRecord, and checks the value, the status and the two logs. Statuses seen here are 0 for
// a delivered field, 11 for an area past the list and -1 for a list that cannot be opened.
class AreaListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    error_log_ = karvelo_test::ResetMoveState(dir_.path);
    // Only the path is set here: a test that writes no list runs against a missing file.
    list_ = dir_.path + "/AREAS.BBS";
    user_log_ = dir_.path + "/USER.LOG";
    SetText(frame::g_config.DirList, list_);
    SetText(frame::g_config.UserLogFile, user_log_);
    SetText(frame::g_config.UseLogFile, dir_.path + "/USE.LOG");
  }

  // Five areas; area n has list C:\LISTS\Ln.LST, directory C:\Fn\ and
  // description "Area n".
  static std::string FiveAreas() {
    std::string text;
    for (int n = 1; n <= 5; ++n) {
      std::string k = std::to_string(n);
      text += AreaRecord("C:\\LISTS\\L" + k + ".LST", "C:\\F" + k + "\\", "Area " + k);
    }
    return text;
  }

  // The field read with the status, "" in the field when the status is not 0.
  static std::string Field(std::int16_t area, areas::AreaField field, int* status) {
    // Filled with 'x' up to a final terminator, so that a text left unwritten or unterminated by
    // the reader shows up in the comparison and the string built from it stays within the buffer.
    char out[areas::kAreaField];
    std::memset(out, 'x', sizeof out - 1);
    out[sizeof out - 1] = '\0';
    *status = areas::ReadAreaRecord(area, field, "LOCAL", out);
    return *status == 0 ? std::string(out) : std::string();
  }

  // For reads that must succeed: a status other than 0 fails the test here, and the caller then
  // compares against "".
  static std::string Field(std::int16_t area, areas::AreaField field) {
    int status = -2;
    std::string value = Field(area, field, &status);
    EXPECT_EQ(status, 0) << "area " << area << " field " << field;
    return value;
  }

  // The description of "Area n" as AreaRecord pads it: the spaces before the
  // carriage return at byte 94 stay.
  static std::string PaddedDescription(int n) {
    std::string text = "Area " + std::to_string(n);
    // 34 characters fill bytes 60 to 93 of the record, so "Area 4" is followed by 28 spaces.
    text.resize(34, ' ');
    return text;
  }

  karvelo_test::TempDir dir_;
  std::string list_, error_log_, user_log_;
};

// The count is one above the number of records, because the read that finds the end counts too. A
// record ends at a line feed or after 96 bytes: a line of 100 bytes gives reads of 96 and 4, and
// the end makes 3. The count stops at 32,767, the largest 16-bit area number.
TEST_F(AreaListTest, CountsRecordReadsPlusTheReadThatMeetsTheEnd) {
  struct Case {
    const char* what;
    std::string list;
    int count;
  };
  const std::vector<Case> cases = {
      {"empty list", "", 1},
      {"five records", FiveAreas(), 6},
      {"five records and a Ctrl-Z", FiveAreas() + "\x1A", 7},
      {"a final short record without line end", FiveAreas() + "C:\\X.LST", 7},
      {"a line of 100 bytes reads as two records", std::string(98, 'a') + "\r\n", 3},
      {"a record ended early by a line feed", "C:\\A.LST\n" + FiveAreas(), 7},
      {"32,766 records give the largest count", std::string(32766, '\n'), 32767},
      {"more records stop at the largest count", std::string(40000, '\n'), 32767},
  };
  for (const Case& c : cases) {
    karvelo_test::WriteFile(list_, c.list);
    EXPECT_EQ(areas::CountAreas(), c.count) << c.what;
  }
}

TEST_F(AreaListTest, DeliversEachFieldOfTheRequestedArea) {
  karvelo_test::WriteFile(list_, FiveAreas());
  EXPECT_EQ(Field(1, areas::kListPath), "C:\\LISTS\\L1.LST");
  EXPECT_EQ(Field(3, areas::kListPath), "C:\\LISTS\\L3.LST");
  EXPECT_EQ(Field(3, areas::kDirectory), "C:\\F3\\");
  EXPECT_EQ(Field(5, areas::kDirectory), "C:\\F5\\");
  EXPECT_EQ(Field(4, areas::kDescription), PaddedDescription(4));
}

// The list path and the description come from the last record read, so areas 6 and 200 both answer
// with area 5. The directory read returns 11 and writes message 22 to the user log, not to the
// error log.
TEST_F(AreaListTest, AreaBeyondTheListIsDetectedOnlyByTheDirectoryVariant) {
  karvelo_test::WriteFile(list_, FiveAreas());
  int status = 0;
  Field(6, areas::kDirectory, &status);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(LogEvents(user_log_),
            std::vector<std::string>{FormatMessage(frame::Msg(22), 6, "LOCAL")});
  EXPECT_EQ(Field(6, areas::kListPath), "C:\\LISTS\\L5.LST");
  EXPECT_EQ(Field(6, areas::kDescription), PaddedDescription(5));
  EXPECT_EQ(Field(200, areas::kListPath), "C:\\LISTS\\L5.LST");
  EXPECT_FALSE(karvelo_test::FileExists(error_log_));
}

// No record has such a number, so the read runs to the end as for an area past the list.
TEST_F(AreaListTest, AreaZeroOrBelowNamesNoRecord) {
  karvelo_test::WriteFile(list_, FiveAreas());
  for (std::int16_t area : {0, -1, -32768}) {
    int status = 0;
    Field(area, areas::kDirectory, &status);
    EXPECT_EQ(status, 11) << area;
    EXPECT_EQ(Field(area, areas::kListPath), "C:\\LISTS\\L5.LST") << area;
    EXPECT_EQ(Field(area, areas::kDescription), PaddedDescription(5)) << area;
  }
  std::vector<std::string> events = LogEvents(user_log_);
  // Fatal on a mismatch, since the next line indexes the third event.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], FormatMessage(frame::Msg(22), -32768, "LOCAL"));
}

TEST_F(AreaListTest, CtrlZEndsTheListOnlyForTheTextModeVariant) {
  karvelo_test::WriteFile(list_, FiveAreas() + "\x1A");
  // Text mode takes the Ctrl-Z for the end of the file, so area 6 falls back on the last record.
  EXPECT_EQ(Field(6, areas::kListPath), "C:\\LISTS\\L5.LST");
  // In binary mode the Ctrl-Z is a record of one byte: area 6 exists, and its
  // fields, beyond the byte that was read, are empty (nothing of area 5 shows).
  EXPECT_EQ(Field(6, areas::kDirectory), "");
  EXPECT_EQ(Field(6, areas::kDescription), "");
  int status = 0;
  Field(7, areas::kDirectory, &status);
  EXPECT_EQ(status, 11);
}

TEST_F(AreaListTest, TrimsSpacesAndCutsAtTheFirstLineEnd) {
  std::string tabbed = AreaRecord("\tC:\\T.LST", "C:\\T\\\t", "x");
  std::string early = "  C:\\E.LST  \r\n";  // a record ended at byte 13
  // The directory starts at byte 30. This line is 92 bytes long, so its line feed ends the record
  // early.
  std::string cr_in_dir = std::string(30, ' ') + "C:\\R\\   \r   Z" + std::string(47, ' ') + "\r\n";
  std::string blank = AreaRecord("", "", "");
  karvelo_test::WriteFile(list_, AreaRecord("  C:\\LISTS\\A.LST ", "   C:\\FILES\\      ", "  Games and more") +
                                     tabbed + early + cr_in_dir + blank);
  EXPECT_EQ(Field(1, areas::kListPath), "C:\\LISTS\\A.LST");
  EXPECT_EQ(Field(1, areas::kDirectory), "C:\\FILES\\");
  // 18 spaces: the 34 of the field less the 2 leading ones trimmed and the 14 characters of text.
  EXPECT_EQ(Field(1, areas::kDescription), std::string("Games and more") + std::string(18, ' '));
  // Tabs are not trimmed, at either end.
  EXPECT_EQ(Field(2, areas::kListPath), "\tC:\\T.LST");
  EXPECT_EQ(Field(2, areas::kDirectory), "C:\\T\\\t");
  // Trailing spaces are trimmed only at the very end of the field, before the cut at the line end;
  // here the carriage return shields them, so both stay.
  EXPECT_EQ(Field(3, areas::kListPath), "C:\\E.LST  ");
  EXPECT_EQ(Field(3, areas::kDirectory), "");
  // The Z ends the trimmed field; the cut at the carriage return then leaves the three spaces
  // before it.
  EXPECT_EQ(Field(4, areas::kDirectory), "C:\\R\\   ");
  EXPECT_EQ(Field(5, areas::kListPath), "");
  EXPECT_EQ(Field(5, areas::kDirectory), "");
}

TEST_F(AreaListTest, DescriptionKeepsSpacesBeforeACarriageReturnAtByte94) {
  std::string record = AreaRecord("C:\\A.LST", "C:\\A\\", "");
  std::string desc = "  Utilities  ";
  record.replace(60, desc.size(), desc);
  ASSERT_EQ(record[94], '\r');
  karvelo_test::WriteFile(list_, record);
  // 23 spaces: 34 less the 2 leading spaces and the 9 letters.
  EXPECT_EQ(Field(1, areas::kDescription), "Utilities" + std::string(34 - 11, ' '));
  // Without a line end the record runs to byte 95 and the trailing spaces go.
  record[94] = ' ';
  record[95] = ' ';
  karvelo_test::WriteFile(list_, record);
  EXPECT_EQ(Field(1, areas::kDescription), "Utilities");
}

// With no last record to fall back on, the path and the description are empty but still return 0.
TEST_F(AreaListTest, EmptyListGivesEmptyTextsAndNoArea) {
  karvelo_test::WriteFile(list_, "");
  EXPECT_EQ(areas::CountAreas(), 1);
  EXPECT_EQ(Field(1, areas::kListPath), "");
  EXPECT_EQ(Field(1, areas::kDescription), "");
  int status = 0;
  Field(1, areas::kDirectory, &status);
  EXPECT_EQ(status, 11);
}

TEST_F(AreaListTest, UnopenableListIsLoggedOncePerCall) {
  std::vector<std::string> expected;
  const std::string message = FormatMessage(frame::Msg(21), list_.c_str());
  EXPECT_EQ(areas::CountAreas(), -1);
  for (areas::AreaField field : {areas::kListPath, areas::kDirectory, areas::kDescription}) {
    int status = 0;
    Field(1, field, &status);
    EXPECT_EQ(status, -1) << field;
  }
  // Four messages: one from CountAreas and one from each of the three field reads.
  EXPECT_EQ(LogEvents(error_log_), std::vector<std::string>(4, message));
  EXPECT_FALSE(karvelo_test::FileExists(user_log_));
}

}  // namespace
