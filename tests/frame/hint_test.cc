// The hint texts: every one exists in both languages, the two forms take the
// same arguments in the same order, and an id out of range gives "".
#include <gtest/gtest.h>

#include <string>

#include "frame/hint.h"
#include "support/text_parity.h"

namespace {

TEST(HintTexts, BothLanguagesTakeTheSameArguments) {
  auto text_of = [](int id) {
    return karvelo_test::TextPair{frame::HintText(id, false), frame::HintText(id, true)};
  };
  EXPECT_EQ(karvelo_test::DescribeMismatches(frame::kHintTexts, text_of), "");
  for (int id = 0; id < frame::kHintTexts; ++id) {
    EXPECT_STRNE(frame::HintText(id, false), "") << id;
    EXPECT_STRNE(frame::HintText(id, true), "") << id;
  }
  EXPECT_STREQ(frame::HintText(frame::kHintTexts, false), "");
  EXPECT_STREQ(frame::HintText(-1, true), "");
}

}  // namespace
