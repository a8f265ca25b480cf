// Rewrite of both lists into the temporary files: every temporary file is
// compared byte for byte with a model of the lists with the block moved; the
// block's end and limit, the piece sizes of the target copy, and the failures.
#include "areas/file_list_rewrite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "areas/checksum.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"
#include "support/fixture.h"
#include "support/in_process.h"

namespace {

using karvelo_test::Entry;
using karvelo_test::FormatMessage;
using karvelo_test::LogEvents;
using karvelo_test::ReadFile;
using karvelo_test::SetText;
using karvelo_test::WriteFile;

// Entries NAMEnnnn.ZIP with one continuation line each, until the text has at
// least n bytes.
std::string Entries(const std::string& prefix, std::size_t n) {
  std::string text;
  for (int i = 0; text.size() < n; ++i) {
    std::string name = prefix + std::to_string(10000 + i).substr(1) + ".ZIP";
    text += Entry(name, {"file number " + std::to_string(i), "with a second line"});
  }
  return text;
}

// A description block of exactly n bytes (n >= 24): the entry line and
// continuation lines, ending in CR LF.
std::string Block(const std::string& name, std::size_t n) {
  std::string text = name + "  first line\r\n";
  while (n - text.size() >= 83) text += " " + std::string(77, 'd') + "\r\n";
  std::size_t last = n - text.size();
  text += " " + std::string(last - 3, 'e') + "\r\n";
  return text;
}

class RewriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    error_log_ = karvelo_test::ResetMoveState(dir_.path);
    source_ = dir_.path + "/SOURCE.LST";
    target_ = dir_.path + "/TARGET.LST";
    temp1_ = dir_.path + "/KARVELO1.TMP";
    temp2_ = dir_.path + "/KARVELO2.TMP";
    SetText(frame::g_config.TempFile1, temp1_);
    SetText(frame::g_config.TempFile2, temp2_);
    paths_ = areas::MovePaths{};
    SetText(paths_.source_list, source_);
    SetText(paths_.target_list, target_);
    work_ = karvelo_test::LendWorkBuffer(&buffer_);
  }

  // Writes the lists, runs the rewrite with the offsets and returns its status.
  int Rewrite(const std::string& source, std::size_t s, const std::string& target, std::size_t t) {
    WriteFile(source_, source);
    WriteFile(target_, target);
    areas::ListOffsets offsets{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(t)};
    rewritten_ = areas::RewrittenLists{};
    return areas::RewriteLists(paths_, "HB2.GIF", offsets, work_, &rewritten_);
  }

  // Runs the rewrite and checks both temporary files against the model of a
  // block of block_length bytes moved from s to t; the lists stay as they were.
  void ExpectMoved(const std::string& source, std::size_t s, const std::string& target, std::size_t t,
                   std::size_t block_length, const std::string& what) {
    ASSERT_EQ(Rewrite(source, s, target, t), 0) << what;
    EXPECT_EQ(rewritten_.block_length, block_length) << what;
    std::string block = source.substr(s, block_length);
    std::string new_source = source.substr(0, s) + source.substr(s + block_length);
    std::string new_target = target.substr(0, t) + block + target.substr(t);
    // Compare sizes first: a mismatch of large files is then readable.
    std::string temp1 = ReadFile(temp1_), temp2 = ReadFile(temp2_);
    EXPECT_EQ(temp1.size(), new_source.size()) << what;
    EXPECT_EQ(temp2.size(), new_target.size()) << what;
    EXPECT_TRUE(temp1 == new_source) << what;
    EXPECT_TRUE(temp2 == new_target) << what;
    // The sizes and checksums the journal records are those of the files written.
    EXPECT_EQ(rewritten_.new_list_size[0], static_cast<std::int64_t>(temp1.size())) << what;
    EXPECT_EQ(rewritten_.new_list_size[1], static_cast<std::int64_t>(temp2.size())) << what;
    EXPECT_EQ(rewritten_.new_list_sum[0], areas::SumOf(temp1.data(), temp1.size())) << what;
    EXPECT_EQ(rewritten_.new_list_sum[1], areas::SumOf(temp2.data(), temp2.size())) << what;
    EXPECT_TRUE(ReadFile(source_) == source && ReadFile(target_) == target) << what;
    EXPECT_FALSE(karvelo_test::FileExists(error_log_)) << what;
  }

  // The error log must hold exactly this one event.
  void ExpectLogged(const std::string& event) {
    EXPECT_EQ(LogEvents(error_log_), std::vector<std::string>{event});
  }

  karvelo_test::TempDir dir_;
  std::string error_log_, source_, target_, temp1_, temp2_;
  std::vector<unsigned char> buffer_;
  unsigned char* work_ = nullptr;
  areas::MovePaths paths_{};
  areas::RewrittenLists rewritten_{};
};

