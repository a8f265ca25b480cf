// The entry's texts: every one exists in both languages, the two forms take
// the same arguments in the same order, and an id out of range gives "".
#include <gtest/gtest.h>

#include "entry/texts.h"
#include "support/text_parity.h"

namespace {

TEST(EntryTexts, BothLanguagesTakeTheSameArguments) {
  auto text_of = [](int id) {
    return karvelo_test::TextPair{entry::EntryText(id, false), entry::EntryText(id, true)};
  };
  EXPECT_EQ(karvelo_test::DescribeMismatches(entry::kEntryTexts, text_of), "");
  for (int id = 0; id < entry::kEntryTexts; ++id) {
    EXPECT_STRNE(entry::EntryText(id, false), "") << id;
    EXPECT_STRNE(entry::EntryText(id, true), "") << id;
  }
  EXPECT_STREQ(entry::EntryText(entry::kEntryTexts, false), "");
  EXPECT_STREQ(entry::EntryText(-1, true), "");
}

}  // namespace
