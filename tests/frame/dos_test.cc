// Tests of the layer over the host that hold on every host: text and binary
// handles, line reads, sharing modes within one process, access tests, rename
// and replace, and the local time conversion. dos_posix_test.cc and
// dos_windows_test.cc test what is the host's own (paths, locks between
// processes).
#include "frame/dos.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/hint.h"
#include "support/files.h"
#include "support/host.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::MakeDirs;
using karvelo_test::ReadFile;
using karvelo_test::ScopedEnv;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;
using namespace std::string_literals;

// Reads a whole handle through DosRead in small pieces.
std::string ReadAll(frame::DosFile& file) {
  std::string data;
  // Seven bytes hold less than most texts read here, so a text comes back over many DosRead calls
  // and whatever the layer carries from one call to the next is exercised too.
  char piece[7];
  long n;
  while ((n = frame::DosRead(file, piece, sizeof piece)) > 0) data.append(piece, static_cast<std::size_t>(n));
  // The loop stops on 0 and on a negative count alike; this check tells the end of the data from a
  // failed read.
  EXPECT_EQ(n, 0);
  return data;
}

std::string ReadText(const std::string& host_path) {
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen(host_path.c_str(), frame::kRead, frame::kText, frame::kShareDenyNone, &file), 0);
  return ReadAll(file);
}

// ---------------------------------------------------------------- text and binary data

TEST(DosTextTest, WritesLineFeedsAsPairsAndReadsThemBack) {
  TempDir dir;
  std::string path = dir.path + "/t.txt";
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kText | frame::kCreate | frame::kTruncate,
                           frame::kShareDenyWrite, &file), 0);
  // The count returned is that of the caller's bytes, not of the bytes in the file: 10 go in, and
  // the three line feeds among them make 13 on disk.
  EXPECT_EQ(frame::DosWrite(file, "one\ntwo\r\n\n", 10), 10);
  std::string many(3 * frame::kTextBuffer, '\n');  // more than one conversion chunk
  EXPECT_EQ(frame::DosWrite(file, many.data(), many.size()), static_cast<long>(many.size()));
  EXPECT_EQ(frame::DosClose(file), 0);

  std::string pairs;
  for (std::size_t i = 0; i < many.size(); ++i) pairs += "\r\n";
  // A return goes in before each line feed whatever precedes it, so "two\r\n" is stored as
  // "two\r\r\n". Reading drops one return of the pair, which gives the caller's own "two\r\n"
  // back.
  EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\r\n\r\n" + pairs);
  EXPECT_EQ(ReadText(path), "one\ntwo\r\n\n" + many);
}

TEST(DosTextTest, ReadingJoinsPairsKeepsLoneReturnsAndStopsAtCtrlZ) {
  TempDir dir;
  // A return is dropped only when a line feed follows it directly: before another letter, before a
  // Ctrl-Z or at the end of the file it stays. In the two long cases kTextBuffer - 1 letters make
  // the return the last byte of a full buffer, so the layer must look into the next refill before
  // it can decide, and must still deliver the return when that refill is empty.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\r\nb\rc\n\r", "a\nb\rc\n\r"},
      {"a\r\n\x1A" "hidden\r\n", "a\n"},
      {"a\r\x1A\n", "a\r"},
      // a pair split over two refills of the read-ahead
      {std::string(frame::kTextBuffer - 1, 'x') + "\r\nend", std::string(frame::kTextBuffer - 1, 'x') + "\nend"},
      {std::string(frame::kTextBuffer - 1, 'x') + "\r", std::string(frame::kTextBuffer - 1, 'x') + "\r"},
  };
  for (const Case& k : cases) {
    WriteFile(dir.path + "/t.txt", k.bytes);
    // Only the first 20 bytes go into the failure message, as two of the cases are longer than a
    // whole buffer.
    EXPECT_EQ(ReadText(dir.path + "/t.txt"), k.text) << k.bytes.substr(0, 20);
  }
}