TEST_F(RewriteTest, BlockEndsAtTheFirstLineNotContinuingIt) {
  const std::string head = "Files of this area\r\n";
  const std::string before = head + Entry("A.ZIP", {"a", "aa"});
  const std::string target = head + Entry("B.ZIP", {"b"}) + Entry("Z.ZIP", {"z"});
  const std::size_t t = target.find("Z.ZIP");
  struct Case {
    const char* what;
    std::string block;  // from the entry line to the block's end
    std::string after;  // what follows it in the source list
  };
  const std::vector<Case> cases = {
      {"continuation lines, then an entry", "HB2.GIF  x\r\n  more\r\n  and more\r\n", Entry("Q.ZIP", {"q"})},
      {"a tab ends it", "HB2.GIF  x\r\n  more\r\n", "\ttabbed line\r\n" + Entry("Q.ZIP", {"q"})},
      {"an empty line ends it", "HB2.GIF  x\r\n", "\r\n" + Entry("Q.ZIP", {"q"})},
      {"bare line feeds", "HB2.GIF  x\n more\n", "Q.ZIP  q\n"},
      {"the end of the list", "HB2.GIF  x\r\n  more\r\n", ""},
      {"a line feed that ends the list", "HB2.GIF\n", ""},
  };
  for (const Case& c : cases) {
    ExpectMoved(before + c.block + c.after, before.size(), target, t, c.block.size(), c.what);
  }
}

TEST_F(RewriteTest, UnendedLastLinesNeverRunIntoTheirNeighbours) {
  // A list whose last line has no line end: the block gets a CR LF between it
  // and that line's neighbour, so that no entry stops starting a line.
  const std::string head = "Files\r\n" + Entry("A.ZIP", {"a"});
  const std::string unended_block = "HB2.GIF  x\r\n  more";
  const std::string source = head + unended_block;
  const std::string target = "Files\r\n" + Entry("B.ZIP", {"b"}) + Entry("Z.ZIP", {"z"});
  const std::size_t t = target.find("Z.ZIP");
  ASSERT_EQ(Rewrite(source, head.size(), target, t), 0);
  EXPECT_EQ(ReadFile(temp1_), head);
  EXPECT_EQ(ReadFile(temp2_), target.substr(0, t) + unended_block + "\r\n" + target.substr(t));

  const std::string unended_target = "Files\r\n" + Entry("B.ZIP", {"b"}) + "C.ZIP  c";
  const std::string block = Entry("HB2.GIF", {"x"});
  ASSERT_EQ(Rewrite(head + block, head.size(), unended_target, unended_target.size()), 0);
  EXPECT_EQ(ReadFile(temp2_), unended_target + "\r\n" + block);
  ASSERT_EQ(Rewrite(source, head.size(), unended_target, unended_target.size()), 0);
  EXPECT_EQ(ReadFile(temp2_), unended_target + "\r\n" + unended_block);
  EXPECT_FALSE(karvelo_test::FileExists(error_log_));
}

TEST_F(RewriteTest, InsertsAtTheStartTheEndAndIntoAnEmptyList) {
  const std::string source = "Files\r\n" + Entry("HB2.GIF", {"a picture", "of a thing"}) + Entry("Q.ZIP", {"q"});
  const std::size_t length = Entry("HB2.GIF", {"a picture", "of a thing"}).size();
  const std::string target = "Files\r\n" + Entry("B.ZIP", {"b"});
  ExpectMoved(source, 7, target, target.size(), length, "at the end");
  ExpectMoved(source, 7, target, 7, length, "after the first line");
  ExpectMoved(source, 7, target, 0, length, "at offset 0");
  ExpectMoved(source, 7, "", 0, length, "an empty target list");
  EXPECT_EQ(ReadFile(temp2_), source.substr(7, length));
}

