// The shared layout of the text tables: texts joined at compile time from
// literals and the digits of constants, and the parity check that every
// table's test runs, shown to catch a planted mismatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/bilingual.h"
#include "support/text_parity.h"

namespace {

constexpr int kSomeLimit = 127;
constexpr char kSomeWord[] = "KVR1";

TEST(Bilingual, JoinsLiteralsAndDigitsAtCompileTime) {
  struct Case {
    const char* joined;
    const char* expected;
  };
  const Case cases[] = {
      {KARVELO_JOIN("a line over ", frame::kDigits<kSomeLimit>, " bytes"), "a line over 127 bytes"},
      {KARVELO_JOIN("not a ", kSomeWord, " request"), "not a KVR1 request"},
      {KARVELO_JOIN(frame::kDigits<0>), "0"},
      {KARVELO_JOIN("over ", frame::kDigits<2000, ','>), "over 2,000"},
      {KARVELO_JOIN(frame::kDigits<12512, ' '>, " caract\x8A" "res"), "12 512 caract\x8Ares"},
      {KARVELO_JOIN(frame::kDigits<999, ','>, " ", frame::kDigits<1000000, ','>), "999 1,000,000"},
      {KARVELO_JOIN("%s: ", frame::kDigits<86400>, "\n"), "%s: 86400\n"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.joined, c.expected);
  static_assert(KARVELO_JOIN("x", frame::kDigits<42>)[2] == '2', "usable in constant expressions");
}

TEST(Bilingual, FormatArgumentsAreTheConversionsInOrder) {
  struct Case {
    const char* format;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"no argument", {}},
      {"100%% sure", {}},
      {"MOVE %12s origine: %2d destination: %2d  (%s)", {"s", "d", "d", "s"}},
      {"%lu and %ld, %c", {"lu", "ld", "c"}},
      {"(not \"%.40s\")", {"s"}},
      {"%-*d", {"*", "d"}},
      {"ends in %", {"(cut)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(karvelo_test::FormatArguments(c.format), c.arguments) << c.format;
}

TEST(Bilingual, ParityFindsEveryPlantedMismatch) {
  const karvelo_test::TextPair planted[] = {
      {"%s in %d", "%s dans %d"},    // the same
      {"%s in %d", "%d contient %s"},  // swapped
      {"%d lines", "%ld lignes"},    // another size
      {"%12s", "%s"},                // a width only: the same
      {"drive %c:", "lecteur %s:"},  // another kind
      {"%s", "aucun"},               // one shown in one language only
  };
  auto text_of = [&](int id) { return planted[id]; };
  EXPECT_EQ(karvelo_test::ArgumentMismatches(6, text_of), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(karvelo_test::DescribeMismatches(2, text_of), "1: English s d, French d s\n");
}

}  // namespace
