// Contention: batch moves started at once over the same areas and the same
// temporary files; a mail scan that posts replies while another process posts
// into the same base through the same locks; a posting that waits out a lock
// held beyond its retries. Afterwards every entry is in exactly one list and
// the base holds every message once, numbered on, counted and indexed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "msgbase/post.h"
#include "support/board.h"
#include "support/files.h"
#include "support/host.h"
#include "support/msgbase_fixture.h"
#include "support/output.h"
#include "support/run.h"

namespace {

using karvelo_test::Board;
using karvelo_test::Entry;
using karvelo_test::FixtureMessage;
using karvelo_test::ParsedMessage;
using karvelo_test::RunResult;

constexpr char kBase[] = "C:\\BBS\\MAIN.MSG";
constexpr char kIndex[] = "C:\\BBS\\MAIN.IDX";
// Set to "<drive C directory>:<count>" when this executable runs as the other poster.
constexpr char kPosterVariable[] = "KARVELO_CONTENTION_POSTER";

struct AreaSpec {
  const char* list;
  const char* dir;
};

const AreaSpec kAreas[] = {
    {"C:\\BBS\\LISTS\\UPLOADS.LST", "C:\\FILES\\UPLOADS\\"},
    {"C:\\BBS\\LISTS\\GFX.LST", "C:\\FILES\\GFX\\"},
    {"D:\\LISTS\\GAMES.LST", "D:\\GAMES\\"},
};

std::string Contents(const std::string& name) { return "contents of " + name + "\r\n"; }

// A sorted list: moves into it keep it sorted, in whatever order they come.
std::string ListText(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string text = "== Files ==\r\n";
  for (const std::string& n : names) text += Entry(n, {"About " + n, "second line"});
  return text;
}

struct AreaBoard : Board {
  explicit AreaBoard(const std::vector<std::vector<std::string>>& files) : lists(files) {
    for (std::size_t a = 0; a < files.size(); ++a) {
      AddArea(kAreas[a].list, kAreas[a].dir, "Area");
      Write(kAreas[a].list, ListText(files[a]));
      for (const std::string& f : files[a]) Write(std::string(kAreas[a].dir) + f, Contents(f));
    }
  }
  void Moved(const std::string& name, int from, int to) {
    auto& source = lists[from - 1];
    source.erase(std::find(source.begin(), source.end(), name));
    lists[to - 1].push_back(name);
  }
  std::vector<std::vector<std::string>> lists;  // the model
};

// Runs every argument list at the same moment, each in its own process.
std::vector<RunResult> RunAtOnce(const Board& board, const std::vector<std::vector<std::string>>& runs) {
  board.WriteConfig();
  std::vector<RunResult> results(runs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = board.RunArgs(runs[i]); });
  }
  for (std::thread& t : threads) t.join();
  return results;
}

TEST(Contention, EightMovesAtOnceOverTheSameAreas) {
  AreaBoard board({{"A1.ZIP", "A2.ZIP", "A3.ZIP", "A4.ZIP", "A5.ZIP", "A6.ZIP", "KEEP.ZIP"},
                   {"G1.GIF", "G2.GIF", "STAY.GIF"},
                   {"D1.ZIP", "REST.ZIP"}});
  struct Move {
    const char* file;
    int from, to;
  } moves[] = {
      {"A1.ZIP", 1, 2}, {"A2.ZIP", 1, 2}, {"A3.ZIP", 1, 3}, {"A4.ZIP", 1, 3},
      {"A5.ZIP", 1, 2}, {"G1.GIF", 2, 1}, {"G2.GIF", 2, 3}, {"D1.ZIP", 3, 1},
  };
  std::vector<std::vector<std::string>> runs;
  for (const Move& m : moves) {
    runs.push_back({"C:\\KARVELO.CFG", m.file, std::to_string(m.from), std::to_string(m.to)});
  }
  std::vector<RunResult> results = RunAtOnce(board, runs);
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << moves[i].file << results[i].out;
    board.Moved(moves[i].file, moves[i].from, moves[i].to);
  }
  // Every entry in exactly one list, and every file beside its entry.
  for (int a = 1; a <= 3; ++a) {
    EXPECT_EQ(board.Read(kAreas[a - 1].list), ListText(board.lists[a - 1])) << "area " << a;
    std::vector<std::string> on_disk = karvelo_test::ListDir(board.Host(kAreas[a - 1].dir));
    std::vector<std::string> listed = board.lists[a - 1];
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(on_disk, listed) << "area " << a;
    for (const std::string& f : listed) EXPECT_EQ(board.Read(std::string(kAreas[a - 1].dir) + f), Contents(f));
  }
  EXPECT_EQ(karvelo_test::LogEvents(board.Host("C:\\KARVELO\\USAGE.LOG")).size(), 8u);
  EXPECT_TRUE(karvelo_test::LogEvents(board.Host("C:\\KARVELO\\ERROR.LOG")).empty());
  EXPECT_EQ(karvelo_test::ListDir(board.Host("C:\\KARVELO")),
            (std::vector<std::string>{"TEMP1.$$$.LCK", "USAGE.LOG"}));
}

