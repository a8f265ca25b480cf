// Unit tests of the move journal: its text read back, every cut of it taken
// for a torn journal, damaged lines refused, and the recovery of a pending
// move from each state in which a commit can stop.
#include "areas/journal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "support/fixture.h"
#include "support/in_process.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::LogEvents;
using karvelo_test::ReadFile;
using karvelo_test::SetText;
using karvelo_test::WriteFile;

areas::Journal Sample() {
  areas::Journal j{};
  SetText(j.file_name, "HB2.GIF");
  j.origin_area = 1;
  j.target_area = 3;
  SetText(j.requester, "JOHN DOE");
  SetText(j.source_list, "C:\\BBS\\UTIL.LST");
  SetText(j.new_source_list, "C:\\T\\TEMP1.$$$");
  SetText(j.target_list, "D:\\LISTS\\GAMES.LST");
  SetText(j.new_target_list, "D:\\LISTS\\KARVELO+.LS2");
  SetText(j.source_file, "C:\\FILES\\UTIL\\HB2.GIF");
  SetText(j.target_file, "D:\\GAMES\\HB2.GIF");
  SetText(j.file_copy, "D:\\GAMES\\KARVELO+.MOV");
  return j;
}

int Parse(const std::string& text, areas::Journal* j) { return areas::ParseJournal(text.data(), text.size(), j); }

TEST(JournalText, ReadsBackWhatItWrote) {
  areas::Journal renamed = Sample();
  renamed.file_copy[0] = '\0';  // a rename needs no copy
  renamed.origin_area = -32768;
  renamed.target_area = 32767;
  for (const areas::Journal& j : {Sample(), renamed}) {
    std::string text = areas::FormatJournal(j);
    areas::Journal back{};
    ASSERT_EQ(Parse(text, &back), areas::kJournalComplete) << text;
    EXPECT_EQ(areas::FormatJournal(back), text);
    EXPECT_STREQ(back.file_copy, j.file_copy);
    EXPECT_EQ(back.origin_area, j.origin_area);
  }
  std::string text = areas::FormatJournal(Sample());
  EXPECT_NE(text.find("\r\nFile=HB2.GIF\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nFileCopy=D:\\GAMES\\KARVELO+.MOV\r\nEnd\r\n"), std::string::npos);
}

TEST(JournalText, EveryCutIsTorn) {
  const std::string text = areas::FormatJournal(Sample());
  for (std::size_t n = 0; n < text.size(); ++n) {
    areas::Journal j{};
    EXPECT_EQ(Parse(text.substr(0, n), &j), areas::kJournalTorn) << n;
  }
}

TEST(JournalText, DamagedLinesAreRefused) {
  const std::string good = areas::FormatJournal(Sample());
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"another first line", edit("KARVELO move journal", "KARVELO journal")},
      {"a line missing", edit("Requester=JOHN DOE\r\n", "")},
      {"lines swapped", edit("Origin=1\r\nTarget=3", "Target=3\r\nOrigin=1")},
      {"an unknown key", edit("Requester=", "Sender=")},
      {"an area that is no number", edit("Origin=1", "Origin=1a")},
      {"an area beyond 16 bits", edit("Target=3", "Target=32768")},
      {"an empty area", edit("Target=3", "Target=")},
      {"an empty file name", edit("File=HB2.GIF", "File=")},
      {"a file name too long", edit("File=HB2.GIF", "File=ABCDEFGH.IJKL")},
      {"a path too long", edit("SourceFile=C:\\", "SourceFile=C:\\" + std::string(80, 'X'))},
      {"a line before the end", edit("End\r\n", "Extra=1\r\nEnd\r\n")},
      {"a zero byte", edit("JOHN DOE", std::string("JOHN\0DOE", 8))},
  };
  for (const Case& c : cases) {
    areas::Journal j{};
    EXPECT_EQ(Parse(c.text, &j), areas::kJournalDamaged) << c.what;
  }
}

// ---------------------------------------------------------------- recovery

// Drives C: and D: in a temporary directory, the logs on C:, and a move of
// HB2.GIF from C:\FILES\UTIL to D:\GAMES through a copy.
class RecoveryTest : public ::testing::Test {
 protected:
  // Also called again for each case of a table: both drives start empty.
  void SetUp() override {
    frame::ResetConfig();
    frame::SelectLanguage();  // English
    c_ = root_.path + "/c";
    d_ = root_.path + "/d";
    std::filesystem::remove_all(c_);
    std::filesystem::remove_all(d_);
    for (const std::string& dir : {c_ + "/BBS", c_ + "/T", c_ + "/FILES/UTIL", d_ + "/LISTS", d_ + "/GAMES"}) {
      karvelo_test::MakeDirs(dir);
    }
    karvelo_test::SetEnv("KARVELO_DRIVE_C", c_);
    karvelo_test::SetEnv("KARVELO_DRIVE_D", d_);
    SetText(frame::g_config.ErrorLogFile, "C:\\ERROR.LOG");
    SetText(frame::g_config.UseLogFile, "C:\\USAGE.LOG");
    SetText(frame::g_config.TempFile1, "C:\\T\\TEMP1.$$$");
    frame::g_config.DebugFlag[0] = 0;
  }

  std::string Host(const char* dos) const {
    std::string path = std::string(dos[0] == 'C' ? c_ : d_) + (dos + 2);
    for (char& ch : path) ch = ch == '\\' ? '/' : ch;
    return path;
  }
  std::vector<std::string> Errors() const { return LogEvents(c_ + "/ERROR.LOG"); }
  std::vector<std::string> Usage() const { return LogEvents(c_ + "/USAGE.LOG"); }

