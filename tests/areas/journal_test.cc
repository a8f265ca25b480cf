// Unit tests of the move journal: its text read back, every cut of it taken
// for a torn journal, damaged lines refused, and the recovery of a pending
// move from each state in which a commit can stop.
#include "areas/journal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "areas/checksum.h"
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

constexpr char kOldSource[] = "old source list\r\n";
constexpr char kNewSource[] = "new source list\r\n";
constexpr char kOldTarget[] = "old target list\r\n";
constexpr char kNewTarget[] = "new target list\r\n";
constexpr char kFile[] = "the uploaded file";

// The evidence of the sample's move: the new lists and the copied file above.
void SetSums(areas::Journal* j) {
  j->has_sums = true;
  j->new_source_size = static_cast<std::int64_t>(std::strlen(kNewSource));
  j->new_source_sum = areas::SumOf(kNewSource, std::strlen(kNewSource));
  j->new_target_size = static_cast<std::int64_t>(std::strlen(kNewTarget));
  j->new_target_sum = areas::SumOf(kNewTarget, std::strlen(kNewTarget));
  j->copy_size = static_cast<std::int64_t>(std::strlen(kFile));
  j->copy_sum = areas::SumOf(kFile, std::strlen(kFile));
}

// A journal as written before the evidence lines existed.
areas::Journal Older();

areas::Journal Sample() {
  areas::Journal j{};
  SetText(j.file_name, "HB2.GIF");
  j.origin_area = 1;
  j.target_area = 3;
  SetText(j.requester, "JOHN DOE");
  SetText(j.paths.source_list, "C:\\BBS\\UTIL.LST");
  SetText(j.new_source_list, "C:\\T\\TEMP1.$$$");
  SetText(j.paths.target_list, "D:\\LISTS\\GAMES.LST");
  SetText(j.new_target_list, "D:\\LISTS\\KARVELO+.LS2");
  SetText(j.paths.source_file, "C:\\FILES\\UTIL\\HB2.GIF");
  SetText(j.paths.target_file, "D:\\GAMES\\HB2.GIF");
  SetText(j.file_copy, "D:\\GAMES\\KARVELO+.MOV");
  SetSums(&j);
  return j;
}

// A journal of the builds that took XXH64 checksums and named no function.
areas::Journal Xxh64() {
  areas::Journal j = Sample();
  j.sum_kind = areas::kSumXxh64;
  j.new_source_sum = areas::SumOf(kNewSource, std::strlen(kNewSource), areas::kSumXxh64);
  j.new_target_sum = areas::SumOf(kNewTarget, std::strlen(kNewTarget), areas::kSumXxh64);
  j.copy_sum = areas::SumOf(kFile, std::strlen(kFile), areas::kSumXxh64);
  return j;
}

areas::Journal Older() {
  areas::Journal j = Sample();
  j.has_sums = false;
  j.new_source_size = j.new_target_size = j.copy_size = 0;
  j.new_source_sum = j.new_target_sum = j.copy_sum = 0;
  return j;
}

int Parse(const std::string& text, areas::Journal* j) { return areas::ParseJournal(text.data(), text.size(), j); }

