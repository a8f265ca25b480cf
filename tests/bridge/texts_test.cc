// The texts of karvelo-bridge: the French and English forms of each take the
// same arguments in the same order (a conversion out of step would read the
// wrong one), and every byte is printable code page 437 or a line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/texts.h"

namespace {

std::vector<char> Conversions(const char* format) {
  std::vector<char> out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (*++p == '%') continue;
    out.push_back(*p);
    if (*p == '\0') break;
  }
  return out;
}

TEST(BridgeTexts, BothLanguagesTakeTheSameArgumentsAndPrintableBytes) {
  for (int id = 0; id < bridge::kBridgeTexts; ++id) {
    SCOPED_TRACE(id);
    const std::string english = bridge::EnglishText(id), french = bridge::FrenchText(id);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(french.empty());
    EXPECT_EQ(Conversions(english.c_str()), Conversions(french.c_str())) << english;
    for (const std::string& text : {english, french})
      for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << text;
  }
}

}  // namespace
