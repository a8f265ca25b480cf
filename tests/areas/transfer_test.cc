// Unit tests of the file transfer: backup names, the move of a file by rename
// or by copy across drives (chunk borders, empty files, refusals), and the
// replacement of a file list with its backup.
#include "areas/transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/text.h"
#include "support/files.h"
#include "support/host.h"
#include "support/output.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::FormatMessage;
using karvelo_test::ListDir;
using karvelo_test::LogEvents;
using karvelo_test::MakeDirs;
using karvelo_test::ReadFile;
using karvelo_test::WriteFile;

// One list replacement as a move's preparation and commit make it: the new
// list brought beside the old one when it lies elsewhere, then renamed over
// it. Returns 0 with temp_path gone, or -1 with the old list intact.
std::int16_t ReplaceList(const char* temp_path, const char* list_path) {
  areas::TransferNote(temp_path, list_path);
  char replacement[areas::kHelperPath];
  // PrepareListReplacement fills replacement with the name of the file to be renamed over the
  // list. When it fails, the helper returns before that name is used.
  if (areas::PrepareListReplacement(temp_path, list_path, areas::kSourceListHelper, replacement) != 0) return -1;
  if (areas::PutListInPlace(replacement, list_path, temp_path) == 0) return 0;
  // After a failed rename, replacement is either a helper beside the list or temp_path itself. The
  // comparison deletes only the helper, so this line does not touch the new list under its own
  // name.
  if (std::strcmp(replacement, temp_path) != 0) frame::DosDelete(replacement);
  return -1;
}

// The extension runs from the first dot after the last separator, so C:DIR12.A.B loses both .A and
// .B and becomes C:DIR12.bak. A dot in a directory name does not count: C:\BBS.OLD\DIR12 has no
// extension and simply gains .bak. A colon and a forward slash end the directory part just as a
// backslash does.
TEST(BackupName, ReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* backup;
  } cases[] = {
      {"C:\\BBS\\DIR12.LST", "C:\\BBS\\DIR12.bak"},
      {"C:\\BBS\\DIR12", "C:\\BBS\\DIR12.bak"},
      {"C:\\BBS.OLD\\DIR12", "C:\\BBS.OLD\\DIR12.bak"},
      {"C:\\BBS.OLD\\DIR12.LST", "C:\\BBS.OLD\\DIR12.bak"},
      {"C:\\FILES\\UTIL\\FILES.BBS", "C:\\FILES\\UTIL\\FILES.bak"},
      {"C:DIR12.A.B", "C:DIR12.bak"},
      {"DIR12.LST", "DIR12.bak"},
      {"lists.d/dir12", "lists.d/dir12.bak"},
  };
  for (const Case& c : cases) {
    char out[areas::kHelperPath];
    areas::BackupName(c.path, out, sizeof out);
    EXPECT_STREQ(out, c.backup) << c.path;
  }
}

// Drives C: and D: in a temporary directory, the error log on C:.
class TransferTest : public ::testing::Test {
 protected:
  // g_config is global and outlives each test, so it is reset first and the log path and debug
  // flag are set after that. Tests that need the debug flag turn it on themselves.
  void SetUp() override {
    frame::ResetConfig();
    c_ = root_.path + "/c";
    d_ = root_.path + "/d";
    MakeDirs(c_ + "/SRC");
    MakeDirs(d_ + "/DST");
    // These variables map the DOS drives to host directories: a test passes C:\SRC\A.ZIP to the
    // code and checks c_ + "/SRC/A.ZIP" on the host.
    karvelo_test::SetEnv("KARVELO_DRIVE_C", c_);
    karvelo_test::SetEnv("KARVELO_DRIVE_D", d_);
    frame::CopyText(frame::g_config.ErrorLogFile, "C:\\ERROR.LOG", frame::kPathValue);
    frame::g_config.DebugFlag[0] = 0;
  }

