// The message catalogue: its layout in two languages, the three current
// references switching together, the arguments each message takes in both
// languages, and the code page 437 bytes of the accented letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "support/text_parity.h"

namespace {

// The catalogue is one flat array with a block of kLanguageEntries for each language, so the
// remainder gives the place within a block: the messages come first, then the month and day names.
TEST(CatalogueTest, EveryEntryIsPresentAndNamesAreThreeLetters) {
  for (int i = 0; i < frame::kCatalogueEntries; ++i) {
    ASSERT_NE(frame::kMessageCatalogue[i], nullptr) << i;
    int within = i % frame::kLanguageEntries;
    if (within >= frame::kMessages) {
      EXPECT_EQ(std::strlen(frame::kMessageCatalogue[i]), 3u) << i;
    }
  }
}

// Messages 0 to 44 in English and French.
karvelo_test::TextPair MessageTexts(int k) {
  // The French block lies first and the English one second, while the pair takes English first.
  // Messages from 41 on come from the added table, where row 0 is French and row 1 English:
  // message 42 is column 1.
  if (k < frame::kMessages) return {frame::kMessageCatalogue[frame::kLanguageEntries + k], frame::kMessageCatalogue[k]};
  return {frame::kAddedCatalogue[1][k - frame::kMessages], frame::kAddedCatalogue[0][k - frame::kMessages]};
}

TEST(CatalogueTest, BothLanguagesTakeTheSameArguments) {
  // Only the English message 39 differs: it does not show the index path.
  EXPECT_EQ(karvelo_test::ArgumentMismatches(frame::kLastMessage + 1, MessageTexts),
            std::vector<int>{frame::kMsgNoIndex})
      << karvelo_test::DescribeMismatches(frame::kLastMessage + 1, MessageTexts);
  // Pins which side of the one permitted mismatch takes the path, since the list of ids above
  // would be the same if the two were swapped.
  EXPECT_EQ(karvelo_test::FormatArguments(MessageTexts(frame::kMsgNoIndex).french), std::vector<std::string>{"s"});
  EXPECT_EQ(karvelo_test::FormatArguments(MessageTexts(frame::kMsgNoIndex).english), std::vector<std::string>{});
  for (int k = 0; k < frame::kMessages; ++k) {
    // Checking the French side is enough: the parity check carries the result over to English, and
    // message 39 takes no argument there.
    for (const std::string& argument : karvelo_test::FormatArguments(MessageTexts(k).french))
      EXPECT_TRUE(argument == "s" || argument == "d" || argument == "lu") << k << ": %" << argument;
  }
  // The added messages, and the arguments their callers pass.
  const std::vector<std::string> added[frame::kAddedMessages] = {{"s", "d", "d", "s"}, {"s"}, {"s"}, {"s", "s"}};
  for (int i = 0; i < frame::kAddedMessages; ++i)
    EXPECT_EQ(karvelo_test::FormatArguments(MessageTexts(frame::kMessages + i).english), added[i]) << 41 + i;
  EXPECT_EQ(karvelo_test::FormatArguments(frame::kMessageCatalogue[frame::kMsgPreface]), std::vector<std::string>{})
      << "the preface is copied as text";
}

TEST(CatalogueTest, OnlyCodePage437BytesOfTheAccentedLetters) {
  const std::string allowed = "\x82\x85\x88\x8A\x97\xFE";
  std::vector<const char*> texts(frame::kMessageCatalogue, frame::kMessageCatalogue + frame::kCatalogueEntries);
  // Added texts follow the main catalogue, French row before English, so a reported text number of
  // kCatalogueEntries or more points into them.
  for (const auto& language : frame::kAddedCatalogue) texts.insert(texts.end(), language, language + frame::kAddedMessages);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (const char* p = texts[i]; *p; ++p) {
      // Where plain char is signed, byte 0x82 would be reported as -126 instead of 130.
      unsigned char c = static_cast<unsigned char>(*p);
      bool ok = (c >= 0x20 && c < 0x7F) || c == '\n' || allowed.find(*p) != std::string::npos;
      EXPECT_TRUE(ok) << "text " << i << " byte " << static_cast<int>(c);
    }
  }
  // One message for each accented letter and the block.
  frame::MakeFrenchCurrent();
  // A hex escape swallows every hex digit after it. These literals need no split because a space,
  // a punctuation mark or a letter beyond F follows each one.
  EXPECT_STREQ(frame::Msg(1), "\xFE KARVELO Ver %s --- date de compilation: %s \xFE\n");
  EXPECT_STREQ(frame::Msg(8), "On cherche l'endroit o\x97 ins\x82rer la description...\n");
  EXPECT_STREQ(frame::Msg(9),
               "Pour info : voil\x85 ce qui a \x82t\x82 trouv\x82:\n"
               "    position origine: %lu position destination: %lu\n");
  EXPECT_STREQ(frame::Msg(25),
               "La description de %s est trop longue (plus de 2000 caract\x8Ares).");
  // Offset and length count bytes, and an accented letter is one byte in this code page, so the
  // expected piece is 9 long.
  EXPECT_EQ(std::string(frame::Msg(2)).substr(20, 9), "doit \x88tre");
}