TEST(DosTextTest, CtrlZEndsLineReadsUntilASeek) {
  TempDir dir;
  std::string path = dir.path + "/t.txt";
  WriteFile(path, "first\r\nsec\x1Aond\r\n");
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, frame::kText, 0, &file), 0);
  char line[64];
  EXPECT_EQ(frame::DosReadLine(file, line, sizeof line), 6);
  EXPECT_STREQ(line, "first\n");
  EXPECT_EQ(frame::DosReadLine(file, line, sizeof line), 3);
  EXPECT_STREQ(line, "sec");
  // The end is remembered: another read gives 0 again and does not go on to "ond" behind the
  // Ctrl-Z.
  EXPECT_EQ(frame::DosReadLine(file, line, sizeof line), 0);
  // The position counts bytes of the file, not bytes delivered: 7 for "first\r\n" and 3 for "sec"
  // make 10, while the caller has received only 6 + 3 = 9.
  EXPECT_EQ(frame::DosTell(file), 10);  // the position of the Ctrl-Z in the file
  // Seeking clears the remembered end, so the first line can be read again.
  EXPECT_EQ(frame::DosSeek(file, 0, SEEK_SET), 0);
  EXPECT_EQ(frame::DosReadLine(file, line, sizeof line), 6);
}

TEST(DosLineTest, LongLinesComeInPiecesOfAtMostNMinusOneBytes) {
  TempDir dir;
  std::string path = dir.path + "/l.lst";
  // The s suffix keeps the whole literal; taken as a plain C string it would end at the zero byte
  // before the x.
  WriteFile(path, "short\nthis is long\n\0x\ntail"s);
  // The data has neither returns nor a Ctrl-Z, so both modes must give the same pieces.
  for (int flags : {int{frame::kBinary}, int{frame::kText}}) {
    frame::DosFile file;
    ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kRead, flags, 0, &file), 0);
    std::string pieces;
    // Six bytes leave room for five and the terminator. "short\n" therefore comes as "short" and a
    // lone "\n", and "this is long\n" as pieces of 5, 5 and 3 bytes. A caller knows that a line is
    // complete only by the line feed at the end of its piece.
    char line[6];
    int n;
    while ((n = frame::DosReadLine(file, line, sizeof line)) > 0) {
      EXPECT_EQ(line[n], '\0');
      // The piece is built from the returned count, since a line may hold a zero byte of its own,
      // as "\0x\n" does.
      pieces += std::string(line, static_cast<std::size_t>(n)) + "|";
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pieces, "short|\n|this |is lo|ng\n|\0x\n|tail|"s) << flags;
  }
}

TEST(DosLineTest, BinaryLineReadLosesNoBytesForReadsSeeksAndWrites) {
  TempDir dir;
  std::string path = dir.path + "/b.lst";
  // The file goes on for three buffer lengths after the letters, so a line read that fetches ahead
  // has far more in hand than the line it returns.
  std::string rest(3 * frame::kTextBuffer, 'r');
  WriteFile(path, "line1\r\nABCDEF" + rest);
  frame::DosFile file;
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kReadWrite, frame::kBinary, 0, &file), 0);
  char line[64];
  ASSERT_EQ(frame::DosReadLine(file, line, sizeof line), 7);
  EXPECT_STREQ(line, "line1\r\n");
  // The position is the logical one, just behind the line returned, however far the host's file
  // pointer has moved by reading ahead.
  EXPECT_EQ(frame::DosTell(file), 7);
  char data[3];
  ASSERT_EQ(frame::DosRead(file, data, 3), 3);
  EXPECT_EQ(std::string(data, 3), "ABC");
  // A relative seek counts from the logical position as well: 7 after the line, 10 after "ABC", 11
  // after skipping the D.
  EXPECT_EQ(frame::DosSeek(file, 1, SEEK_CUR), 11);
  // With room for three bytes the read returns two, E and F, and leaves the position at 13, where
  // the write below must land.
  ASSERT_EQ(frame::DosReadLine(file, line, 3), 2);
  EXPECT_STREQ(line, "EF");
  EXPECT_EQ(frame::DosWrite(file, "WW", 2), 2);  // lands at the logical position
  EXPECT_EQ(frame::DosTell(file), 15);
  // One byte more than remains is asked for, so the exact count returned also proves that the file
  // ends there.
  std::string tail(rest.size() - 2 + 1, '\0');
  EXPECT_EQ(frame::DosRead(file, tail.data(), tail.size()), static_cast<long>(rest.size() - 2));
  EXPECT_EQ(frame::DosClose(file), 0);
  // "WW" replaced the first two bytes of rest and inserted nothing, so the length of the file is
  // unchanged.
  EXPECT_EQ(ReadFile(path), "line1\r\nABCDEFWW" + rest.substr(2));
}