// ---------------------------------------------------------------- the base

std::int32_t Int32At(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return static_cast<std::int32_t>(v);
}

// Checks that the base is a whole chain of messages numbered on from the
// lowest number, that the base header counts them, and that index record k
// describes message lowest + k.
void ExpectWholeBase(const std::string& base, const std::string& index, std::int32_t count_before,
                     std::size_t messages_before) {
  std::vector<ParsedMessage> messages = karvelo_test::ParseBase(base);
  ASSERT_FALSE(messages.empty());
  const ParsedMessage& last = messages.back();
  EXPECT_EQ(static_cast<std::size_t>(last.offset) + 128 + last.body.size(), base.size());
  std::int32_t lowest = karvelo_test::BaseLowest(base);
  for (std::size_t k = 0; k < messages.size(); ++k) {
    SCOPED_TRACE("message " + std::to_string(k));
    EXPECT_EQ(messages[k].number, lowest + static_cast<std::int32_t>(k));
    ASSERT_LE(64 * (k + 1), index.size());
    EXPECT_EQ(std::abs(Int32At(index, 64 * k)), messages[k].offset);
    EXPECT_EQ(Int32At(index, 64 * k + 4), messages[k].number);
    EXPECT_EQ(index.compare(64 * k + 8, 25, messages[k].header, 23, 25), 0);
  }
  EXPECT_EQ(index.size(), 64 * messages.size());
  EXPECT_EQ(karvelo_test::BaseHighest(base), last.number);
  EXPECT_EQ(karvelo_test::BaseCount(base),
            count_before + static_cast<std::int32_t>(messages.size() - messages_before));
}

struct MailBoard : AreaBoard {
  explicit MailBoard(int requests) : AreaBoard({{"ONE.ZIP"}, {}}) {
    Write("C:\\KARVELO\\NOFILE.TPL", "No file %FILE_TO_MOVE% in area %AREA_ORI%.\r\n");
    Write("C:\\BBS\\USERS.DAT", karvelo_test::UserRecord("JOHN DOE", 60));
    std::vector<FixtureMessage> messages;
    for (int i = 0; i < requests; ++i) {
      FixtureMessage m;
      m.from = "JOHN DOE";
      m.body = "NOSUCH" + std::to_string(i) + ".ZIP 1 2";
      messages.push_back(m);
    }
    auto files = karvelo_test::BuildBase(messages);
    Write(kBase, files.base);
    Write(kIndex, files.index);
  }
};

// Run as a child by the test below: posts count messages from another node,
// one every few milliseconds, as a board would. Exit status: failed postings.
TEST(ContentionDriver, PostsFromAnotherNode) {
  const char* setting = std::getenv(kPosterVariable);
  if (setting == nullptr) GTEST_SKIP() << "the other poster of Contention.AScanPostsWhileAnotherNodePosts";
  std::string text = setting;
  std::size_t colon = text.rfind(':');
  karvelo_test::SetUpInProcessBase(text.substr(0, colon));
  int count = std::atoi(text.c_str() + colon + 1);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    std::string subject = "node post " + std::to_string(i);
    failed += msgbase::PostMessage(42, 32, "NODE2", "SYSOP", subject.c_str(), "From the other node\n", kBase) != 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fflush(nullptr);
  std::_Exit(failed);
}

