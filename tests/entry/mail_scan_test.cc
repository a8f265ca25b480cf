// The message scan over fixture bases whose selected messages come from the
// ToField name, so request processing leaves them alone: selection, retiring
// in header and index, damaged bases, a message posted during the walk, the
// debug copies, and a fault loop that fails each write of a scan.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "entry/mail_scan.h"
#include "msgbase/scan.h"
#include "support/files.h"
#include "support/host.h"
#include "support/in_process.h"
#include "support/msgbase_fixture.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::FixtureBase;
using karvelo_test::FixtureMessage;

constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
constexpr char kDriverVariable[] = "KARVELO_SCAN_DRIVER";

// A message addressed to `to` from the ToField name itself.
FixtureMessage Own(const std::string& to, const std::string& body = "HB2.GIF 72 45") {
  FixtureMessage m;
  m.to = to;
  m.from = "MOVER";
  m.body = body;
  return m;
}

// The files after a scan that retired the given messages (header flag 226)
// and negated the given index records.
FixtureBase Retired(FixtureBase files, const std::vector<int>& messages, const std::vector<int>& records) {
  std::vector<karvelo_test::ParsedMessage> parsed = karvelo_test::ParseBase(files.base);
  for (int m : messages) files.base[static_cast<std::size_t>(parsed.at(m).offset) + 120] = static_cast<char>(226);
  for (int r : records) {
    unsigned char* field = reinterpret_cast<unsigned char*>(&files.index[static_cast<std::size_t>(r) * 64]);
    msgbase::PutInt32(field, -msgbase::GetInt32(field));
  }
  return files;
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = karvelo_test::SetUpInProcessBase(dir_.path);
    karvelo_test::SetEnv("LC_ALL", "C");  // the console's code page bytes as they are
    frame::ResetConsoleCharset();
  }

  int Scan() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = entry::ScanMessages();
    frame::ConsoleFlush();
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return result;
  }
  void ExpectFiles(const FixtureBase& want) {
    EXPECT_EQ(karvelo_test::ReadFile(base_.BasePath()), want.base);
    EXPECT_EQ(karvelo_test::ReadFile(base_.IndexPath()), want.index);
  }
  std::string Banner() const { return karvelo_test::Formatted(frame::Msg(29), kBase) + "\n"; }
  // A user base where JANE has level 10, below Security 50: her requests are
  // forwarded to forward_user, and she gets a notice, the last message.
  void ForwardRequestsOfJane(const char* forward_user) {
    frame::Config& c = frame::g_config;
    karvelo_test::SetText(c.UserBase, "C:\\BBS\\USERS.BBS");
    karvelo_test::SetText(c.Security, "50");
    karvelo_test::SetText(c.ForwardUser, forward_user);
    karvelo_test::SetText(c.UserNeedForward, "C:\\BBS\\NOTICE.TPL");
    karvelo_test::WriteFile(dir_.path + "/BBS/NOTICE.TPL", "notice\r\n");
    karvelo_test::WriteFile(dir_.path + "/BBS/USERS.BBS", karvelo_test::UserRecord("JANE", 10));
  }

  karvelo_test::TempDir dir_;
  karvelo_test::InProcessBase base_;
  std::string out_;
  std::string err_;
};

TEST_F(ScanTest, SelectsByPrefixAndRetires) {
  FixtureMessage retired = Own("MOVER");
  retired.active = 226;
  FixtureMessage odd_flag = Own("MOVER", "one\ntwo\n" + std::string(300, 'z'));
  odd_flag.active = 0;  // any flag but 226 is active
  FixtureBase before = karvelo_test::BuildBase(
      {Own("MOVER"), Own("MOVERBOT"), Own("mover"), Own("MOVE"), retired, odd_flag, Own("JOHN")}, 1);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  FixtureBase after = Retired(before, {0, 1, 5}, {0, 1, 5});
  ExpectFiles(after);
  EXPECT_EQ(out_, Banner());
  std::string usage = karvelo_test::ReadFile(base_.UsageLogPath());
  EXPECT_NE(usage.find(karvelo_test::Formatted(frame::Msg(30), kBase)), std::string::npos) << usage;
  EXPECT_FALSE(karvelo_test::FileExists(base_.ErrorLogPath()));

  // A second scan over the retired base finds nothing to do.
  EXPECT_EQ(Scan(), 0);
  ExpectFiles(after);
}

TEST_F(ScanTest, EmptyToFieldSelectsEveryActiveMessage) {
  frame::g_config.ToField[0] = '\0';
  FixtureMessage retired = Own("ANYONE");
  retired.active = 226;
  FixtureMessage own = Own("JOHN");
  own.from = "";  // an empty sender equals the empty ToField: ignored
  FixtureBase before = karvelo_test::BuildBase({own, retired, own}, 1);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  ExpectFiles(Retired(before, {0, 2}, {0, 2}));
}

