// Posting a message: the body blocks, the date stamp, every byte of the
// appended header, body, index record and rewritten base header, the refusals
// that write nothing, and a fault loop that fails each write of a posting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "msgbase/formats.h"
#include "msgbase/mbf.h"
#include "msgbase/post.h"
#include "support/fixture.h"
#include "support/msgbase_fixture.h"

namespace {

using karvelo_test::FixtureBase;
using karvelo_test::FixtureMessage;

// Posts messages into a small base on disk and compares the resulting files with bytes assembled
// here. BoardBase supplies the starting files, and ExpectedHeader and ExpectedIndex build what a
// posting must append, with StampOf giving the time fields. The last test restarts this program
// under strace so that PostOnce does a single posting in a child process, where one chosen write
// fails; the parent then checks that both files are back to their earlier content.
constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
// Carries the directory of the prepared base to the child process. When it is not set, as in an
// ordinary run, PostOnce skips itself.
constexpr char kDriverVariable[] = "KARVELO_POST_DRIVER";

// The length is given explicitly because the four bytes may include zeros, which would end a C
// string early.
std::string Mbf(std::int32_t v) {
  unsigned char b[4];
  msgbase::IntToMbf(v, b);
  return std::string(reinterpret_cast<char*>(b), 4);
}

std::string Le32(std::int32_t v) {
  unsigned char b[4];
  msgbase::PutInt32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// Cuts a text that is too long and fills a short one with spaces, so the result has exactly the
// given width.
std::string Padded(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// A base of two messages whose header says highest 120, lowest 1, count 80,
// with bytes 12 to 127 of the base header holding a pattern.
FixtureBase BoardBase() {
  FixtureMessage a;
  a.number = 119;
  a.body = "first";
  FixtureMessage b;
  b.to = "SYSOP";
  b.body = "second";
  FixtureBase files = karvelo_test::BuildBase({a, b}, 1);
  // The counters deliberately disagree with the two messages in the file. A posting that counted
  // messages instead of reading this header would not arrive at number 121 and count 81.
  std::string header = Mbf(120) + Mbf(1) + Mbf(80);
  // The varied bytes reveal a rewrite of the base header that clears or shifts what follows the
  // three counters.
  for (int i = 12; i < 128; ++i) header += static_cast<char>(i * 7);
  files.base.replace(0, 128, header);
  return files;
}

// "MM-DD-YYHH:MM" and the day number of a calendar time in UTC.
struct Stamp {
  std::string text;
  std::uint16_t day;
};
Stamp StampOf(std::time_t t) {
  std::tm tm = *std::gmtime(&t);
  char s[32];
  // The date and time touch without a separator, 13 characters in all. The year keeps two digits,
  // so 2000 appears as 00.
  std::snprintf(s, sizeof s, "%02d-%02d-%02d%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, tm.tm_hour, tm.tm_min);
  long day = msgbase::DayNumber(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900) - 2415020L;
  // Keeps the low 16 bits, the width of the field in the index record.
  return {s, static_cast<std::uint16_t>(day & 0xFFFF)};
}

// The header a posting writes, with the given stamp.
std::string ExpectedHeader(std::int32_t number, int blocks, const std::string& stamp,
                           const std::string& to, const std::string& from,
                           const std::string& subject) {
  // Starting from spaces covers the gaps that no field fills: bytes 49 to 57, 109 to 119 and 122
  // to 127.
  std::string h(128, ' ');
  h[0] = 42;
  h.replace(1, 4, Mbf(number));
  h.replace(5, 4, std::string(4, '\0'));
  h[9] = static_cast<char>(blocks);
  // The count includes the header block itself, so a text that fits one body block has 2 here.
  h.replace(10, 13, stamp);
  h.replace(23, 25, Padded(to, 25));
  // A null follows the 25 bytes of the addressee, and another follows the subject at 108. The
  // sender has none: its field ends at byte 82 and the subject starts at 83.
  h[48] = '\0';
  h.replace(58, 25, Padded(from, 25));
  h.replace(83, 25, Padded(subject, 25));
  h[108] = '\0';
  h[120] = static_cast<char>(225);
  h[121] = 32;
  return h;
}

std::string ExpectedIndex(std::int32_t offset, std::int32_t number, const std::string& to,
                          const std::string& from, std::uint16_t day) {
  // The record adds up to 64 bytes: two numbers of 4, two names of 25, one byte of 42, two bytes
  // of day number and three zeros.
  std::string r = Le32(offset) + Le32(number) + Padded(to, 25) + Padded(from, 25);
  r += static_cast<char>(42);
  // The day number goes low byte first: 34355 is 0x8633, so 33 comes before 86.
  r += static_cast<char>(day & 0xFF);
  r += static_cast<char>(day >> 8);
  r += std::string(3, '\0');
  return r;
}

class PostTest : public ::testing::Test {
 protected:
  void SetUp() override { base_ = karvelo_test::SetUpInProcessBase(dir_.path); }
  // Declared before base_, so the directory is destroyed after it.
  karvelo_test::TempDir dir_;
  karvelo_test::InProcessBase base_;
};

// A carriage return is dropped and a line feed becomes the single byte E3. Blocks are counted on
// the stored text, header included, as length / 128 + 2: 127 characters give 2, while 128 give 3
// because a full block is followed by one of spaces. In the row with two lone carriage returns,
// 132 characters shrink to 130 and also give 3.
TEST(TextToBlocks, Table) {
  struct {
    std::string text;
    int blocks;
    std::string body;  // the text as stored, before the space fill
  } cases[] = {
      {"A\r\nB", 2, "A\xE3" "B"},
      {"", 2, ""},
      {std::string(127, 'x'), 2, std::string(127, 'x')},
      {std::string(128, 'x'), 3, std::string(128, 'x')},
      {std::string(64, 'x') + "\r" + std::string(64, 'y') + "\r" + "zz", 3,
       std::string(64, 'x') + std::string(64, 'y') + "zz"},
      {"one\xE3two\nthree", 2, "one\xE3two\xE3three"},
      {std::string(12512, 'q'), 99, std::string(12512, 'q')},
      // Longer than any caller passes: cut where the padded blocks fill the buffer.
      {std::string(20000, 'q'), 99, std::string(12543, 'q')},
  };
  for (const auto& c : cases) {
    // Exactly the posting buffer, so that the sanitizers see any write past it.
    std::vector<unsigned char> buffer(msgbase::kPostingBuffer, 0);
    int blocks = msgbase::TextToBlocks(c.text.c_str(), buffer.data());
    EXPECT_EQ(blocks, c.blocks) << c.text.size();
    std::string expected = c.body;
    // The header block is not in the buffer, hence one block less. For the cut text, 98 * 128 =
    // 12544 bytes are 12543 characters and one space.
    expected.resize(static_cast<std::size_t>(c.blocks - 1) * 128, ' ');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), expected.size()), expected)
        << c.text.size();
    // The buffer began as zeros, so this shows that nothing was written behind the last body
    // block.
    for (std::size_t i = expected.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
  }
}

TEST(StampDateTime, DateTimeAndDayNumber) {
  karvelo_test::SetEnv("TZ", "UTC");
  struct {
    // The two times in 2079 lie above 2147483647 and need the unsigned type.
    std::uint32_t now;
    const char* stamp;
    std::uint16_t day;
  } cases[] = {
      {759247500u, "01-22-9414:05", 34355},  // 22 January 1994, 14:05
      {948549900u, "01-22-0014:05", 36546},  // 22 January 2000, 14:05
      {946684799u, "12-31-9923:59", 36524},
      {3453192000u, "06-05-7912:00", 65535},  // the last day the 16-bit field holds
      {3453278400u, "06-06-7912:00", 0},
  };
  for (const auto& c : cases) {
    unsigned char header[128];
    unsigned char record[64];
    // The filler letters show a write outside the fields: the stamp may change only header bytes
    // 10 to 22, and the day number only record bytes 59 and 60.
    std::memset(header, 'h', sizeof header);
    std::memset(record, 'r', sizeof record);
    msgbase::StampDateTime(header, record, c.now);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 10), 13), c.stamp);
    EXPECT_EQ(header[9], 'h');
    EXPECT_EQ(header[23], 'h');
    // Day 65536 no longer fits the field and is stored as 0.
    EXPECT_EQ(msgbase::GetUint16(record + 59), c.day);
    EXPECT_EQ(record[58], 'r');
    EXPECT_EQ(record[61], 'r');
  }
}