TEST(CatalogueTest, TheThreeReferencesSwitchTogether) {
  frame::ResetConfig();
  frame::MakeFrenchCurrent();
  EXPECT_TRUE(frame::FrenchCurrent());
  // Compares pointers, not characters: the current reference must lead into the French block
  // itself.
  EXPECT_EQ(frame::Msg(13), frame::kMessageCatalogue[13]);
  EXPECT_STREQ(frame::MonthName(1), "Fev");
  EXPECT_STREQ(frame::DayName(0), "Dim");

  struct Case {
    const char* value;
    bool french;
  };
  // Only the whole word in any letter case selects French; a trailing space or an empty value
  // gives English.
  const Case cases[] = {{"french", true}, {"French", true}, {"FRENCH", true},
                        {"ENGLISH", false}, {"", false},    {"FRENCH ", false},
                        {"Language", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Starting from French means an English result can only come from SelectLanguage.
    frame::MakeFrenchCurrent();
    frame::CopyText(frame::g_config.Language, c.value, frame::kSwitchValue);
    frame::SelectLanguage();
    EXPECT_EQ(frame::FrenchCurrent(), c.french);
    // Within a block, 0 to 40 are messages, 41 to 52 months and 53 to 59 days.
    int base = c.french ? 0 : frame::kLanguageEntries;
    EXPECT_EQ(frame::Msg(0), frame::kMessageCatalogue[base]);
    EXPECT_EQ(frame::Msg(40), frame::kMessageCatalogue[base + 40]);
    EXPECT_EQ(frame::MonthName(0), frame::kMessageCatalogue[base + 41]);
    EXPECT_EQ(frame::MonthName(11), frame::kMessageCatalogue[base + 52]);
    EXPECT_EQ(frame::DayName(0), frame::kMessageCatalogue[base + 53]);
    EXPECT_EQ(frame::DayName(6), frame::kMessageCatalogue[base + 59]);
    EXPECT_EQ(frame::Msg(41), frame::kAddedCatalogue[c.french ? 0 : 1][0]);
    EXPECT_EQ(frame::Msg(44), frame::kAddedCatalogue[c.french ? 0 : 1][3]);
  }
  // Holds the value of the last case, so a case added after it changes this expectation.
  EXPECT_STREQ(frame::g_config.Language, "LANGUAGE") << "upper-cased in place";
  EXPECT_STREQ(frame::Msg(45), "") << "no message beyond 44";
  EXPECT_STREQ(frame::MonthName(12), "");
  EXPECT_STREQ(frame::DayName(-1), "");
  // The current language is shared by the whole process, so the test puts French back for whatever
  // runs next.
  frame::MakeFrenchCurrent();
}

}  // namespace