TEST(Contention, AScanPostsWhileAnotherNodePosts) {
  constexpr int kRequests = 25;
  constexpr int kNodePosts = 40;
  MailBoard board(kRequests);
  board.WriteConfig();
  const std::string before = board.Read(kBase);
  std::vector<std::string> poster = {karvelo_test::SelfExe(),
                                     "--gtest_filter=ContentionDriver.PostsFromAnotherNode"};
  std::vector<std::string> env = {std::string(kPosterVariable) + "=" + board.drive_c + ":" +
                                  std::to_string(kNodePosts)};
  RunResult node, scan;
  std::thread other([&] { node = karvelo_test::RunProgram(poster, env, board.work); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  scan = board.Run({});
  other.join();
  EXPECT_EQ(scan.status, 0) << scan.out;
  EXPECT_EQ(node.status, 0) << node.out << node.err;

  std::string base = board.Read(kBase), index = board.Read(kIndex);
  ExpectWholeBase(base, index, karvelo_test::BaseCount(before), kRequests);
  std::map<std::string, int> node_posts, replies;
  int retired = 0, turns = 0;
  std::string last_from;
  for (const ParsedMessage& m : karvelo_test::ParseBase(base)) {
    if (m.from == "NODE2") ++node_posts[m.subject];
    if (m.from == "MOVER") ++replies[m.to + " " + m.text];
    if ((m.from == "NODE2" || m.from == "MOVER") && m.from != last_from && !last_from.empty()) ++turns;
    if (m.from == "NODE2" || m.from == "MOVER") last_from = m.from;
    if (m.to == "MOVER") retired += static_cast<unsigned char>(m.header[120]) == 226;
  }
  EXPECT_EQ(node_posts.size(), static_cast<std::size_t>(kNodePosts));
  EXPECT_EQ(replies.size(), static_cast<std::size_t>(kRequests));
  for (const auto& [subject, n] : node_posts) EXPECT_EQ(n, 1) << subject;
  for (const auto& [reply, n] : replies) EXPECT_EQ(n, 1) << reply;
  EXPECT_EQ(retired, kRequests);
  // How often the two posters took turns: more than once when the runs overlapped.
  std::printf("[contention] the scan and the other node took turns %d times\n", turns);
  for (std::size_t k = 0; k < static_cast<std::size_t>(kRequests); ++k) {
    EXPECT_LT(Int32At(index, 64 * k), 0) << "index record " << k << " not retired";
  }
}

TEST(Contention, APostingGoesOnAfterTheRetriesOfABusyLock) {
  MailBoard board(1);
  const std::string before = board.Read(kBase);
  // Another process holds the whole base locked until the scan has ended, or
  // for at most kHoldLimit: a scan that waited for the holder would end only
  // after the release. The limit leaves room for a slow start (a program
  // under an emulator on a busy machine).
  constexpr double kHoldLimit = 40;
  int fd = open(board.Host(kBase).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock region = {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &region), 0);
  auto start = std::chrono::steady_clock::now();
  RunResult scan;
  std::atomic<bool> done{false};
  double seconds = 0;
  std::thread run([&] {
    scan = board.Run({});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
  });
  while (!done && karvelo_test::SecondsSince(start) < kHoldLimit)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bool ended_while_held = done;
  close(fd);
  run.join();
  EXPECT_EQ(scan.status, 0) << scan.out;
  // Ten further tries one second apart, then the posting goes on unlocked,
  // while the holder still holds the base.
  EXPECT_GE(seconds, 9.5);
  EXPECT_TRUE(ended_while_held) << "the scan waited for the holder: " << seconds << " s";
  std::string base = board.Read(kBase);
  ExpectWholeBase(base, board.Read(kIndex), karvelo_test::BaseCount(before), 1);
  auto messages = karvelo_test::ParseBase(base);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "No file NOSUCH0.ZIP in area 01.\n");
}

}  // namespace