TEST_F(ScanTest, AWalkOverManyReadAheadsStopsAtEverySelectedMessage) {
  // Messages of 1 to 20 blocks, the selected ones more than a read-ahead
  // apart: each refill goes on from the bytes not walked past yet, after a
  // selection as well as after a long run of others.
  std::vector<FixtureMessage> messages;
  std::vector<int> selected;
  for (int i = 0; i < 400; ++i) {
    bool own = i % 53 == 7 || i == 399;
    messages.push_back(Own(own ? "MOVER" : "SOMEONE ELSE", std::string(static_cast<std::size_t>(i * 97 % 2500), 'b')));
    if (own) selected.push_back(i);
  }
  FixtureBase before = karvelo_test::BuildBase(messages, 1);
  ASSERT_GT(before.base.size(), 6 * msgbase::kReadAhead);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  ExpectFiles(Retired(before, selected, selected));
}

TEST_F(ScanTest, BaseWithOnlyItsHeader) {
  FixtureBase before = karvelo_test::BuildBase({}, 1);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  ExpectFiles(before);
  EXPECT_EQ(out_, Banner());
}

TEST_F(ScanTest, MissingBase) {
  EXPECT_EQ(Scan(), -1);
  std::string log = karvelo_test::ReadFile(base_.ErrorLogPath());
  EXPECT_NE(log.find(karvelo_test::Formatted(frame::Msg(28), kBase)), std::string::npos) << log;
  // Standard error shows the error line and its cause; standard output nothing.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(out_, "");
  std::string cause = "karvelo: " + std::string(kBase) + " (";
  EXPECT_EQ(err_.substr(0, log.size() - 1 + cause.size()), log.substr(0, log.size() - 2) + "\n" + cause) << err_;
  EXPECT_NE(karvelo_test::MaskReasons(err_).find("): <reason>; check the path"), std::string::npos) << err_;
  EXPECT_FALSE(karvelo_test::FileExists(base_.UsageLogPath()));
}

TEST_F(ScanTest, AMissingIndexStopsTheScanAndTheNextScanFinishes) {
  FixtureBase before = karvelo_test::BuildBase({Own("MOVER"), Own("MOVER")}, 1);
  karvelo_test::WriteFile(base_.BasePath(), before.base);
  EXPECT_EQ(Scan(), -1);
  // The first message is retired in its header; its index record waits.
  EXPECT_EQ(karvelo_test::ReadFile(base_.BasePath()), Retired(before, {0}, {}).base);
  EXPECT_FALSE(karvelo_test::FileExists(base_.IndexPath()));
  std::string log = karvelo_test::ReadFile(base_.ErrorLogPath());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(karvelo_test::Formatted(frame::Msg(39), "C:\\BBS\\MAIN.IDX")), std::string::npos);
  karvelo_test::WriteFile(base_.IndexPath(), before.index);
  EXPECT_EQ(Scan(), 0);
  ExpectFiles(Retired(before, {0, 1}, {0, 1}));
  EXPECT_FALSE(karvelo_test::FileExists(dir_.path + "/TEMP1.$$$.SCN"));
}