TEST(DosFileTest, OpensOnlyRegularFilesAndHonoursCreateFlags) {
  TempDir dir;
  std::string path = dir.path + "/f.dat";
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kRead, 0, 0, &file), -1);  // missing
  EXPECT_EQ(frame::DosOpen(dir.path.c_str(), frame::kRead, 0, 0, &file), -1);  // a directory
  EXPECT_FALSE(file.IsOpen());
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kCreate | frame::kCreateExclusive, 0, &file), 0);
  EXPECT_EQ(frame::DosWrite(file, "12345", 5), 5);
  EXPECT_EQ(frame::DosClose(file), 0);
  EXPECT_EQ(frame::DosClose(file), -1);  // already closed
  // Exclusive creation refuses a name that exists, even one this test made itself.
  EXPECT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kCreate | frame::kCreateExclusive, 0, &file), -1);

  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kAppend, 0, 0, &file), 0);
  EXPECT_EQ(frame::DosLength(file), 5);
  EXPECT_EQ(frame::DosSeek(file, 0, SEEK_SET), 0);
  EXPECT_EQ(frame::DosWrite(file, "6", 1), 1);  // at the end all the same
  EXPECT_EQ(frame::DosClose(file), 0);
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kReadWrite, 0, 0, &file), 0);
  EXPECT_EQ(frame::DosTruncate(file, 2), 0);
  EXPECT_EQ(frame::DosSync(file), 0);
  EXPECT_EQ(frame::DosLength(file), 2);
  // This also proves the append above: had the "6" gone to offset 0 after the seek, the first two
  // bytes would be "62". Neither truncating nor asking for the length moved the read position from
  // the start.
  EXPECT_EQ(ReadAll(file), "12");
  frame::DosFile moved = std::move(file);  // the handle travels; the old one is empty
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(frame::DosSeek(moved, -1, SEEK_END), 1);
  // The target still holds an open file here; opening into it replaces that one. Truncation works
  // without kCreate because the file exists.
  ASSERT_EQ(frame::DosOpen(path.c_str(), frame::kWrite, frame::kTruncate, 0, &moved), 0);
  EXPECT_EQ(frame::DosLength(moved), 0);
}

// ---------------------------------------------------------------- sharing modes and locks