  std::vector<std::string> Errors() const { return LogEvents(c_ + "/ERROR.LOG"); }
  static std::string Bytes(std::size_t n) {
    std::string data(n, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is (1792 + 1) & 0xFF = 1. Byte 65000 is (455000 + 258) & 0xFF = 90, so a block written twice
    // or in the wrong place changes the data that is compared.
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
  }

  karvelo_test::TempDir root_;
  std::string c_, d_;
};

TEST_F(TransferTest, CopiesAcrossDrivesAtChunkBorders) {
  // The sizes cover an empty file, a single byte, exactly 65000 bytes, one byte more, and 130001,
  // which is twice 65000 plus one.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65000}, std::size_t{65001},
                           std::size_t{130001}}) {
    std::string data = Bytes(size);
    WriteFile(c_ + "/SRC/HB2.GIF", data);
    ASSERT_EQ(areas::TransferFile("C:\\SRC\\HB2.GIF", "D:\\DST\\HB2.GIF"), 0) << size;
    EXPECT_FALSE(FileExists(c_ + "/SRC/HB2.GIF")) << size;
    EXPECT_EQ(ReadFile(d_ + "/DST/HB2.GIF"), data) << size;
    // The target must be the sole name in the directory, so a helper file left behind by the copy
    // fails the test.
    EXPECT_EQ(ListDir(d_ + "/DST"), std::vector<std::string>{"HB2.GIF"}) << size;
    // TransferFile refuses a target that exists, so the copy must go before the next size is
    // tried.
    std::remove((d_ + "/DST/HB2.GIF").c_str());
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TransferTest, RenamesOnOneDriveAndCopiesForAnotherLetterCase) {
  MakeDirs(c_ + "/DST");
  WriteFile(c_ + "/SRC/A.ZIP", "same drive");
  // The identity is taken before the move because the source name is gone afterwards. An equal
  // identity at the new name shows that the file itself was moved and its data was not written
  // again.
  std::uint64_t before = karvelo_test::FileIdentity(c_ + "/SRC/A.ZIP");
  ASSERT_EQ(areas::TransferFile("C:\\SRC\\A.ZIP", "C:\\DST\\A.ZIP"), 0);
  EXPECT_EQ(karvelo_test::FileIdentity(c_ + "/DST/A.ZIP"), before);  // renamed, not copied
  EXPECT_FALSE(FileExists(c_ + "/SRC/A.ZIP"));

  // "c:" names the same directory but counts as another drive: a copy.
  WriteFile(c_ + "/SRC/B.ZIP", "lower case drive");
  before = karvelo_test::FileIdentity(c_ + "/SRC/B.ZIP");
  ASSERT_EQ(areas::TransferFile("c:\\SRC\\B.ZIP", "C:\\DST\\B.ZIP"), 0);
  EXPECT_NE(karvelo_test::FileIdentity(c_ + "/DST/B.ZIP"), before);
  EXPECT_EQ(ReadFile(c_ + "/DST/B.ZIP"), "lower case drive");
  EXPECT_FALSE(FileExists(c_ + "/SRC/B.ZIP"));
  EXPECT_EQ(ListDir(c_ + "/DST"), (std::vector<std::string>{"A.ZIP", "B.ZIP"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TransferTest, NeverWritesOverAnExistingTarget) {
  MakeDirs(c_ + "/DST");
  // The first target takes the rename path and the second the copy path. Both must refuse, leaving
  // the old target and the source as they were.
  for (const char* target : {"C:\\DST\\A.ZIP", "D:\\DST\\A.ZIP"}) {
    WriteFile(c_ + "/SRC/A.ZIP", "new");
    std::string host = std::string(target[0] == 'C' ? c_ : d_) + "/DST/A.ZIP";
    WriteFile(host, "old");
    EXPECT_EQ(areas::TransferFile("C:\\SRC\\A.ZIP", target), -1) << target;
    EXPECT_EQ(ReadFile(host), "old") << target;
    EXPECT_EQ(ReadFile(c_ + "/SRC/A.ZIP"), "new") << target;
  }
  EXPECT_EQ(ListDir(d_ + "/DST"), std::vector<std::string>{"A.ZIP"});  // no helper left
  std::string failed = FormatMessage(frame::Msg(27), "C:\\SRC\\A.ZIP");
  // Each of the two rounds logs one entry, and both name the source even though the obstacle is
  // the target.
  EXPECT_EQ(Errors(), (std::vector<std::string>{failed, failed}));
}

TEST_F(TransferTest, ReportsWhatCannotBeOpened) {
  EXPECT_EQ(areas::TransferFile("C:\\SRC\\NONE.ZIP", "D:\\DST\\NONE.ZIP"), -1);
  WriteFile(c_ + "/SRC/A.ZIP", "stays");
  // Here the source opens but the target's directory does not exist. The failure must come before
  // the source is deleted, and the log names the target, whereas the first call's entry names the
  // source.
  EXPECT_EQ(areas::TransferFile("C:\\SRC\\A.ZIP", "D:\\MISSING\\A.ZIP"), -1);
  EXPECT_EQ(ReadFile(c_ + "/SRC/A.ZIP"), "stays");
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          FormatMessage(frame::Msg(26), "C:\\SRC\\NONE.ZIP"),
                          FormatMessage(frame::Msg(26), "D:\\MISSING\\A.ZIP"),
                      }));
}