TEST(JournalText, ReadsBackWhatItWrote) {
  areas::Journal renamed = Sample();
  renamed.file_copy[0] = '\0';  // a rename needs no copy
  renamed.origin_area = -32768;
  renamed.target_area = 32767;
  renamed.copy_size = 0;
  renamed.copy_sum = 0;
  for (const areas::Journal& j : {Sample(), renamed, Xxh64(), Older()}) {
    std::string text = areas::FormatJournal(j);
    areas::Journal back{};
    ASSERT_EQ(Parse(text, &back), areas::kJournalComplete) << text;
    EXPECT_EQ(areas::FormatJournal(back), text);
    EXPECT_STREQ(back.file_copy, j.file_copy);
    EXPECT_EQ(back.origin_area, j.origin_area);
    EXPECT_EQ(back.has_sums, j.has_sums);
    if (j.has_sums) {
      EXPECT_EQ(back.sum_kind, j.sum_kind);
    }
    EXPECT_EQ(back.new_target_sum, j.new_target_sum);
    EXPECT_EQ(back.copy_size, j.copy_size);
  }
  std::string text = areas::FormatJournal(Sample());
  EXPECT_NE(text.find("\r\nFile=HB2.GIF\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nFileCopy=D:\\GAMES\\KARVELO+.MOV\r\nChecksum=XXH3-64\r\nNewSourceListSize=17\r\n"),
            std::string::npos);
  // The builds that knew one function only did not name it.
  EXPECT_NE(areas::FormatJournal(Xxh64()).find("\r\nFileCopy=D:\\GAMES\\KARVELO+.MOV\r\nNewSourceListSize=17\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nFileCopySize=17\r\nFileCopySum="), std::string::npos);
  EXPECT_NE(areas::FormatJournal(renamed).find("\r\nFileCopySize=\r\nFileCopySum=\r\nEnd\r\n"), std::string::npos);
  // An older journal ends after its copy's line.
  EXPECT_NE(areas::FormatJournal(Older()).find("\r\nFileCopy=D:\\GAMES\\KARVELO+.MOV\r\nEnd\r\n"), std::string::npos);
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
      {"a size that is no number", edit("NewSourceListSize=17", "NewSourceListSize=17k")},
      {"an empty size", edit("NewTargetListSize=17", "NewTargetListSize=")},
      {"a checksum of 17 digits", edit("NewTargetListSum=", "NewTargetListSum=0")},
      {"a copy without its size", edit("FileCopySize=17", "FileCopySize=")},
      {"some of the evidence lines only", edit("FileCopySize=", "End\r\nFileCopySize=")},
      {"an unknown checksum function", edit("Checksum=XXH3-64", "Checksum=CRC32")},
      {"a checksum function without the evidence", edit("NewSourceListSize=", "End\r\nNewSourceListSize=")},
      {"the checksum function after the evidence", [&] {
         std::string text = edit("Checksum=XXH3-64\r\n", "");
         return text.insert(text.find("FileCopySum="), "Checksum=XXH3-64\r\n");
       }()},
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
    SetText(frame::g_config.TempFile2, "C:\\T\\TEMP2.$$$");
    frame::g_config.DebugFlag[0] = 0;
    // The areas of Sample()'s move: a journal names only their files.
    SetText(frame::g_config.DirList, "C:\\BBS\\AREAS.DAT");
    WriteFile(c_ + "/BBS/AREAS.DAT", karvelo_test::AreaRecord("C:\\BBS\\UTIL.LST", "C:\\FILES\\UTIL\\", "Utilities") +
                                         karvelo_test::AreaRecord("C:\\BBS\\TEXT.LST", "C:\\FILES\\TEXT\\", "Texts") +
                                         karvelo_test::AreaRecord("D:\\LISTS\\GAMES.LST", "D:\\GAMES\\", "Games"));
  }

  std::string Host(const char* dos) const {
    std::string path = std::string(dos[0] == 'C' ? c_ : d_) + (dos + 2);
    for (char& ch : path) ch = ch == '\\' ? '/' : ch;
    return path;
  }
  std::vector<std::string> Errors() const { return LogEvents(c_ + "/ERROR.LOG"); }
  std::vector<std::string> Usage() const { return LogEvents(c_ + "/USAGE.LOG"); }

  // The recovery refuses journal j with message 44 naming `shown`, and no file changes.
  void ExpectRefusedUntouched(const areas::Journal& j, const char* shown) {
    ASSERT_EQ(areas::WriteJournal(j), 0);
    const auto before = karvelo_test::TreeSnapshot(root_.path);
    EXPECT_EQ(areas::FinishPendingMove(), -1);
    EXPECT_EQ(Errors(), std::vector<std::string>{std::string(shown) +
                                                 " is not as journal C:\\T\\TEMP1.$$$.JNL records it: complete"
                                                 " that move by hand, then delete the journal"});
    auto after = karvelo_test::TreeSnapshot(root_.path);
    after.erase("/c/ERROR.LOG");
    EXPECT_EQ(after, before) << "a file changed";
  }

  karvelo_test::TempDir root_;
  std::string c_, d_;
};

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
  // A journal of an older version goes by its XXH64 checksums, or by the
  // files' existence when it has none: same outcome.
  for (const Case& c : cases) for (int version : {0, 1, 2}) {
    SCOPED_TRACE(std::string(c.what) + (version == 0 ? "" : version == 1 ? ", XXH64 journal" : ", older journal"));
    SetUp();
    areas::Journal j = version == 0 ? Sample() : version == 1 ? Xxh64() : Older();
    WriteFile(Host(j.paths.source_list), c.source_replaced ? kNewSource : kOldSource);
    if (!c.source_replaced) WriteFile(Host(j.new_source_list), kNewSource);
    WriteFile(Host(j.paths.target_list), c.target_replaced ? kNewTarget : kOldTarget);
    if (!c.target_replaced) WriteFile(Host(j.new_target_list), kNewTarget);
    if (c.copy_left) WriteFile(Host(j.file_copy), kFile);
    if (c.at_source) WriteFile(Host(j.paths.source_file), kFile);
    if (c.at_target) WriteFile(Host(j.paths.target_file), kFile);
    ASSERT_EQ(areas::WriteJournal(j), 0);

    EXPECT_EQ(areas::FinishPendingMove(), 0);
    EXPECT_EQ(ReadFile(Host(j.paths.source_list)), kNewSource);
    EXPECT_EQ(ReadFile(Host(j.paths.target_list)), kNewTarget);
    EXPECT_EQ(ReadFile(Host(j.paths.target_file)), kFile);
    for (const char* gone : {j.new_source_list, j.new_target_list, j.file_copy, j.paths.source_file}) {
      EXPECT_FALSE(FileExists(Host(gone))) << gone;
    }
    EXPECT_FALSE(areas::JournalExists());
    EXPECT_EQ(Usage(), std::vector<std::string>{moved});
    EXPECT_EQ(Errors(), std::vector<std::string>{recovered});
  }
}