TEST(DosShareTest, ExclusiveOpenKeepsOthersOutAndIsNotCutByThem) {
  TempDir dir;
  std::string path = dir.path + "/s.lst";
  WriteFile(path, "held data");
  auto open = [&](int mode, int flags, int share, frame::DosFile* f) {
    return frame::DosOpen(path.c_str(), mode, flags, share, f);
  };
  karvelo_test::ScopedHeldRetry at_once(0, 0);  // the wait for a holder is tested on its own
  frame::DosFile holder, other;
  ASSERT_EQ(open(frame::kRead, 0, frame::kShareExclusive, &holder), 0);
  EXPECT_EQ(open(frame::kRead, 0, frame::kShareExclusive, &other), -1);
  EXPECT_EQ(open(frame::kRead, 0, frame::kShareDenyWrite, &other), -1);
  // The share must be granted before the file is truncated. An open that emptied the file first
  // and was refused afterwards would destroy the holder's data.
  EXPECT_EQ(open(frame::kWrite, frame::kTruncate, frame::kShareExclusive, &other), -1);
  EXPECT_EQ(frame::DosClose(holder), 0);
  EXPECT_EQ(ReadFile(path), "held data");  // the refused open did not empty it

  frame::DosFile reader1, reader2;
  ASSERT_EQ(open(frame::kRead, 0, frame::kShareDenyWrite, &reader1), 0);
  EXPECT_EQ(open(frame::kRead, 0, frame::kShareDenyWrite, &reader2), 0);
  // Two readers that deny writing get along, as neither writes, but an exclusive open needs the
  // file to itself and fails while either is there.
  EXPECT_EQ(open(frame::kReadWrite, 0, frame::kShareExclusive, &other), -1);
  // Assigning an empty DosFile gives up the handle and its share. Both readers must go before the
  // exclusive open below can succeed.
  reader1 = frame::DosFile();
  reader2 = frame::DosFile();
  EXPECT_EQ(open(frame::kReadWrite, frame::kTruncate, frame::kShareExclusive, &other), 0);
  EXPECT_EQ(frame::DosLength(other), 0);
}

// ---------------------------------------------------------------- access tests, rename, delete

TEST(DosAccessTest, ReadOnlyAttributeFailsReadWriteEvenForRoot) {
  TempDir dir;
  std::string rw = dir.path + "/rw.lst", ro = dir.path + "/ro.lst", missing = dir.path + "/none";
  WriteFile(rw, "x");
  WriteFile(ro, "x");
  // No write bit is left for anyone. On a POSIX host root may write to such a file all the same,
  // so the -1 expected for ro must come from the attribute and not from the rights of the user
  // running the test.
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                       std::filesystem::perms::others_read);
  struct Case {
    std::string path;
    int exists, may_read, may_read_write;
  } cases[] = {
      {rw, 0, 0, 0},
      {ro, 0, 0, -1},
      {dir.path, 0, 0, -1},  // a directory exists but is no file to rewrite
      {missing, -1, -1, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(frame::DosAccess(k.path.c_str(), frame::kExists), k.exists) << k.path;
    EXPECT_EQ(frame::DosAccess(k.path.c_str(), frame::kMayRead), k.may_read) << k.path;
    EXPECT_EQ(frame::DosAccess(k.path.c_str(), frame::kMayReadWrite), k.may_read_write) << k.path;
  }
}

TEST(DosRenameTest, RenameRefusesAnExistingTargetAndReplaceReplaces) {
  TempDir dir;
  ScopedEnv drive("KARVELO_DRIVE_C", dir.path);
  MakeDirs(dir.path + "/sub");
  WriteFile(dir.path + "/a.zip", "A");
  WriteFile(dir.path + "/b.zip", "B");
  // A.ZIP must be matched to a.zip and B.ZIP to b.zip. A layer that compared the spelling exactly
  // would miss the target on a host that tells case apart, and leave two files that DOS takes for
  // one.
  EXPECT_EQ(frame::DosRename("C:\\A.ZIP", "C:\\B.ZIP"), -1);  // found case-insensitively
  EXPECT_EQ(ReadFile(dir.path + "/a.zip"), "A");
  EXPECT_EQ(ReadFile(dir.path + "/b.zip"), "B");

  EXPECT_EQ(frame::DosRename("C:\\A.ZIP", "C:\\SUB\\A.ZIP"), 0);
  EXPECT_FALSE(FileExists(dir.path + "/a.zip"));
  // The directory is found under its existing name, sub, while the new file takes the spelling the
  // caller wrote.
  EXPECT_EQ(ReadFile(dir.path + "/sub/A.ZIP"), "A");
  EXPECT_EQ(frame::DosSyncDir("C:\\SUB\\A.ZIP"), 0);

  EXPECT_EQ(frame::DosReplace("C:\\SUB\\A.ZIP", "C:\\B.ZIP"), 0);
  // Replacing keeps the target's existing spelling, b.zip, and puts the content of the source
  // under it.
  EXPECT_EQ(ReadFile(dir.path + "/b.zip"), "A");
  EXPECT_FALSE(FileExists(dir.path + "/sub/A.ZIP"));

  EXPECT_EQ(frame::DosLink("C:\\B.ZIP", "C:\\SUB\\C.ZIP"), 0);
  EXPECT_EQ(frame::DosLink("C:\\B.ZIP", "C:\\SUB\\C.ZIP"), -1);
  EXPECT_EQ(frame::DosDelete("C:\\B.ZIP"), 0);
  EXPECT_EQ(frame::DosDelete("C:\\B.ZIP"), -1);
  // The link is a second name for the same content, so it still reads "A" after the first name is
  // deleted.
  EXPECT_EQ(ReadFile(dir.path + "/sub/C.ZIP"), "A");
}

