// The message base's texts: every one exists in both languages, the two forms
// take the same arguments in the same order, and an id out of range gives "".
#include <gtest/gtest.h>

#include "msgbase/texts.h"
#include "support/text_parity.h"

namespace {

TEST(MsgbaseTexts, BothLanguagesTakeTheSameArguments) {
  auto text_of = [](int id) {
    return karvelo_test::TextPair{msgbase::MsgbaseText(id, false), msgbase::MsgbaseText(id, true)};
  };
  EXPECT_EQ(karvelo_test::DescribeMismatches(msgbase::kMsgbaseTexts, text_of), "");
  for (int id = 0; id < msgbase::kMsgbaseTexts; ++id) {
    EXPECT_STRNE(msgbase::MsgbaseText(id, false), "") << id;
    EXPECT_STRNE(msgbase::MsgbaseText(id, true), "") << id;
  }
  EXPECT_STREQ(msgbase::MsgbaseText(msgbase::kMsgbaseTexts, false), "");
  EXPECT_STREQ(msgbase::MsgbaseText(-1, true), "");
}

}  // namespace
