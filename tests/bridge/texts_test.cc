// The texts of karvelo-bridge: the French and English forms of each take the
// same arguments in the same order (a conversion out of step would read the
// wrong one), and every byte is printable code page 437 or a line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/texts.h"
#include "support/text_parity.h"

namespace {

TEST(BridgeTexts, BothLanguagesTakeTheSameArgumentsAndPrintableBytes) {
  auto text_of = [](int id) { return karvelo_test::TextPair{bridge::EnglishText(id), bridge::FrenchText(id)}; };
  EXPECT_EQ(karvelo_test::DescribeMismatches(bridge::kBridgeTexts, text_of), "");
  for (int id = 0; id < bridge::kBridgeTexts; ++id) {
    SCOPED_TRACE(id);
    const std::string english = bridge::EnglishText(id), french = bridge::FrenchText(id);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(french.empty());
    for (const std::string& text : {english, french})
      for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << text;
  }
}

}  // namespace