// An older journal: what the files' existence cannot settle stops the run.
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
    areas::Journal j = Older();
    WriteFile(Host(j.paths.source_list), kNewSource);
    WriteFile(Host(j.paths.target_list), kNewTarget);
    if (c.copy_left) WriteFile(Host(j.file_copy), kFile);
    if (c.at_source) WriteFile(Host(j.paths.source_file), kFile);
    if (c.at_target) WriteFile(Host(j.paths.target_file), "another file");
    std::string text = c.journal_text.empty() ? areas::FormatJournal(j) : c.journal_text;
    WriteFile(c_ + "/T/TEMP1.$$$.JNL", text);

    EXPECT_EQ(areas::FinishPendingMove(), -1);
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_TRUE(Usage().empty());
    EXPECT_EQ(ReadFile(c_ + "/T/TEMP1.$$$.JNL"), text);
    EXPECT_EQ(FileExists(Host(j.file_copy)), c.copy_left);
    EXPECT_EQ(FileExists(Host(j.paths.source_file)), c.at_source);
  }
}

// A step is taken as done, or redone, only from a file that the evidence
// shows is the right one; anything else stops the recovery before it changes
// a thing, for the sysop to finish by hand.
// A journal planted by the board's DOS side, naming files that its move
// never used (a host file over which the "new list" would be renamed): the
// recovery refuses it, of either format, and changes nothing.
TEST_F(RecoveryTest, AJournalThatNamesOtherFilesThanItsMovesIsRefused) {
  struct Case {
    const char* what;
    char* (*field)(areas::Journal*);
    const char* value;
    const char* shown;  // the file message 44 names
  } cases[] = {
      {"a list that is not the origin area's", [](areas::Journal* j) { return j->paths.source_list; },
       "C:\\BBS\\TEXT.LST", "C:\\BBS\\TEXT.LST"},
      {"a list that is not the target area's", [](areas::Journal* j) { return j->paths.target_list; },
       "C:\\KEYS\\AUTHKEYS", "C:\\KEYS\\AUTHKEYS"},
      {"a replacement that is neither TempFile1 nor the helper", [](areas::Journal* j) { return j->new_source_list; },
       "C:\\T\\EVIL.$$$", "C:\\T\\EVIL.$$$"},
      {"a replacement beside another list", [](areas::Journal* j) { return j->new_target_list; },
       "C:\\BBS\\KARVELO+.LS2", "C:\\BBS\\KARVELO+.LS2"},
      {"a source outside the origin's directory", [](areas::Journal* j) { return j->paths.source_file; },
       "C:\\KEYS\\HB2.GIF", "C:\\KEYS\\HB2.GIF"},
      {"a target outside the target's directory", [](areas::Journal* j) { return j->paths.target_file; },
       "C:\\KEYS\\HB2.GIF", "C:\\KEYS\\HB2.GIF"},
      {"a copy that is not the helper beside the target", [](areas::Journal* j) { return j->file_copy; },
       "C:\\T\\TEMP2.$$$", "C:\\T\\TEMP2.$$$"},
      {"a file name that leads elsewhere", [](areas::Journal* j) { return j->file_name; }, "..\\KEY",
       "C:\\FILES\\UTIL\\HB2.GIF"},
  };
  for (const Case& c : cases) for (bool sums : {true, false}) {
    SCOPED_TRACE(std::string(c.what) + (sums ? "" : ", older journal"));
    SetUp();
    areas::Journal j = sums ? Sample() : Older();
    frame::CopyText(c.field(&j), c.value, frame::kPathSize);
    for (const char* path : {j.paths.source_list, j.new_source_list, j.paths.target_list, j.new_target_list, j.file_copy,
                             j.paths.source_file}) {
      std::string host = Host(path);
      karvelo_test::MakeDirs(host.substr(0, host.rfind('/')));
      WriteFile(host, "planted\r\n");
    }
    ExpectRefusedUntouched(j, c.shown);
    char shown[areas::kHelperPath];
    EXPECT_EQ(areas::LookAtPendingMove(j, shown), -1);
    EXPECT_STREQ(shown, c.shown);
  }
}

