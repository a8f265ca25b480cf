// The flags every program answers first and the locale's language for their
// answers: which arguments are flags, and the order in which LC_ALL,
// LC_MESSAGES and LANG decide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/info_flags.h"
#include "support/host.h"

namespace {

// Runs two tables against the code that answers before the program proper starts. The first builds
// a command line for each row and passes it to ReadInfoFlag. The second puts the three locale
// variables into the state of its row and asks LocaleIsFrench, which gets no argument and answers
// from the process environment.
TEST(InfoFlags, OnlyTheExactFirstArgumentIsAFlag) {
  struct Case {
    std::vector<std::string> args;
    frame::InfoFlag flag;
  };
  // Case and length both count: "-H", "--HELP" and "--versions" are no flags. Arguments behind a
  // flag don't disturb it, but a flag behind another argument is ignored.
  const Case cases[] = {
      {{"karvelo"}, frame::kNoInfoFlag},
      {{"karvelo", "--help"}, frame::kHelpFlag},
      {{"karvelo", "-h"}, frame::kHelpFlag},
      {{"karvelo", "--version"}, frame::kVersionFlag},
      {{"karvelo", "--help", "HB2.GIF", "1", "3"}, frame::kHelpFlag},
      {{"karvelo", "--HELP"}, frame::kNoInfoFlag},
      {{"karvelo", "-H"}, frame::kNoInfoFlag},
      {{"karvelo", "--versions"}, frame::kNoInfoFlag},
      {{"karvelo", "C:\\KARVELO.CFG", "--help"}, frame::kNoInfoFlag},
  };
  for (const Case& c : cases) {
    std::vector<std::string> copies = c.args;
    // The pointers lead into the strings of copies, so copies must stay unchanged while argv is in
    // use. The closing null is not counted in the size passed below, as with the argv of main.
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(frame::ReadInfoFlag(static_cast<int>(c.args.size()), argv.data()), c.flag)
        << c.args.back();
  }
}

TEST(InfoFlags, FirstSetLocaleVariableDecidesTheLanguage) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    bool french;
  };
  // nullptr: not set. An empty value counts as not set where the host can
  // hold one.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "fr_FR.UTF-8", true},
      {nullptr, nullptr, "fr", true},
      {nullptr, nullptr, "en_GB.UTF-8", false},
      {nullptr, nullptr, "C", false},
      {nullptr, "fr_CA.UTF-8", "en_US.UTF-8", true},
      {nullptr, "C", "fr_FR.UTF-8", false},
      {"fr_BE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
      {"C.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", false},
      {"", "", "fr_CH", true},
      {nullptr, nullptr, "de_DE.UTF-8", false},
      {nullptr, nullptr, "FR", false},
  };
  // The first variable that is set and not empty ends the search, even when its language is not
  // French: LC_ALL "C.UTF-8" wins over two French values, while two empty values let LANG "fr_CH"
  // decide.
  for (const Case& c : cases) {
    karvelo_test::ScopedEnv all("LC_ALL", "");
    karvelo_test::ScopedEnv messages("LC_MESSAGES", "");
    karvelo_test::ScopedEnv lang("LANG", "");
    // Each row sets or removes all three variables, so neither the host's locale nor an earlier
    // row reaches the answer.
    if (c.lc_all == nullptr) karvelo_test::UnsetEnv("LC_ALL"); else karvelo_test::SetEnv("LC_ALL", c.lc_all);
    if (c.lc_messages == nullptr) karvelo_test::UnsetEnv("LC_MESSAGES");
    else karvelo_test::SetEnv("LC_MESSAGES", c.lc_messages);
    if (c.lang == nullptr) karvelo_test::UnsetEnv("LANG"); else karvelo_test::SetEnv("LANG", c.lang);
    EXPECT_EQ(frame::LocaleIsFrench(), c.french)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