TEST_F(RewriteTest, LargeListsDifferOnlyByTheMovedBlock) {
  const std::string head = "Files of this area\r\n";
  const std::string block = Block("HB2.GIF", 700);
  struct Case {
    std::size_t source_before;  // bytes of entries before the block
    std::size_t source_after;
    std::size_t target_before;
    std::size_t target_after;
  };
  const std::vector<Case> cases = {
      {150000, 250000, 200000, 300000},
      {64000, 1000, 0, 400000},     // the block crosses the first window
      {130000, 64290, 64990, 64980},  // pieces of the work buffer's size and a little more
      {0, 0, 330000, 0},
  };
  for (const Case& c : cases) {
    std::string source_before = head + Entries("A", c.source_before);
    std::string source = source_before + block + Entries("S", c.source_after);
    std::string target_before = head + Entries("B", c.target_before);
    std::string target = target_before + Entries("T", c.target_after);
    ExpectMoved(source, source_before.size(), target, target_before.size(), block.size(),
                std::to_string(c.source_before) + "/" + std::to_string(c.target_before));
  }
}

TEST_F(RewriteTest, TargetRemainderAroundTheWholeBuffer) {
  // A remainder of 65,000 - L bytes goes through the several-piece path; the
  // temporary file still ends with the list's last byte.
  const std::string block = Block("HB2.GIF", 500);
  const std::string source = "Files\r\n" + block + Entry("Q.ZIP", {"q"});
  const std::string head = "Files\r\n";
  for (long delta : {-1L, 0L, 1L, 65000L, 65001L}) {
    std::size_t rest = static_cast<std::size_t>(static_cast<long>(areas::kWorkBuffer) - 500 + delta);
    std::string target = head + std::string(rest, 'r');
    ExpectMoved(source, 7, target, head.size(), block.size(), "remainder delta " + std::to_string(delta));
  }
}

TEST_F(RewriteTest, BlockAroundTheEndOfAPiece) {
  // The copies go in pieces of the whole buffer that end on its size in the
  // temporary file; the block, cut or inserted just before, at or after such
  // an end, must not lose, double or shift a byte of what follows.
  const std::string block = Block("HB2.GIF", 700);
  const long piece = static_cast<long>(areas::kWorkBytes);
  for (long at : {piece - 701, piece - 700, piece - 699, piece - 1, piece, piece + 1, 2 * piece + 5}) {
    std::string head = std::string(static_cast<std::size_t>(at) - 2, 'x') + "\r\n";
    std::string source = head + block + Entries("S", 3 * areas::kWorkBytes);
    std::string target = head + Entries("T", 2 * areas::kWorkBytes + 17);
    ExpectMoved(source, head.size(), target, head.size(), block.size(), "at " + std::to_string(at));
  }
}

TEST_F(RewriteTest, BlockOf2000BytesMovesAnd2001IsRefused) {
  const std::string head = "Files\r\n";
  const std::string target = head + Entry("Z.ZIP", {"z"});
  const std::string next = Entry("Q.ZIP", {"q"});
  ExpectMoved(head + Block("HB2.GIF", 2000) + next, head.size(), target, head.size(), 2000, "2000, entry after");
  ExpectMoved(head + Block("HB2.GIF", 2000), head.size(), target, head.size(), 2000, "2000, end of list");

  for (const std::string& source : {head + Block("HB2.GIF", 2001) + next, head + Block("HB2.GIF", 2001),
                                    head + Block("HB2.GIF", 5000) + next}) {
    std::remove(error_log_.c_str());
    std::remove(temp2_.c_str());
    EXPECT_EQ(Rewrite(source, head.size(), target, head.size()), -1);
    ExpectLogged(FormatMessage(frame::Msg(25), "HB2.GIF"));
    EXPECT_FALSE(karvelo_test::FileExists(temp2_));
    EXPECT_TRUE(ReadFile(source_) == source && ReadFile(target_) == target);
  }
}

TEST_F(RewriteTest, EmptiesOldLongerTemporaryFiles) {
  WriteFile(temp1_, std::string(300000, 'x'));
  WriteFile(temp2_, std::string(300000, 'y'));
  const std::string source = "Files\r\n" + Entry("HB2.GIF", {"a"}) + Entry("Q.ZIP", {"q"});
  ExpectMoved(source, 7, "Files\r\n", 7, Entry("HB2.GIF", {"a"}).size(), "old temporary files");
}