TEST_F(PostTest, AppendsEveryByte) {
  FixtureBase before = BoardBase();
  base_.Write(before);
  // The clock is read on both sides of the call because a minute may end during it. If the stamp
  // found in the header is not that of the earlier reading, the later one must match.
  std::time_t t0 = std::time(nullptr);
  ASSERT_EQ(msgbase::PostMessage(42, 32, "MOVER", "JOHN DOE", "KARVELO (1.02) ERROR",
                                 "Line one\r\nLine two\n", kBase),
            0);
  std::time_t t1 = std::time(nullptr);
  std::string base = karvelo_test::ReadFile(base_.BasePath());
  std::string index = karvelo_test::ReadFile(base_.IndexPath());

  // One header and one body block of 128 bytes each.
  ASSERT_EQ(base.size(), before.base.size() + 256);
  std::string header = base.substr(before.base.size(), 128);
  Stamp stamp = StampOf(t0);
  if (header.substr(10, 13) != stamp.text) stamp = StampOf(t1);
  EXPECT_EQ(header, ExpectedHeader(121, 2, stamp.text, "JOHN DOE", "MOVER", "KARVELO (1.02) ERROR"));
  // The expected header went through the same converter as the posting, so this compares with
  // fixed bytes. 121 is 0.9453125 * 2^7, and the exponent byte, which comes last, is 0x80 + 7 =
  // 0x87.
  EXPECT_EQ(header.substr(1, 4), std::string("\x00\x00\x72\x87", 4));
  std::string body = "Line one\xE3Line two\xE3";
  body.resize(128, ' ');
  EXPECT_EQ(base.substr(before.base.size() + 128), body);
  // The messages already there are untouched.
  EXPECT_EQ(base.substr(128, before.base.size() - 128), before.base.substr(128));
  // The base header: 121, 1, 81; the rest as it was.
  EXPECT_EQ(base.substr(0, 12), Mbf(121) + Mbf(1) + Mbf(81));
  EXPECT_EQ(base.substr(12, 116), before.base.substr(12, 116));

  ASSERT_EQ(index.size(), before.index.size() + 64);
  EXPECT_EQ(index.substr(0, before.index.size()), before.index);
  // The record's offset is the old size of the base, which is where the new header begins.
  EXPECT_EQ(index.substr(before.index.size()),
            ExpectedIndex(static_cast<std::int32_t>(before.base.size()), 121, "JOHN DOE", "MOVER",
                          stamp.day));
}

