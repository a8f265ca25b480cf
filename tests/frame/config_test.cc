// Loading the configuration file: the line counting that decides validity, the
// keys compared with the buffers' current content, the 89-character pieces,
// switches, area-number lists, value limits and the language chosen at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "support/fixture.h"

namespace {

using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// The 21 lines of a valid file, in an order of their own (not the table's).
std::vector<std::string> StandardLines() {
  return {
      "Language=ENGLISH",       "DirList=C:\\BBS\\AREAS.DAT", "MessageBase=C:\\BBS\\MAIN.MSG",
      "UserBase=C:\\BBS\\USERS.DAT", "UserFileNameError=C:\\T\\NOFILE.TPL",
      "UserAreaError=C:\\T\\NOAREA.TPL", "UserOtherAreaError=C:\\T\\OTHER.TPL",
      "UserAreaOriForbid=C:\\T\\ORI.TPL", "UserAreaTarForbid=C:\\T\\TAR.TPL",
      "UserNeedForward=C:\\T\\FWD.TPL", "ErrorLogFile=C:\\L\\ERROR.LOG",
      "UserLogFile=C:\\L\\USER.LOG", "UseLogFile=C:\\L\\USAGE.LOG", "TempFile1=C:\\T\\T1.$$$",
      "TempFile2=C:\\T\\T2.$$$", "ToField=Mover", "ForwardUser=VALIDATOR", "Security=50",
      "NotAreaOri=3 12 40", "NotAreaTar=7", "DebugFlag=OFF",
  };
}

// The standard lines with the line of one key replaced (or removed when the
// replacement is empty), and extra lines appended.
std::vector<std::string> Edit(const std::string& key, const std::string& replacement,
                              const std::vector<std::string>& extra = {}) {
  // A replacement stays at the position of the line it replaces, so the other lines keep their
  // numbers. Removing a line moves the later ones up by one. A key that no standard line has
  // changes nothing.
  std::vector<std::string> lines;
  for (const std::string& line : StandardLines()) {
    // rfind with position 0 tests the start of the line only, and the "=" makes the whole key
    // match instead of a mere prefix.
    if (line.rfind(key + "=", 0) != 0) lines.push_back(line);
    else if (!replacement.empty()) lines.push_back(replacement);
  }
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

std::string Text(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  // The last line gets its end too, which lets the cases join several results with + without two
  // lines running together.
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string ListText(const signed char* list) {
  // The scan starts at the full size of the buffer and drops trailing zeros, so a zero before a
  // later number would still show. A list of zeros gives the empty string.
  std::size_t last = frame::kAreaListValue;
  while (last > 0 && list[last - 1] == 0) --last;
  std::string text;
  // to_string takes the signed char as an int, so the entry appears as a number and not as a
  // character: a stored 200 shows as -56.
  for (std::size_t i = 0; i < last; ++i) text += (i ? " " : "") + std::to_string(list[i]);
  return text;
}

// A value as the tests name it: text buffers as text, lists as their numbers,
// DebugFlag as its first byte (0 or 1) followed by the untouched rest.
std::string ValueOf(const std::string& key) {
  const frame::Config& c = frame::g_config;
  if (key == "NotAreaOri") return ListText(c.NotAreaOri);
  if (key == "NotAreaTar") return ListText(c.NotAreaTar);
  if (key == "DebugFlag") {
    // Setting the switch overwrites just the first byte of the key name, which gives "0ebugFlag"
    // or "1ebugFlag". The rest is read from byte 1 on because a 0 in front would end the string at
    // once.
    if (c.DebugFlag[0] == 0 || c.DebugFlag[0] == 1)
      return std::to_string(c.DebugFlag[0]) + std::string(c.DebugFlag + 1);
    // Here the first byte is still the "D" of the key name, so no line has set the switch.
    return c.DebugFlag;
  }
  // Holds the text keys that the cases ask for, not all keys of the configuration. A case that
  // checks a further text key needs an entry here.
  const std::pair<const char*, const char*> texts[] = {
      {"DirList", c.DirList},         {"MessageBase", c.MessageBase},
      {"UserBase", c.UserBase},       {"UserFileNameError", c.UserFileNameError},
      {"ErrorLogFile", c.ErrorLogFile}, {"TempFile1", c.TempFile1},
      {"TempFile2", c.TempFile2},     {"ToField", c.ToField},
      {"ForwardUser", c.ForwardUser}, {"Security", c.Security},
      {"Language", c.Language},
  };
  for (const auto& [name, value] : texts) {
    if (key == name) return value;
  }
  // ADD_FAILURE does not leave the function, so a value must still be returned; the test is
  // already marked as failed by then.
  ADD_FAILURE() << "no such key in the test: " << key;
  return "";
}

// The language expected to be current after the load. The tests start in French, so kFrench can
// mean either that French was chosen or that the load ended before choosing.
enum Language { kFrench, kEnglish };

struct Expect {
  std::string key;
  // Written in the form that ValueOf returns, for example "3 12 40" for a list.
  std::string value;
};

// One file and what LoadConfig must make of it: the status it returns, the language current
// afterwards and the buffers worth checking. Buffers not listed in values are not compared.
struct ConfigCase {
  const char* name;
  std::string text;
  int status;
  Language language;
  std::vector<Expect> values;
};

// Validity rests on the count of 21 lines, not on which keys they name: an unknown or repeated key
// makes up for a missing one. A wrong count gives -1 only at the end of the file, after the
// language is chosen, hence kEnglish for 22 lines and for the empty file. A line without "=" or a
// value too long stops the load earlier and leaves French current.
std::vector<ConfigCase> Cases() {
  // The longest path that loads; the case with one more "P" makes 80 characters and stops the
  // load.
  const std::string long79(79, 'P');
  // The first read takes 89 characters, "DebugFlag=" and 79 of the X, and sets the switch to off.
  // The 11 left over are read as a line of their own without "=", which stops the load.
  std::string line100 = "DebugFlag=" + std::string(90, 'X');  // 100 characters
  // Keys are compared with what the buffers hold at that moment. After "DirList=UserBase" the
  // DirList buffer reads "UserBase", so the later UserBase line sets both. Likewise a second line
  // for a key finds the value there and no longer matches. In the lists a number is cut to a
  // signed char: 200 becomes -56 and 300 becomes 44. In the long comment, "#" and 88 dashes fill
  // the first read of 89, and "Extra=1" then counts as a line in place of Security.
  return {
      {"standard file", Text(StandardLines()), 0, kEnglish,
       {{"DirList", "C:\\BBS\\AREAS.DAT"}, {"ToField", "Mover"}, {"Security", "50"},
        {"NotAreaOri", "3 12 40"}, {"NotAreaTar", "7"}, {"DebugFlag", "0ebugFlag"},
        {"Language", "ENGLISH"}}},
      {"LF line ends", Text(StandardLines(), "\n"), 0, kEnglish, {{"Security", "50"}}},
      {"comments, blank and short lines are not counted",
       Text({"# comment", "", "ab", "#=x"}) + Text(StandardLines()) + Text({"  ", "# end"}), 0,
       kEnglish, {{"DirList", "C:\\BBS\\AREAS.DAT"}}},
      {"a 22nd line repeating a key", Text(Edit("Security", "Security=50", {"Security=99"})),
       -1, kEnglish, {{"Security", "50"}}},
      {"20 keys and an unknown key: valid, the missing key keeps its name",
       Text(Edit("TempFile1", "Unknown=1")), 0, kEnglish, {{"TempFile1", "TempFile1"}}},
      {"a key twice and one missing: the first line sets it",
       Text(Edit("TempFile1", "", {"Security=77"})), 0, kEnglish,
       {{"Security", "50"}, {"TempFile1", "TempFile1"}}},
      {"key beginning with a space: counted, sets nothing",
       Text(Edit("DirList", " DirList=A")), 0, kEnglish, {{"DirList", "DirList"}}},
      {"key in another case: counted, sets nothing", Text(Edit("DirList", "dirlist=B")), 0,
       kEnglish, {{"DirList", "DirList"}}},
      {"spaces around =: counted, sets nothing", Text(Edit("DirList", "DirList = C")), 0,
       kEnglish, {{"DirList", "DirList"}}},
      {"spaces kept in a value, further = in the value",
       Text(Edit("ToField", "ToField= Mr = Mover ")), 0, kEnglish, {{"ToField", " Mr = Mover "}}},
      {"ForwardUser upper-cased, ToField kept", Text(Edit("ForwardUser", "ForwardUser=jean val")),
       0, kEnglish, {{"ForwardUser", "JEAN VAL"}, {"ToField", "Mover"}}},
      {"a value that names a key: that buffer then matches the key",
       Text(Edit("DirList", "DirList=UserBase")), 0, kEnglish,
       {{"DirList", "C:\\BBS\\USERS.DAT"}, {"UserBase", "C:\\BBS\\USERS.DAT"}}},
      {"DebugFlag on", Text(Edit("DebugFlag", "DebugFlag=on")), 0, kEnglish,
       {{"DebugFlag", "1ebugFlag"}}},
      {"DebugFlag On", Text(Edit("DebugFlag", "DebugFlag=On")), 0, kEnglish,
       {{"DebugFlag", "1ebugFlag"}}},
      {"DebugFlag with a trailing space", Text(Edit("DebugFlag", "DebugFlag=ON ")), 0, kEnglish,
       {{"DebugFlag", "0ebugFlag"}}},
      {"DebugFlag YES", Text(Edit("DebugFlag", "DebugFlag=YES")), 0, kEnglish,
       {{"DebugFlag", "0ebugFlag"}}},
      {"DebugFlag long value", Text(Edit("DebugFlag", "DebugFlag=" + std::string(40, 'Z'))), 0,
       kEnglish, {{"DebugFlag", "0ebugFlag"}}},
      {"DebugFlag missing", Text(Edit("DebugFlag", "", {"Other=1"})), 0, kEnglish,
       {{"DebugFlag", "DebugFlag"}}},
      {"Language french", Text(Edit("Language", "Language=french")), 0, kFrench,
       {{"Language", "FRENCH"}}},
      {"Language French", Text(Edit("Language", "Language=French")), 0, kFrench, {}},
      {"Language missing", Text(Edit("Language", "", {"Other=1"})), 0, kEnglish,
       {{"Language", "LANGUAGE"}}},
      {"Language empty", Text(Edit("Language", "Language=")), 0, kEnglish, {{"Language", ""}}},
      {"area list 3,12", Text(Edit("NotAreaOri", "NotAreaOri=3,12")), 0, kEnglish,
       {{"NotAreaOri", "3"}}},
      {"area list empty", Text(Edit("NotAreaOri", "NotAreaOri=")), 0, kEnglish,
       {{"NotAreaOri", ""}}},
      {"area list 200 and 300", Text(Edit("NotAreaOri", "NotAreaOri=200 300")), 0, kEnglish,
       {{"NotAreaOri", "-56 44"}}},
      {"area list with other characters", Text(Edit("NotAreaOri", "NotAreaOri=,5 12x  -9 a")),
       0, kEnglish, {{"NotAreaOri", "5 12 9"}}},
      {"an area list that no line sets is empty",
       Text(Edit("NotAreaTar", "", {"NotAreaOri=9"})), 0, kEnglish,
       {{"NotAreaOri", "3 12 40"}, {"NotAreaTar", ""}}},
      {"a line without = stops the load", Text({"DirList=A", "abc", "Language=ENGLISH"}), -1,
       kFrench, {{"DirList", "A"}, {"Language", "Language"}}},
      {"= as the first character is no separator", Text({"=abc"}) + Text(StandardLines()), -1,
       kFrench, {}},
      {"a line of 100 characters is read as 89 and 11", Text(Edit("DebugFlag", line100)), -1,
       kFrench, {{"DebugFlag", "0ebugFlag"}}},
      {"a 100-character comment whose rest has =",
       Text({"#" + std::string(88, '-') + "Extra=1"}) + Text(Edit("Security", "")), 0, kEnglish,
       {{"Security", "Security"}}},
      {"empty file", "", -1, kEnglish, {}},
      {"path of 79 characters", Text(Edit("DirList", "DirList=" + long79)), 0, kEnglish,
       {{"DirList", long79}}},
      {"path of 80 characters", Text(Edit("DirList", "DirList=" + long79 + "P")), -1, kFrench,
       {{"DirList", "DirList"}}},
      {"ToField of 30 characters", Text(Edit("ToField", "ToField=" + std::string(30, 'T'))), -1,
       kFrench, {}},
      {"ForwardUser of 29 characters",
       Text(Edit("ForwardUser", "ForwardUser=" + std::string(29, 'f'))), 0, kEnglish,
       {{"ForwardUser", std::string(29, 'F')}}},
      {"Security of 10 characters", Text(Edit("Security", "Security=1234567890")), -1, kFrench,
       {}},
      {"Language of 12 characters", Text(Edit("Language", "Language=FRENCHFRENCH")), -1,
       kFrench, {}},
      {"Ctrl-Z ends the file", Text(StandardLines()) + "\x1A" + "Security=1\r\n", 0, kEnglish,
       {{"Security", "50"}}},
  };
}

// Points the loader's global path at a file in a directory of the test's own. No file is written
// here, so a test that writes none gets a failing open.
class LoadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come before a load: a buffer still holding a value from an earlier test would
    // not match its key.
    frame::ResetConfig();
    // French is the starting point so that a switch to English, or its absence, can be seen.
    frame::MakeFrenchCurrent();
    path_ = dir_.path + "/KARVELO.CFG";
    frame::CopyText(frame::g_config_path, path_.c_str(), frame::kPathValue);
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(LoadConfigTest, TableOfFiles) {
  for (const ConfigCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // SetUp prepares the first case only; without this, values of the previous case would keep the
    // keys from matching.
    frame::ResetConfig();
    frame::MakeFrenchCurrent();
    WriteFile(path_, c.text);
    EXPECT_EQ(frame::LoadConfig(), c.status);
    EXPECT_EQ(frame::FrenchCurrent(), c.language == kFrench);
    for (const Expect& e : c.values) EXPECT_EQ(ValueOf(e.key), e.value) << e.key;
  }
}

TEST_F(LoadConfigTest, MissingFileFailsWithoutSelectingALanguage) {
  // Unlike the empty file, which also gives -1, a file that cannot be opened ends the load before
  // a language is chosen.
  EXPECT_EQ(frame::LoadConfig(), -1);
  EXPECT_TRUE(frame::FrenchCurrent());
  // The area lists are emptied even when the open fails, while the text buffers keep their key
  // names.
  EXPECT_EQ(ValueOf("NotAreaOri"), "");
  EXPECT_EQ(ValueOf("DirList"), "DirList");
}

TEST_F(LoadConfigTest, DebugSwitchFollowsTheFirstByte) {
  WriteFile(path_, Text(Edit("DebugFlag", "DebugFlag=oN")));
  ASSERT_EQ(frame::LoadConfig(), 0);
  EXPECT_TRUE(frame::DebugOn());
  // The reset puts the "D" of the key name back in the first byte. That byte is not zero, yet
  // debugging must be off, so a plain test for a nonzero byte would not do.
  frame::ResetConfig();
  EXPECT_FALSE(frame::DebugOn());
}

// What the diagnostic tells of a file: why and where the load stopped, the
// counted lines, the first line read in pieces, which line set a key or named
// it again, and the lines whose key sets nothing. Line numbers are the file's.
struct DiagnosticCase {
  const char* name;
  std::string text;
  // One of the frame::kConfig stop reasons. A wrong line count is not a stop: a file with 23
  // counted lines still has kConfigNotStopped.
  int stop;
  // Counted from 1, with comments and blank lines included; 0 when the load was not stopped.
  int stop_line;
  int counted;
  // 0 when no line was longer than one read.
  int piece_line;
  std::vector<std::pair<int, int>> set;      // key slot, line that set it
  std::vector<std::pair<int, int>> repeats;  // key slot, line that named it again
  // Must be complete and in file order, since the test compares its size and then entry by entry.
  std::vector<std::pair<int, std::string>> unmatched;  // line, key as written
};

std::vector<DiagnosticCase> DiagnosticCases() {
  // StandardLines: Language (slot 20) on line 1, DirList (0) on 2, Security (16) on 18.
  const std::string comment = "#" + std::string(95, '-');
  return {
      {"standard file", Text(StandardLines()), frame::kConfigNotStopped, 0, 21, 0,
       {{20, 1}, {0, 2}, {16, 18}}, {}, {}},
      {"a repeated key and a misspelt one",
       Text(Edit("DirList", "Dirlist=X", {"Security=9", "DebugFlag = ON"})), frame::kConfigNotStopped, 0,
       23, 0, {{0, 0}, {16, 18}}, {{16, 22}}, {{2, "Dirlist"}, {23, "DebugFlag "}}},
      {"comments and short lines keep their line numbers",
       Text({"# one", "", "ab"}) + Text(StandardLines()), frame::kConfigNotStopped, 0, 21, 0, {{20, 4}},
       {}, {}},
      {"a line without =", Text({"DirList=A", "# c", "abc"}), frame::kConfigNoEquals, 3, 2, 0, {{0, 1}}, {},
       {}},
      {"a value too long", Text({"DirList=A", "ToField=" + std::string(30, 'T')}), frame::kConfigTooLong, 2,
       2, 0, {{0, 1}}, {}, {}},
      {"a long comment is read in pieces and counts once as a line",
       Text({comment, "DirList=A"}), frame::kConfigNoEquals, 1, 1, 1, {}, {}, {}},
      {"a line of exactly 89 characters is not read in pieces",
       Text({"DirList=" + std::string(81, 'D'), "Security=1"}), frame::kConfigTooLong, 1, 1, 0, {}, {}, {}},
      {"missing file", "", frame::kConfigNotStopped, 0, 0, 0, {}, {}, {}},
  };
}

TEST_F(LoadConfigTest, DiagnosticTellsWhatEachLineDid) {
  for (const DiagnosticCase& c : DiagnosticCases()) {
    SCOPED_TRACE(c.name);
    frame::ResetConfig();
    WriteFile(path_, c.text);
    frame::ConfigDiagnostic d;
    int status = frame::LoadConfig(&d);
    EXPECT_EQ(d.stop, c.stop);
    EXPECT_EQ(d.stop_line, c.stop_line);
    EXPECT_EQ(d.counted, c.counted);
    EXPECT_EQ(d.piece_line, c.piece_line);
    for (const auto& [slot, line] : c.set) EXPECT_EQ(d.set_line[slot], line) << slot;
    for (const auto& [slot, line] : c.repeats) EXPECT_EQ(d.repeat_line[slot], line) << slot;
    // ASSERT and not EXPECT, because the loop below reads as many notes as the case lists. A
    // mismatch ends the whole test, with the remaining cases.
    ASSERT_EQ(d.unmatched, static_cast<int>(c.unmatched.size()));
    for (std::size_t i = 0; i < c.unmatched.size(); ++i) {
      EXPECT_EQ(d.notes[i].line, c.unmatched[i].first);
      EXPECT_EQ(d.notes[i].key, c.unmatched[i].second);
    }
    // The load itself is the same with and without a diagnostic.
    frame::Config with = frame::g_config;
    // Without this reset the second load would find values instead of key names and set hardly
    // anything.
    frame::ResetConfig();
    EXPECT_EQ(frame::LoadConfig(), status);
    // Compares whole buffers byte by byte, so leftovers behind a string's terminating zero must
    // agree as well.
    EXPECT_EQ(std::memcmp(&with, &frame::g_config, sizeof with), 0);
  }
  frame::ConfigDiagnostic d;
  // The table writes a file for each case, even an empty one, so the failing open needs a path of
  // its own. SetUp sets the path again for the next test.
  frame::CopyText(frame::g_config_path, (dir_.path + "/NONE.CFG").c_str(), frame::kPathValue);
  EXPECT_EQ(frame::LoadConfig(&d), -1);
  EXPECT_EQ(d.stop, frame::kConfigCannotOpen);
}

TEST_F(LoadConfigTest, DiagnosticKeepsTheValuesAsWritten) {
  WriteFile(path_, Text(Edit("DebugFlag", "DebugFlag=yes ")));
  frame::ConfigDiagnostic d;
  ASSERT_EQ(frame::LoadConfig(&d), 0);
  EXPECT_STREQ(d.raw[19], "yes ");
  // NotAreaTar as text; its buffer holds the number 7 instead.
  EXPECT_STREQ(d.raw[18], "7");
  EXPECT_STREQ(frame::ConfigKeyName(19), "DebugFlag");
}

// The limit that the board check names for a value too long is the loader's:
// a value of that length loads, one more character stops the load at its key.
// A key without a limit takes a value as long as one read of a line holds.
TEST_F(LoadConfigTest, EveryValueLoadsUpToTheLimitNamedForIt) {
  for (int key = 0; key < frame::kConfigKeys; ++key) {
    const std::string name = frame::ConfigKeyName(key);
    SCOPED_TRACE(name);
    const std::size_t limit = frame::ConfigValueLimit(key);
    // One read holds kConfigLine - 1 characters, and the name and "=" use part of them. For
    // DirList that leaves 89 - 7 - 1 = 81. A longer value would be split, and its rest would stop
    // the load for want of "=".
    const std::size_t room = frame::kConfigLine - 1 - name.size() - 1;  // after "Key="
    // A limit of 0 means that the key has none, so the room in the line is tried instead.
    std::vector<std::size_t> lengths = {limit == 0 ? room : std::min(limit, room)};
    // The length just over the limit is tried only if it still fits one read. DirList, with limit
    // 79 and room 81, is tried with 79 and 80.
    if (limit != 0 && limit + 1 <= room) lengths.push_back(limit + 1);
    for (std::size_t length : lengths) {
      frame::ResetConfig();
      WriteFile(path_, Text({name + "=" + std::string(length, 'V')}, "\n"));
      frame::ConfigDiagnostic d;
      // The status is ignored: a file of one line fails the count of 21 anyway. The diagnostic
      // tells whether the value was accepted.
      frame::LoadConfig(&d);
      bool too_long = limit != 0 && length > limit;
      EXPECT_EQ(d.stop, too_long ? frame::kConfigTooLong : frame::kConfigNotStopped) << length;
      EXPECT_EQ(too_long ? d.stop_key : d.set_line[key], too_long ? key : 1) << length;
    }
  }
  EXPECT_EQ(frame::ConfigValueLimit(0), frame::kPathValue - 1);
  // An index just past the last key is answered with 0, the same as for a key without a limit.
  EXPECT_EQ(frame::ConfigValueLimit(frame::kConfigKeys), 0u);
}

TEST(ResetConfigTest, EveryBufferHoldsItsKeyName) {
  // Spoils a text buffer and a list first, so that the checks cannot pass merely because the
  // buffers were untouched.
  frame::g_config.DirList[0] = 'x';
  frame::g_config.NotAreaTar[0] = 5;
  frame::ResetConfig();
  const frame::Config& c = frame::g_config;
  EXPECT_STREQ(c.DirList, "DirList");
  EXPECT_STREQ(c.UserOtherAreaError, "UserOtherAreaError");
  EXPECT_STREQ(c.TempFile2, "TempFile2");
  EXPECT_STREQ(c.ForwardUser, "ForwardUser");
  // The lists are signed char buffers, but after a reset they hold their key name as text like the
  // others, which is how the loader can recognise their lines.
  EXPECT_STREQ(reinterpret_cast<const char*>(c.NotAreaOri), "NotAreaOri");
  EXPECT_STREQ(reinterpret_cast<const char*>(c.NotAreaTar), "NotAreaTar");
  EXPECT_STREQ(c.DebugFlag, "DebugFlag");
  EXPECT_STREQ(c.Language, "Language");
}

}  // namespace