  karvelo_test::TempDir root_;
  std::string c_, d_;
};

constexpr char kOldSource[] = "old source list\r\n";
constexpr char kNewSource[] = "new source list\r\n";
constexpr char kOldTarget[] = "old target list\r\n";
constexpr char kNewTarget[] = "new target list\r\n";
constexpr char kFile[] = "the uploaded file";

TEST_F(RecoveryTest, FinishesEachStepThatIsLeft) {
  const std::string moved = "MOVE HB2.GIF source: 1 target: 3  (JOHN DOE)";
  const std::string recovered = "Interrupted MOVE HB2.GIF source: 1 target: 3  (JOHN DOE) completed by this run";
  struct Case {
    const char* what;
    bool source_replaced, target_replaced;  // the state the commit stopped in
    bool copy_left, at_source, at_target;
  } cases[] = {
      {"nothing replaced", false, false, true, true, false},
      {"the source list replaced", true, false, true, true, false},
      {"both lists replaced", true, true, true, true, false},
      {"the copy in place, the source still there", true, true, false, true, true},
      {"everything done but the journal's deletion", true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    areas::Journal j = Sample();
    WriteFile(Host(j.source_list), c.source_replaced ? kNewSource : kOldSource);
    if (!c.source_replaced) WriteFile(Host(j.new_source_list), kNewSource);
    WriteFile(Host(j.target_list), c.target_replaced ? kNewTarget : kOldTarget);
    if (!c.target_replaced) WriteFile(Host(j.new_target_list), kNewTarget);
    if (c.copy_left) WriteFile(Host(j.file_copy), kFile);
    if (c.at_source) WriteFile(Host(j.source_file), kFile);
    if (c.at_target) WriteFile(Host(j.target_file), kFile);
    ASSERT_EQ(areas::WriteJournal(j), 0);

    EXPECT_EQ(areas::FinishPendingMove(), 0);
    EXPECT_EQ(ReadFile(Host(j.source_list)), kNewSource);
    EXPECT_EQ(ReadFile(Host(j.target_list)), kNewTarget);
    EXPECT_EQ(ReadFile(Host(j.target_file)), kFile);
    for (const char* gone : {j.new_source_list, j.new_target_list, j.file_copy, j.source_file}) {
      EXPECT_FALSE(FileExists(Host(gone))) << gone;
    }
    EXPECT_FALSE(areas::JournalExists());
    EXPECT_EQ(Usage(), std::vector<std::string>{moved});
    EXPECT_EQ(Errors(), std::vector<std::string>{recovered});
  }
}

TEST_F(RecoveryTest, WhatCannotBeFinishedStaysForTheNextRun) {
  // Every run stops here until the cause is fixed: the log names the waiting move.
  const std::string kUnfinished = "MOVE of HB2.GIF unfinished: fix the cause above, the next run will complete it";
  struct Case {
    const char* what;
    bool copy_left, at_source, at_target;
    std::string journal_text;  // "" for the sample's
    std::vector<std::string> errors;
  } cases[] = {
      {"a file in the copy's place", true, true, true, "",
       {"Problem moving D:\\GAMES\\HB2.GIF", kUnfinished}},
      {"another file in the target's place beside the source", false, true, true, "",
       {"Problem moving D:\\GAMES\\HB2.GIF", kUnfinished}},
      {"the file nowhere", false, false, false, "",
       {"C:\\FILES\\UTIL\\HB2.GIF not on disk but present in file list", kUnfinished}},
      {"a damaged journal", true, true, false, "KARVELO move journal\r\nEnd\r\n",
       {"Journal C:\\T\\TEMP1.$$$.JNL unreadable: complete that move by hand, then delete the file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    areas::Journal j = Sample();
    WriteFile(Host(j.source_list), kNewSource);
    WriteFile(Host(j.target_list), kNewTarget);
    if (c.copy_left) WriteFile(Host(j.file_copy), kFile);
    if (c.at_source) WriteFile(Host(j.source_file), kFile);
    if (c.at_target) WriteFile(Host(j.target_file), "another file");
    std::string text = c.journal_text.empty() ? areas::FormatJournal(j) : c.journal_text;
    WriteFile(c_ + "/T/TEMP1.$$$.JNL", text);

    EXPECT_EQ(areas::FinishPendingMove(), -1);
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_TRUE(Usage().empty());
    EXPECT_EQ(ReadFile(c_ + "/T/TEMP1.$$$.JNL"), text);
    EXPECT_EQ(FileExists(Host(j.file_copy)), c.copy_left);
    EXPECT_EQ(FileExists(Host(j.source_file)), c.at_source);
  }
}

TEST_F(RecoveryTest, ATornJournalIsDroppedAndNothingElseChanges) {
  areas::Journal j = Sample();
  WriteFile(Host(j.source_list), kOldSource);
  WriteFile(Host(j.new_source_list), kNewSource);
  WriteFile(Host(j.source_file), kFile);
  std::string text = areas::FormatJournal(j);
  WriteFile(c_ + "/T/TEMP1.$$$.JNL", text.substr(0, text.size() / 2));
  EXPECT_EQ(areas::FinishPendingMove(), 0);
  EXPECT_FALSE(areas::JournalExists());
  EXPECT_EQ(ReadFile(Host(j.source_list)), kOldSource);
  EXPECT_EQ(ReadFile(Host(j.source_file)), kFile);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Usage().empty());
  // Without a journal there is nothing to do.
  EXPECT_EQ(areas::FinishPendingMove(), 0);
}

}  // namespace