// ---------------------------------------------------------------- time

// Times past January 2038 need a 64-bit time_t on a 32-bit host too.
TEST(DosTimeTest, LocalTimeFollowsTz) {
  constexpr std::uint32_t k1994 = 776475005;    // 1994-08-09 23:30:05 UTC, a Tuesday
  constexpr std::uint32_t k2040 = 2214129600u;  // 2040-02-29 12:00:00 UTC, a Wednesday
  constexpr std::uint32_t kLast = 0xFFFFFFFFu;  // 2106-02-07 06:28:15 UTC, a Sunday
  // The wanted values show the ranges of DosDateTime: months count from 0 (August is 7) and
  // weekdays from 0 for Sunday, while day and year are as written. In a TZ string a negative
  // offset lies east of UTC, so CET-1 adds one hour and summer time two: 23:30:05 on 9 August
  // becomes 01:30:05 on the 10th, a Wednesday.
  struct Case {
    std::uint32_t when;
    const char* tz;
    frame::DosDateTime want;
  } cases[] = {
      {k1994, "UTC0", {9, 7, 1994, 2, 23, 30, 5}},
      {k1994, "CET-1CEST,M3.5.0,M10.5.0/3", {10, 7, 1994, 3, 1, 30, 5}},  // summer time, next day
      {k2040, "UTC0", {29, 1, 2040, 3, 12, 0, 0}},
      {k2040, "CET-1CEST,M3.5.0,M10.5.0/3", {29, 1, 2040, 3, 13, 0, 0}},
      {kLast, "UTC0", {7, 1, 2106, 0, 6, 28, 15}},
  };
  for (const Case& k : cases) {
    // The zone changes from case to case within one process, so the conversion must take up TZ at
    // each call; a zone kept from the first case would fail the next.
    ScopedEnv tz("TZ", k.tz);
    frame::DosDateTime got = frame::DosLocalTime(k.when);
    EXPECT_EQ((std::vector<int>{got.day, got.month, got.year, got.weekday, got.hour, got.minute, got.second}),
              (std::vector<int>{k.want.day, k.want.month, k.want.year, k.want.weekday, k.want.hour,
                                k.want.minute, k.want.second}))
        << k.when << " " << k.tz;
  }
  std::uint32_t now = frame::DosTime();
  // The clock is read a second time here, so now may be one second behind it. In unsigned
  // arithmetic that difference would wrap to a huge number; as signed 64-bit values it is -1.
  EXPECT_LE(static_cast<std::int64_t>(now) - static_cast<std::int64_t>(std::time(nullptr)), 1);
  EXPECT_GE(frame::DosVersionMajor(), 3);
}

}  // namespace

// ---------------------------------------------------------------- DOS resolution and confinement