TEST_F(RewriteTest, UnopenableFilesAreLoggedAndFail) {
  const std::string source = "Files\r\n" + Entry("HB2.GIF", {"a"});
  const std::string target = "Files\r\n";
  const std::string nowhere = dir_.path + "/NO/SUCH/DIR/TEMP.TMP";
  struct Case {
    const char* what;
    char* field;           // the path made unusable
    std::string message;   // the one event logged
    bool temp1_complete;   // TempFile1 was written before the failure
  };
  const std::vector<Case> cases = {
      {"source list", paths_.source_list, FormatMessage(frame::Msg(21), nowhere.c_str()), false},
      {"TempFile1", frame::g_config.TempFile1, FormatMessage(frame::Msg(23), nowhere.c_str()), false},
      {"target list", paths_.target_list, FormatMessage(frame::Msg(21), nowhere.c_str()), true},
      {"TempFile2", frame::g_config.TempFile2, FormatMessage(frame::Msg(23), nowhere.c_str()), true},
  };
  for (const Case& c : cases) {
    SetUp();
    std::remove(temp1_.c_str());
    frame::CopyText(c.field, nowhere.c_str(), frame::kPathSize);
    EXPECT_EQ(Rewrite(source, 7, target, 7), -1) << c.what;
    EXPECT_EQ(LogEvents(error_log_), std::vector<std::string>{c.message}) << c.what;
    if (c.temp1_complete) {
      EXPECT_EQ(ReadFile(temp1_), "Files\r\n") << c.what;
    }
    EXPECT_TRUE(ReadFile(source_) == source && ReadFile(target_) == target) << c.what;
    std::remove(error_log_.c_str());
  }
}

TEST_F(RewriteTest, ListsShorterThanTheirOffsetsFail) {
  // A list cut down between the scans and the rewrite: the bytes the offsets
  // promise cannot be read, and no temporary file passes for complete.
  const std::string source = "Files\r\n" + Entry("HB2.GIF", {"a"});
  EXPECT_EQ(Rewrite(source, source.size(), "Files\r\n", 7), -1);
  ExpectLogged(FormatMessage(frame::Msg(21), source_.c_str()));
  std::remove(error_log_.c_str());
  EXPECT_EQ(Rewrite(source, 7, "Files\r\n", 8), -1);
  ExpectLogged(FormatMessage(frame::Msg(21), target_.c_str()));
}

TEST_F(RewriteTest, ListsChangedSinceTheirSearchFail) {
  // The board rewrote a list between the scans and the rewrite: the source
  // offset no longer starts the file's entry, or the insertion offset falls
  // inside a line. Nothing of another file's description is moved.
  const std::string source = "Files\r\n" + Entry("CATS.GIF", {"cats"}) + Entry("HB2.GIF", {"a"});
  const std::string target = "Files\r\n" + Entry("A.ZIP", {"a"}) + Entry("Z.ZIP", {"z"});
  struct Case {
    std::size_t s, t;
    const std::string* list;
  } cases[] = {
      {7, 7, &source_},                            // CATS.GIF's entry
      {source.find("HB2") + 1, 7, &source_},      // inside the entry line
      {source.find("HB2"), 10, &target_},         // inside A.ZIP's line
  };
  for (const Case& c : cases) {
    std::remove(error_log_.c_str());
    EXPECT_EQ(Rewrite(source, c.s, target, c.t), -1) << c.s << " " << c.t;
    ExpectLogged(FormatMessage(frame::Msg(21), c.list->c_str()));
  }
  std::remove(error_log_.c_str());
  ExpectMoved(source, source.find("HB2"), target, target.find("Z.ZIP"), Entry("HB2.GIF", {"a"}).size(),
              "the offsets still fit");
}

TEST_F(RewriteTest, TemporaryPathNamingADirectoryIsLogged) {
  const std::string directory = dir_.path + "/TEMPDIR";
  karvelo_test::MakeDirs(directory);
  SetText(frame::g_config.TempFile2, directory);
  const std::string source = "Files\r\n" + Entry("HB2.GIF", {"a"});
  EXPECT_EQ(Rewrite(source, 7, "Files\r\n", 7), -1);
  ExpectLogged(FormatMessage(frame::Msg(23), directory.c_str()));
  EXPECT_EQ(ReadFile(temp1_), "Files\r\n");
}

}  // namespace