TEST_F(TransferTest, ReplacesAListFromEitherDriveAndKeepsTheBackup) {
  MakeDirs(c_ + "/BBS");
  // With this flag on, the test expects the replaced list to remain as DIR12.bak. SetUp turns it
  // off.
  frame::g_config.DebugFlag[0] = 1;
  struct Case {
    const char* temp;
    std::string temp_host;
  } cases[] = {{"C:\\TEMP1.$$$", c_ + "/TEMP1.$$$"}, {"D:\\TEMP1.$$$", d_ + "/TEMP1.$$$"}};
  int round = 0;
  for (const Case& c : cases) {
    std::string old_list = "old list " + std::to_string(round) + "\r\n";
    // round grows only here, after old_list was built, so both texts of a pass carry the same
    // number. In the second pass DIR12.bak still holds "old list 0" from the first and must end up
    // as "old list 1".
    std::string new_list = "new list " + std::to_string(round++) + "\r\n";
    WriteFile(c_ + "/BBS/DIR12.LST", old_list);
    WriteFile(c.temp_host, new_list);
    ASSERT_EQ(ReplaceList(c.temp, "C:\\BBS\\DIR12.LST"), 0) << c.temp;
    EXPECT_EQ(ReadFile(c_ + "/BBS/DIR12.LST"), new_list) << c.temp;
    EXPECT_EQ(ReadFile(c_ + "/BBS/DIR12.bak"), old_list) << c.temp;  // the older backup replaced
    EXPECT_FALSE(FileExists(c.temp_host)) << c.temp;
    EXPECT_EQ(ListDir(c_ + "/BBS"), (std::vector<std::string>{"DIR12.LST", "DIR12.bak"}));
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TransferTest, AFailedReplacementLeavesTheOldList) {
  MakeDirs(c_ + "/BBS");
  WriteFile(c_ + "/BBS/DIR12.LST", "old list\r\n");
  // The temporary file is missing: on the same drive and from another drive.
  EXPECT_EQ(ReplaceList("C:\\TEMP1.$$$", "C:\\BBS\\DIR12.LST"), -1);
  EXPECT_EQ(ReplaceList("D:\\TEMP1.$$$", "C:\\BBS\\DIR12.LST"), -1);
  EXPECT_EQ(ReadFile(c_ + "/BBS/DIR12.LST"), "old list\r\n");
  EXPECT_EQ(ListDir(c_ + "/BBS"), std::vector<std::string>{"DIR12.LST"});
  // The missing file is reported differently by path: on the same drive the rename fails with
  // message 27, while from D: the copy cannot open its source and gives message 26. In both cases
  // the old list is neither renamed away nor joined by a helper.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          FormatMessage(frame::Msg(27), "C:\\TEMP1.$$$"),
                          FormatMessage(frame::Msg(26), "D:\\TEMP1.$$$"),
                      }));
}

// The backup name of OLD.BAK is OLD.bak, which under DOS, where case does not matter, is the list
// itself. Clearing away an older backup first would therefore destroy the list, so it must survive
// a failed attempt.
TEST_F(TransferTest, AListThatBearsItsBackupNameStaysWhenItCannotBeReplaced) {
  MakeDirs(c_ + "/BBS");
  frame::g_config.DebugFlag[0] = 1;
  WriteFile(c_ + "/BBS/OLD.BAK", "old list\r\n");
  EXPECT_EQ(ReplaceList("C:\\TEMP1.$$$", "C:\\BBS\\OLD.BAK"), -1);
  EXPECT_EQ(ReadFile(c_ + "/BBS/OLD.BAK"), "old list\r\n");
  WriteFile(c_ + "/TEMP1.$$$", "new list\r\n");
  EXPECT_EQ(ReplaceList("C:\\TEMP1.$$$", "C:\\BBS\\OLD.BAK"), 0);
  EXPECT_EQ(ReadFile(c_ + "/BBS/OLD.BAK"), "new list\r\n");
  // After the successful attempt a single file remains, because no separate backup can exist under
  // the list's own name.
  EXPECT_EQ(ListDir(c_ + "/BBS"), std::vector<std::string>{"OLD.BAK"});
  // The one entry comes from the first attempt, when the temporary file was missing; the second
  // logs nothing.
  EXPECT_EQ(Errors(), std::vector<std::string>{FormatMessage(frame::Msg(27), "C:\\TEMP1.$$$")});
}

}  // namespace