TEST_F(ScanTest, DamagedBases) {
  FixtureMessage no_count = Own("MOVER");
  no_count.blocks = 0;
  FixtureMessage no_body = Own("MOVER");
  no_body.blocks = 1;
  FixtureMessage oversized = Own("MOVER", std::string(300, 'b'));
  oversized.blocks = 200;
  FixtureMessage low = Own("MOVER");
  low.number = 5;
  FixtureMessage high = Own("MOVER");
  high.number = 11;
  FixtureBase three = karvelo_test::BuildBase({Own("MOVER"), Own("MOVER"), Own("MOVER")}, 1);
  struct {
    const char* name;
    std::vector<FixtureMessage> messages;
    std::int32_t lowest;
    std::string tail;          // bytes after the last message
    std::size_t index_length;  // the index cut to this length (npos: whole)
    std::vector<std::pair<int, std::int32_t>> offsets;  // index offsets stored beforehand
    std::vector<int> retired, negated;
  } cases[] = {
      {"block count 0 reads as 1", {no_count, Own("JOHN"), Own("MOVER")}, 1, "", std::string::npos, {}, {0, 2}, {0, 2}},
      {"block count 1", {no_body, Own("JOHN"), Own("MOVER")}, 1, "", std::string::npos, {}, {0, 2}, {0, 2}},
      {"block count 200", {oversized, Own("MOVER")}, 1, "", std::string::npos, {}, {0, 1}, {0, 1}},
      {"short trailing piece", {Own("MOVER")}, 1, three.base.substr(128, 100), std::string::npos, {}, {0}, {0}},
      {"number below the lowest", {low, high}, 10, "", std::string::npos, {}, {0, 1}, {1}},
      {"index shorter than the base", {Own("MOVER"), Own("MOVER"), Own("MOVER")}, 1, "", 66, {}, {0, 1, 2}, {0}},
      {"offsets already negative or zero", {Own("MOVER"), Own("MOVER")}, 1, "", std::string::npos,
       {{0, -128}, {1, 0}}, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureBase before = karvelo_test::BuildBase(c.messages, c.lowest);
    for (const auto& [record, offset] : c.offsets) {
      msgbase::PutInt32(reinterpret_cast<unsigned char*>(&before.index[static_cast<std::size_t>(record) * 64]), offset);
    }
    FixtureBase want = Retired(before, c.retired, c.negated);
    before.base += c.tail;
    want.base += c.tail;
    if (c.index_length != std::string::npos) {
      before.index.resize(c.index_length);
      want.index.resize(c.index_length);
    }
    base_.Write(before);
    EXPECT_EQ(Scan(), 0);
    ExpectFiles(want);
  }
}

// A message forwarded during the walk to ForwardUser, who is the ToField name,
// lies beyond what was read when the walk began; the walk reaches and retires it.
TEST_F(ScanTest, MessagePostedDuringTheWalkIsReached) {
  ForwardRequestsOfJane("MOVER");
  FixtureMessage request = Own("MOVER", "HB2.GIF 72 45\n");
  request.from = "JANE";
  FixtureBase before = karvelo_test::BuildBase({request, Own("JOHN")}, 1);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  std::string base = karvelo_test::ReadFile(base_.BasePath());
  std::vector<karvelo_test::ParsedMessage> messages = karvelo_test::ParseBase(base);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[2].to, "MOVER");
  EXPECT_EQ(messages[2].from, "MOVER");
  EXPECT_EQ(messages[3].to, "JANE");
  EXPECT_EQ(static_cast<unsigned char>(messages[0].header[120]), 226);
  EXPECT_EQ(static_cast<unsigned char>(messages[1].header[120]), 225);
  EXPECT_EQ(static_cast<unsigned char>(messages[2].header[120]), 226);
  std::string index = karvelo_test::ReadFile(base_.IndexPath());
  ASSERT_EQ(index.size(), 4u * 64);
  EXPECT_EQ(msgbase::GetInt32(reinterpret_cast<const unsigned char*>(index.data()) + 128), -messages[2].offset);
}

// A body that fills its last block has no space fill to end it: the forward
// must stop at the body's end and carry nothing of a longer body read before.
TEST_F(ScanTest, ForwardCarriesNothingOfAnEarlierBody) {
  ForwardRequestsOfJane("VALIDATOR");
  FixtureMessage request = Own("MOVER", std::string(128, 'r'));
  request.from = "JANE";
  request.blocks = 2;  // the text fills the one body block exactly
  base_.Write(karvelo_test::BuildBase({Own("MOVER", std::string(1000, 'Z')), request}, 1));
  EXPECT_EQ(Scan(), 0);
  std::vector<karvelo_test::ParsedMessage> messages =
      karvelo_test::ParseBase(karvelo_test::ReadFile(base_.BasePath()));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[2].to, "VALIDATOR");
  EXPECT_EQ(messages[2].text, std::string(frame::Msg(35)) + std::string(128, 'r'));
}

TEST_F(ScanTest, DebugCopiesShowTheStoredBodies) {
  frame::g_config.DebugFlag[0] = 1;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.path.c_str()), 0);
  FixtureMessage oversized = Own("MOVER", std::string(13000, 'b'));
  FixtureBase before =
      karvelo_test::BuildBase({Own("MOVER", "Line one\nLine two"), Own("JOHN", "not me"), oversized}, 1);
  base_.Write(before);
  EXPECT_EQ(Scan(), 0);
  std::string copies = karvelo_test::ReadFile(dir_.path + "/debug.msg");
  ASSERT_EQ(chdir(cwd), 0);
  std::string separator = "\n" + std::string(35, '=') + "\n";
  std::size_t first = copies.find(separator);
  std::size_t second = copies.find(separator, first + 1);
  ASSERT_NE(second, std::string::npos) << copies;
  EXPECT_EQ(copies.find(separator, second + 1), std::string::npos);
  EXPECT_NE(copies.substr(first, second - first).find("Line one\nLine two"), std::string::npos);
  EXPECT_EQ(copies.find("not me"), std::string::npos);
  // Only the first 12,512 bytes of a longer body are processed.
  EXPECT_EQ(copies.substr(copies.size() - 12513), "\n" + std::string(12512, 'b'));
}