TEST_F(PostTest, SuccessiveNumbersAndExtraBlocks) {
  FixtureBase before = BoardBase();
  base_.Write(before);
  ASSERT_EQ(msgbase::PostMessage(42, 32, "MOVER", "JOHN DOE", "s", "", kBase), 0);
  // Exactly 128 characters take two body blocks, the second all spaces, so the messages after this
  // one would start 384 bytes further on.
  ASSERT_EQ(msgbase::PostMessage(42, 32, "MOVER", "JANE", "s", std::string(128, 'x').c_str(), kBase), 0);
  std::string base = karvelo_test::ReadFile(base_.BasePath());
  std::vector<karvelo_test::ParsedMessage> messages = karvelo_test::ParseBase(base);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[2].number, 121);
  EXPECT_EQ(messages[2].body, std::string(128, ' '));  // an empty text: one block of spaces
  EXPECT_EQ(messages[3].number, 122);
  EXPECT_EQ(messages[3].body, std::string(128, 'x') + std::string(128, ' '));
  EXPECT_EQ(karvelo_test::BaseHighest(base), 122);
  EXPECT_EQ(karvelo_test::BaseLowest(base), 1);
  EXPECT_EQ(karvelo_test::BaseCount(base), 82);
  std::string index = karvelo_test::ReadFile(base_.IndexPath());
  ASSERT_EQ(index.size(), before.index.size() + 128);
  // The two new records take the last 128 bytes, so this reads the offset of the first. The number
  // of the second lies 4 bytes into the last record, 60 bytes before the end.
  EXPECT_EQ(msgbase::GetInt32(reinterpret_cast<const unsigned char*>(index.data()) + index.size() - 128),
            messages[2].offset);
  EXPECT_EQ(msgbase::GetInt32(reinterpret_cast<const unsigned char*>(index.data()) + index.size() - 60), 122);
}

TEST_F(PostTest, LongNamesAreCutToTheirFields) {
  base_.Write(BoardBase());
  std::string to = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  std::string from = "abcdefghijklmnopqrstuvwxyz5678";
  std::string subject = "0123456789012345678901234567890";
  ASSERT_EQ(msgbase::PostMessage(42, 32, from.c_str(), to.c_str(), subject.c_str(), "x", kBase), 0);
  std::string base = karvelo_test::ReadFile(base_.BasePath());
  // The one-character text takes a single body block, so the new header starts 256 bytes before
  // the end of the file.
  std::string header = base.substr(base.size() - 256, 128);
  // The 26th byte must be the null, not the letter Z of the longer name.
  EXPECT_EQ(header.substr(23, 26), to.substr(0, 25) + '\0');
  EXPECT_EQ(header.substr(49, 9), std::string(9, ' '));
  EXPECT_EQ(header.substr(58, 25), from.substr(0, 25));
  EXPECT_EQ(header.substr(83, 26), subject.substr(0, 25) + '\0');
  EXPECT_EQ(header.substr(109, 11), std::string(11, ' '));
  EXPECT_EQ(static_cast<unsigned char>(header[120]), 225);
  std::string index = karvelo_test::ReadFile(base_.IndexPath());
  std::string record = index.substr(index.size() - 64);
  EXPECT_EQ(record.substr(8, 25), to.substr(0, 25));
  EXPECT_EQ(record.substr(33, 25), from.substr(0, 25));
  EXPECT_EQ(record[58], 42);
}

