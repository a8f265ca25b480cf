// The user base lookup: which record answers for a sender, and what a user
// base that is empty, short, ragged or missing gives.
#include <gtest/gtest.h>

#include <string>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "requests/user_base.h"
#include "support/files.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::TempDir;
using karvelo_test::UserRecord;
using karvelo_test::WriteFile;

// Looks up senders in user base files built record by record and checks the level that comes back,
// with -1 standing for no match. SetUp gives the lookup its two paths, the user base and the error
// log, but creates neither file; a test writes the user base itself or leaves it out. Level 0 is
// an ordinary result, so a miss has to be told by -1 and not by zero.
class UserBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetConfig();
    frame::CopyText(frame::g_config.Language, "ENGLISH", frame::kSwitchValue);
    frame::SelectLanguage();
    users = dir.path + "/USERS.DAT";
    error_log = dir.path + "/ERROR.LOG";
    frame::CopyText(frame::g_config.UserBase, users.c_str(), frame::kPathValue);
    frame::CopyText(frame::g_config.ErrorLogFile, error_log.c_str(), frame::kPathValue);
  }
  TempDir dir;
  std::string users;
  std::string error_log;
};

struct LookupCase {
  const char* what;
  std::string file;
  const char* name;
  int level;
};

TEST_F(UserBaseTest, FindsTheFirstMatchingCompleteRecord) {
  const std::string two = UserRecord("ALICE", 10) + UserRecord("BOB", 20);
  const LookupCase cases[] = {
      {"empty file", "", "ALICE", requests::kUserNotFound},
      // A base that is no whole number of records may have lost the name.
      {"shorter than a record", UserRecord("ALICE", 10).substr(0, 399), "ALICE", requests::kUserBaseBroken},
      {"first record", two, "ALICE", 10},
      {"second record", two, "BOB", 20},
      {"nobody of that name", two, "CAROL", requests::kUserNotFound},
      // 1,000 bytes: two records, then 200 bytes that begin like a third.
      {"ragged tail ignored", two + UserRecord("CAROL", 30).substr(0, 200), "CAROL", requests::kUserBaseBroken},
      {"ragged tail, second", two + UserRecord("CAROL", 30).substr(0, 200), "BOB", 20},
      {"lower case, spaces around", UserRecord(" john doe", 40), "JOHN DOE", 40},
      {"duplicate names", UserRecord("DAN", 5) + UserRecord("DAN", 90), "DAN", 5},
      {"level 0 is a level", UserRecord("ZERO", 0), "ZERO", 0},
      {"level 255 is a level", UserRecord("TOP", 255), "TOP", 255},
      {"a prefix is no match", UserRecord("JOHN DOE", 40), "JOHN", requests::kUserNotFound},
      {"a full 25-character name", UserRecord("ABCDEFGHIJKLMNOPQRSTUVWXY", 7),
       "ABCDEFGHIJKLMNOPQRSTUVWXY", 7},
  };
  for (const LookupCase& c : cases) {
    WriteFile(users, c.file);
    EXPECT_EQ(requests::FindUserSecurity(c.name), c.level) << c.what;
  }
  EXPECT_EQ(ReadFile(error_log), "") << "a readable user base logs nothing";
}

TEST_F(UserBaseTest, NameFieldNeedNotBeTerminated) {
  // The name field runs straight into the next bytes of the record.
  std::string record = UserRecord("EVE", 60);
  record.replace(25, 5, "XXXXX");
  // EVE and 22 spaces fill bytes 0 to 24 and the X's follow at 25, so the name has to end at 25
  // characters, without its trailing spaces.
  record.replace(3, 22, std::string(22, ' '));
  WriteFile(users, record);
  EXPECT_EQ(requests::FindUserSecurity("EVE"), 60);
}

TEST_F(UserBaseTest, MissingUserBaseIsLoggedWithItsPath) {
  EXPECT_EQ(requests::FindUserSecurity("ALICE"), requests::kUserBaseUnreadable);
  std::string log = ReadFile(error_log);
  EXPECT_NE(log.find("Could not open " + users + " in read mode"), std::string::npos) << log;
  EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line";
}

}  // namespace