namespace {

TEST(DosPathTest, DotsAreResolvedAsDosResolvesThem) {
  // Only paths with a drive letter are rewritten: slashes turn into backslashes, "." goes, ".."
  // takes the directory before it away, and the letter keeps its case. Paths without a drive come
  // back unchanged, dots included.
  struct Case {
    const char* given;
    const char* resolved;
  } cases[] = {
      {"C:\\BBS\\..\\FILES\\A.ZIP", "C:\\FILES\\A.ZIP"},
      {"C:\\..\\..\\HOME\\KEY", "C:\\HOME\\KEY"},  // ".." at the root stays there
      {"c:/bbs/./a.lst", "c:\\bbs\\a.lst"},
      {"C:BBS\\A.LST", "C:\\BBS\\A.LST"},          // relative to the root
      {"C:\\FILES\\UP\\", "C:\\FILES\\UP\\"},      // a directory keeps its backslash
      {"C:\\..", "C:\\"},
      {"C:", "C:\\"},
      {"..\\HOST\\A.LST", "..\\HOST\\A.LST"},      // a host path as given
      {"/srv/../etc", "/srv/../etc"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::DosResolvedPath(c.given), c.resolved) << c.given;
}

// A board's configuration on drive Q: holds every path it leads to on the
// mapped drives: the layer refuses the others, and with the cause.
TEST(DosConfineTest, AConfigurationOnADriveConfinesEveryCall) {
  TempDir root;
  std::string c = root.path + "/c";
  MakeDirs(c + "/BBS");
  WriteFile(c + "/BBS/A.LST", "list");
  WriteFile(root.path + "/HOST.TXT", "host");
  // Q: is mapped to the directory c alone, so HOST.TXT, which lies beside c, is on the host but
  // not on this drive.
  ScopedEnv drive_q("KARVELO_DRIVE_Q", c);
  std::string host_file = root.path + "/HOST.TXT";
  EXPECT_TRUE(frame::LiesInsideDrives("Q:\\BBS\\A.LST"));
  EXPECT_FALSE(frame::LiesInsideDrives(host_file.c_str()));
  // The ".." is resolved as DOS does before the path is judged, so it stays at the root of Q: and
  // names BBS\A.LST there. Appended to the host directory unresolved, it would lead out of c.
  EXPECT_EQ(frame::ConfinePath("Q:\\..\\BBS\\A.LST"), 0);
  EXPECT_EQ(frame::ConfinePath(host_file.c_str()), -1);
  EXPECT_EQ(frame::g_host_failure.kind, frame::kFailOutside);

  // The flag is global to the process. The checks up to its reset are EXPECTs, which carry on
  // after a failure; an ASSERT would leave the test early with the flag still set for the tests
  // that follow.
  frame::g_confine_paths = true;
  frame::DosFile file;
  EXPECT_EQ(frame::DosOpen(host_file.c_str(), frame::kRead, 0, 0, &file), -1);
  EXPECT_EQ(frame::g_host_failure.kind, frame::kFailOutside);
  // The file does exist; under confinement a path outside is answered like a missing one.
  EXPECT_EQ(frame::DosAccess(host_file.c_str(), frame::kExists), -1);
  EXPECT_EQ(frame::DosDelete(host_file.c_str()), -1);
  // The source lies on the drive, so it is the target that gets this call refused: both paths of a
  // rename are subject to the rule.
  EXPECT_EQ(frame::DosRename("Q:\\BBS\\A.LST", host_file.c_str()), -1);
  EXPECT_EQ(frame::DosOpen("Q:\\BBS\\A.LST", frame::kRead, 0, 0, &file), 0);
  frame::DosClose(file);
  {
    // While this object lives, paths outside the drives are let through although the flag stays
    // set; the braces keep that to the one call.
    frame::OwnPaths own;
    EXPECT_EQ(frame::DosAccess(host_file.c_str(), frame::kExists), 0);
  }
  frame::g_confine_paths = false;
  EXPECT_EQ(ReadFile(root.path + "/HOST.TXT"), "host");
  EXPECT_EQ(ReadFile(c + "/BBS/A.LST"), "list");
}

}  // namespace