TEST_F(PostTest, RefusalsWriteNothing) {
  FixtureBase good = BoardBase();
  struct {
    const char* name;
    bool write_base, write_index;
    std::string base;  // when written
    int message;       // logged
  } cases[] = {
      {"no base", false, true, "", 28},
      {"no index", true, false, good.base, 39},
      {"base shorter than its header", true, true, good.base.substr(0, 100), 28},
      {"empty base", true, true, "", 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row left, including the log, so that the single line counted below
    // belongs to this row.
    unlink(base_.BasePath().c_str());
    unlink(base_.IndexPath().c_str());
    unlink(base_.ErrorLogPath().c_str());
    if (c.write_base) karvelo_test::WriteFile(base_.BasePath(), c.base);
    if (c.write_index) karvelo_test::WriteFile(base_.IndexPath(), good.index);
    EXPECT_EQ(msgbase::PostMessage(42, 32, "MOVER", "JOHN", "s", "text", kBase), -1);
    // A file that was missing must still be missing: a refused posting may not create it.
    EXPECT_EQ(karvelo_test::FileExists(base_.BasePath()), c.write_base);
    EXPECT_EQ(karvelo_test::FileExists(base_.IndexPath()), c.write_index);
    if (c.write_base) {
      EXPECT_EQ(karvelo_test::ReadFile(base_.BasePath()), c.base);
    }
    if (c.write_index) {
      EXPECT_EQ(karvelo_test::ReadFile(base_.IndexPath()), good.index);
    }
    std::string log = karvelo_test::ReadFile(base_.ErrorLogPath());
    char index[msgbase::kIndexName];
    msgbase::IndexFileName(index);
    // Message 28 names the base as the caller passed it, and message 39 names the index file
    // derived from it.
    const char* argument = c.message == 28 ? kBase : index;
    EXPECT_NE(log.find(karvelo_test::Formatted(frame::Msg(c.message), argument)), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

// Run by the fault loop below as a child process: one posting, its answer as
// the exit status (0 posted, 3 abandoned).
TEST(PostDriver, PostOnce) {
  const char* dir = std::getenv(kDriverVariable);
  if (dir == nullptr) GTEST_SKIP() << "driver for PostTest.EveryFailedWriteRollsBack";
  karvelo_test::SetUpInProcessBase(dir);
  int result = msgbase::PostMessage(42, 32, "MOVER", "JOHN DOE", "reply", "Line one\nLine two\n", kBase);
  // _Exit need not flush open streams, so buffered output is written out first.
  std::fflush(nullptr);
  // Leaves at once, without the test framework's own ending. Status 3 stays distinct from the 1
  // that the framework returns for a failed test.
  std::_Exit(result == 0 ? 0 : 3);
}

TEST_F(PostTest, EveryFailedWriteRollsBack) {
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!karvelo_test::HaveStrace()) GTEST_SKIP() << "strace is not installed";
  FixtureBase before = BoardBase();
  std::vector<std::string> argv = {karvelo_test::SelfExe(), "--gtest_filter=PostDriver.PostOnce"};
  std::vector<std::string> env = {std::string(kDriverVariable) + "=" + dir_.path,
                                  "KARVELO_DRIVE_C=" + dir_.path};
  base_.Write(before);
  std::vector<std::string> files = {base_.BasePath(), base_.IndexPath()};
  // This first run has no fault and shows how many writes there are to fail.
  int writes = karvelo_test::CountWrites(argv, env, dir_.path, files);
  // The index record, the message (its header and body blocks in one write)
  // and the base header.
  ASSERT_EQ(writes, 3);
  // Proves that the child really posted; a skipped driver would leave the base at its old size.
  ASSERT_EQ(karvelo_test::ReadFile(base_.BasePath()).size(), before.base.size() + 256);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    // Every round starts from the same two files, since the counting run has added a message to
    // them.
    base_.Write(before);
    unlink(base_.ErrorLogPath().c_str());
    karvelo_test::RunResult r = karvelo_test::RunWithFailedWrite(argv, env, dir_.path, files, n);
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_EQ(karvelo_test::ReadFile(base_.BasePath()), before.base);
    EXPECT_EQ(karvelo_test::ReadFile(base_.IndexPath()), before.index);
    std::string log = karvelo_test::ReadFile(base_.ErrorLogPath());
    // The index record is written first, so a failure there is logged with the index name. The
    // second and third writes go to the base and are logged with its name.
    std::string line = n == 1 ? karvelo_test::Formatted(frame::Msg(39), "C:\\BBS\\MAIN.IDX")
                              : karvelo_test::Formatted(frame::Msg(28), kBase);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

}  // namespace
