// The request handling's texts: every one exists in both languages, the two
// forms take the same arguments in the same order, and an id out of range
// gives "".
#include <gtest/gtest.h>

#include "requests/texts.h"
#include "support/text_parity.h"

namespace {

TEST(RequestTexts, BothLanguagesTakeTheSameArguments) {
  auto text_of = [](int id) {
    return karvelo_test::TextPair{requests::RequestText(id, false), requests::RequestText(id, true)};
  };
  EXPECT_EQ(karvelo_test::DescribeMismatches(requests::kRequestTexts, text_of), "");
  for (int id = 0; id < requests::kRequestTexts; ++id) {
    EXPECT_STRNE(requests::RequestText(id, false), "") << id;
    EXPECT_STRNE(requests::RequestText(id, true), "") << id;
  }
  EXPECT_STREQ(requests::RequestText(requests::kRequestTexts, false), "");
  EXPECT_STREQ(requests::RequestText(-1, true), "");
}

}  // namespace
