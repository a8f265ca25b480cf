// Forwarding to the validator: the preface of the current language in front of
// the body, the truncation to one message, and the names of the forward.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "requests/forward.h"
#include "support/files.h"
#include "support/in_process.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::SetText;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

class ForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetConfig();
    areas::ResetMoveRequest();
    Select("ENGLISH");
    SetText(frame::g_config.MessageBase, dir.path + "/MAIN.MSG");
    SetText(frame::g_config.ErrorLogFile, dir.path + "/ERROR.LOG");
    SetText(frame::g_config.ToField, "MOVER");
    SetText(frame::g_config.ForwardUser, "VALIDATOR");
    frame::CopyText(areas::g_move.requester, "JOHN DOE", areas::kUserName);
    auto fixture = karvelo_test::BuildBase({});
    WriteFile(dir.path + "/MAIN.MSG", fixture.base);
    WriteFile(dir.path + "/MAIN.IDX", fixture.index);
  }
  static void Select(const char* language) {
    SetText(frame::g_config.Language, language);
    frame::SelectLanguage();
  }
  // Forwards a body buffer of kMessageText bytes holding body (zero-filled
  // behind it when it is shorter) and answers the one message posted.
  karvelo_test::ParsedMessage Forward(const std::string& body) {
    std::vector<unsigned char> buffer(msgbase::kMessageText, 0);
    std::memcpy(buffer.data(), body.data(), body.size());
    EXPECT_EQ(requests::ForwardRequest(buffer.data()), 0);
    auto messages = karvelo_test::ParseBase(ReadFile(dir.path + "/MAIN.MSG"));
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? karvelo_test::ParsedMessage{} : messages.back();
  }
  TempDir dir;
};

TEST_F(ForwardTest, EnglishPrefaceThenTheBodyWithItsSeparators) {
  std::string preface = frame::Msg(35);
  ASSERT_EQ(preface.size(), 539u);
  auto m = Forward("HB2.GIF 72 45\xE3" "OTHER.ZIP 3 4");
  EXPECT_EQ(m.text, preface + "HB2.GIF 72 45\nOTHER.ZIP 3 4");
  EXPECT_EQ(m.from, "MOVER");
  EXPECT_EQ(m.to, "VALIDATOR");
  EXPECT_EQ(m.subject, "JOHN DOE");
  EXPECT_EQ(m.header[0], '*');
  EXPECT_EQ(m.header[121], ' ');
}

TEST_F(ForwardTest, FrenchPreface) {
  Select("FRENCH");
  std::string preface = frame::Msg(35);
  ASSERT_EQ(preface.size(), 547u);
  EXPECT_EQ(Forward("A.ZIP 1 2").text, preface + "A.ZIP 1 2");
}

TEST_F(ForwardTest, EmptyBodyGivesThePrefaceAlone) {
  EXPECT_EQ(Forward("").text, std::string(frame::Msg(35)));
}

TEST_F(ForwardTest, BodyIsCutToFitOneMessage) {
  std::string body(12000, 'a');
  auto m = Forward(body);
  EXPECT_EQ(m.text, std::string(frame::Msg(35)) + std::string(12512 - 539, 'a'));
  // A buffer full to its last byte, without any zero, is cut the same way.
  std::string full(msgbase::kMessageText, 'b');
  std::vector<unsigned char> buffer(full.begin(), full.end());
  ASSERT_EQ(requests::ForwardRequest(buffer.data()), 0);
  auto messages = karvelo_test::ParseBase(ReadFile(dir.path + "/MAIN.MSG"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, std::string(frame::Msg(35)) + std::string(12512 - 539, 'b'));
}

}  // namespace