// Run by the fault loop below as a child process: one scan, its answer as the
// exit status (0 complete, 3 failed).
TEST(ScanDriver, ScanOnce) {
  const char* dir = std::getenv(kDriverVariable);
  if (dir == nullptr) GTEST_SKIP() << "driver for ScanTest.FailedWrites";
  karvelo_test::SetUpInProcessBase(dir);
  int result = entry::ScanMessages();
  std::fflush(nullptr);
  std::_Exit(result == 0 ? 0 : 3);
}

// A failed write of a header or of an index record ends the walk with -1:
// the messages before are retired in both, that message at most in its
// header. The next scan finishes that retirement and the rest, from the
// scan journal.
TEST_F(ScanTest, FailedWrites) {
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!karvelo_test::HaveStrace()) GTEST_SKIP() << "strace is not installed";
  FixtureBase before = karvelo_test::BuildBase({Own("MOVER"), Own("JOHN"), Own("MOVER"), Own("MOVER")}, 1);
  const std::vector<int> selected = {0, 2, 3};
  std::vector<std::string> argv = {karvelo_test::SelfExe(), "--gtest_filter=ScanDriver.ScanOnce"};
  std::vector<std::string> env = {std::string(kDriverVariable) + "=" + dir_.path,
                                  "KARVELO_DRIVE_C=" + dir_.path};
  base_.Write(before);
  std::vector<std::string> files = {base_.BasePath(), base_.IndexPath()};
  int writes = karvelo_test::CountWrites(argv, env, dir_.path, files);
  // A header and an index record for each selected message.
  ASSERT_EQ(writes, 6);
  const FixtureBase all = Retired(before, selected, selected);
  std::set<int> header_failures, index_failures;
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    base_.Write(before);
    unlink(base_.ErrorLogPath().c_str());
    karvelo_test::RunResult r = karvelo_test::RunWithFailedWrite(argv, env, dir_.path, files, n);
    std::string base = karvelo_test::ReadFile(base_.BasePath());
    std::string index = karvelo_test::ReadFile(base_.IndexPath());
    std::string log = karvelo_test::ReadFile(base_.ErrorLogPath());
    ASSERT_EQ(r.status, 3) << r.out << r.err;
    // The first j selected messages are retired in their headers, nothing after them.
    int j = 0;
    while (j <= 3 && base != Retired(before, std::vector<int>(selected.begin(), selected.begin() + j), {}).base) ++j;
    ASSERT_LE(j, 3) << "the base is not a retired prefix";
    std::vector<int> headers(selected.begin(), selected.begin() + j);
    if (index == Retired(before, headers, headers).index) {
      // The header of message j failed.
      EXPECT_NE(log.find(karvelo_test::Formatted(frame::Msg(28), kBase)), std::string::npos) << log;
      header_failures.insert(j);
    } else {
      ASSERT_GT(j, 0);
      std::vector<int> indexed(selected.begin(), selected.begin() + j - 1);
      ASSERT_EQ(index, Retired(before, headers, indexed).index) << "the index is not a retired prefix";
      EXPECT_NE(log.find(karvelo_test::Formatted(frame::Msg(39), "C:\\BBS\\MAIN.IDX")), std::string::npos) << log;
      index_failures.insert(selected[static_cast<std::size_t>(j - 1)]);
    }
    // A write number that the next scan never reaches: it runs without a fault.
    karvelo_test::RunResult next = karvelo_test::RunWithFailedWrite(argv, env, dir_.path, files, 1000);
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    ExpectFiles(all);
  }
  EXPECT_EQ(header_failures, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(index_failures, (std::set<int>{0, 2, 3}));
}

// A read of the messages that fails ends the walk with -1 and writes nothing.
TEST_F(ScanTest, FailedReadEndsTheWalk) {
  if (auto why = karvelo_test::NotUnderEmulator("strace, to trace its system calls"); !why.empty()) GTEST_SKIP() << why;
  if (!karvelo_test::HaveStrace()) GTEST_SKIP() << "strace is not installed";
  FixtureBase before = karvelo_test::BuildBase({Own("JOHN"), Own("MOVER")}, 1);
  base_.Write(before);
  std::vector<std::string> argv = {karvelo_test::SelfExe(), "--gtest_filter=ScanDriver.ScanOnce"};
  std::vector<std::string> env = {std::string(kDriverVariable) + "=" + dir_.path,
                                  "KARVELO_DRIVE_C=" + dir_.path};
  // Read 1 takes the lowest message number, read 2 the base header that tells
  // a base, read 3 the first piece of messages.
  karvelo_test::RunResult r =
      karvelo_test::RunWithFailedCall(argv, env, dir_.path, {base_.BasePath()}, "read", 3);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  ExpectFiles(before);
  EXPECT_NE(r.out.find(karvelo_test::Formatted(frame::Msg(29), kBase)), std::string::npos) << r.out;
}

}  // namespace
