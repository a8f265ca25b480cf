// The text table of karvelo-check: every text exists in both languages, and
// the French one takes exactly the arguments of the English one (a conversion
// out of step would read the wrong argument). Problem texts and their
// what-to-do texts are formatted with one argument list, so a what-to-do text
// may only use a leading part of its problem's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/texts.h"

namespace {

// The conversions of a format, in order ("s", "d", "ld", "lu", "c"); "%%" is none.
std::vector<std::string> Conversions(const char* format) {
  std::vector<std::string> out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    std::string conversion;
    while (*p == '-' || (*p >= '0' && *p <= '9')) ++p;
    while (*p == 'l') conversion += *p++;
    conversion += *p;
    out.push_back(conversion);
    if (*p == '\0') break;
  }
  return out;
}

TEST(CheckTexts, BothLanguagesTakeTheSameArguments) {
  for (int id = 0; id < check::kCheckTexts; ++id) {
    check::UseFrench(false);
    std::string english = check::Text(id);
    check::UseFrench(true);
    std::string french = check::Text(id);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_FALSE(french.empty()) << id;
    EXPECT_EQ(Conversions(english.c_str()), Conversions(french.c_str())) << id << ": " << english;
    for (const std::string& c : Conversions(english.c_str()))
      EXPECT_TRUE(c == "s" || c == "d" || c == "ld" || c == "lu" || c == "c") << id << ": %" << c;
  }
  check::UseFrench(false);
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