TEST_F(RecoveryTest, AFileThatIsNotAsRecordedStopsTheRecoveryUntouched) {
  struct Case {
    const char* what;
    const char* source_list;  // its bytes, and those of its replacement ("" for none)
    const char* new_source;
    const char* target_list;
    const char* new_target;
    const char* copy;         // the file's copy, "" for none
    const char* at_target;    // the file in the target's place, "" for none
    const char* shown;        // the file message 44 names
    bool rename = false;      // a move by rename: no copy, no evidence of the file
    bool at_source = true;    // the file still in the origin directory
  } cases[] = {
      {"TempFile1 deleted by hand", kOldSource, "", kOldTarget, kNewTarget, kFile, "", "C:\\T\\TEMP1.$$$"},
      {"TempFile1 cut short", kOldSource, "new so", kOldTarget, kNewTarget, kFile, "", "C:\\T\\TEMP1.$$$"},
      {"the target list's replacement lost", kNewSource, "", kOldTarget, "", kFile, "", "D:\\LISTS\\KARVELO+.LS2"},
      {"the copy damaged", kNewSource, "", kOldTarget, kNewTarget, "the uploaded fil\xE9", "", "D:\\GAMES\\KARVELO+.MOV"},
      {"another file in the target's place", kNewSource, "", kNewTarget, "", "", "another file", "D:\\GAMES\\HB2.GIF"},
      // A rename leaves the file under one of its two names, never both nor none.
      {"a rename: another file in the target's place beside the source", kOldSource, kNewSource, kOldTarget,
       kNewTarget, "", "another file", "D:\\GAMES\\HB2.GIF", true},
      {"a rename: the file under neither name", kOldSource, kNewSource, kOldTarget, kNewTarget, "", "",
       "C:\\FILES\\UTIL\\HB2.GIF", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    areas::Journal j = Sample();
    if (c.rename) {
      j.file_copy[0] = '\0';
      j.copy_size = 0;
      j.copy_sum = 0;
    }
    WriteFile(Host(j.paths.source_list), c.source_list);
    if (*c.new_source != '\0') WriteFile(Host(j.new_source_list), c.new_source);
    WriteFile(Host(j.paths.target_list), c.target_list);
    if (*c.new_target != '\0') WriteFile(Host(j.new_target_list), c.new_target);
    if (*c.copy != '\0') WriteFile(Host(j.file_copy), c.copy);
    if (*c.at_target != '\0') WriteFile(Host(j.paths.target_file), c.at_target);
    if (c.at_source) WriteFile(Host(j.paths.source_file), kFile);
    ExpectRefusedUntouched(j, c.shown);
  }
}

TEST_F(RecoveryTest, ATornJournalIsDroppedAndNothingElseChanges) {
  areas::Journal j = Sample();
  WriteFile(Host(j.paths.source_list), kOldSource);
  WriteFile(Host(j.new_source_list), kNewSource);
  WriteFile(Host(j.paths.source_file), kFile);
  std::string text = areas::FormatJournal(j);
  WriteFile(c_ + "/T/TEMP1.$$$.JNL", text.substr(0, text.size() / 2));
  EXPECT_EQ(areas::FinishPendingMove(), 0);
  EXPECT_FALSE(areas::JournalExists());
  EXPECT_EQ(ReadFile(Host(j.paths.source_list)), kOldSource);
  EXPECT_EQ(ReadFile(Host(j.paths.source_file)), kFile);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Usage().empty());
  // Without a journal there is nothing to do.
  EXPECT_EQ(areas::FinishPendingMove(), 0);
}

}  // namespace
