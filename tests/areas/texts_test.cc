// The move's own texts: every one exists in both languages, the two forms
// take the same arguments in the same order, and an id out of range gives "".
#include <gtest/gtest.h>

#include "areas/texts.h"
#include "support/text_parity.h"

namespace {

TEST(AreaTexts, BothLanguagesTakeTheSameArguments) {
  auto text_of = [](int id) {
    return karvelo_test::TextPair{areas::AreaText(id, false), areas::AreaText(id, true)};
  };
  EXPECT_EQ(karvelo_test::DescribeMismatches(areas::kAreaTexts, text_of), "");
  for (int id = 0; id < areas::kAreaTexts; ++id) {
    EXPECT_STRNE(areas::AreaText(id, false), "") << id;
    EXPECT_STRNE(areas::AreaText(id, true), "") << id;
  }
  EXPECT_STREQ(areas::AreaText(areas::kAreaTexts, false), "");
  EXPECT_STREQ(areas::AreaText(-1, true), "");
}

}  // namespace
