// The text table of karvelo-check: every text exists in both languages, and
// the French one takes exactly the arguments of the English one (a conversion
// out of step would read the wrong argument). Problem texts and their
// what-to-do texts are formatted with one argument list, so a what-to-do text
// may only use a leading part of its problem's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/texts.h"
#include "support/text_parity.h"

namespace {

karvelo_test::TextPair CheckTexts(int id) {
  check::UseFrench(false);
  const char* english = check::Text(id);
  check::UseFrench(true);
  const char* french = check::Text(id);
  check::UseFrench(false);
  return {english, french};
}

TEST(CheckTexts, BothLanguagesTakeTheSameArguments) {
  EXPECT_EQ(karvelo_test::DescribeMismatches(check::kCheckTexts, CheckTexts), "");
  for (int id = 0; id < check::kCheckTexts; ++id) {
    karvelo_test::TextPair text = CheckTexts(id);
    EXPECT_STRNE(text.english, "") << id;
    EXPECT_STRNE(text.french, "") << id;
    for (const std::string& c : karvelo_test::FormatArguments(text.english))
      EXPECT_TRUE(c == "s" || c == "d" || c == "ld" || c == "lu" || c == "c") << id << ": %" << c;
  }
}

TEST(CheckTexts, FrenchTextsAreCodePage437) {
  check::UseFrench(true);
  // "répertoire": é is byte 0x82 in code page 437, never UTF-8.
  EXPECT_NE(std::string(check::Text(check::kFieldDirectory)).find("r\x82pertoire"), std::string::npos);
  for (int id = 0; id < check::kCheckTexts; ++id)
    EXPECT_EQ(std::string(check::Text(id)).find("\xC3"), std::string::npos) << id;
  check::UseFrench(false);
}

}  // namespace
