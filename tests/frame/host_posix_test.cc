// Tests of the files of a shared directory on a POSIX host: a name that is no
// regular file is never opened (a link is not followed, a FIFO never waits),
// a fresh file takes the place of a link without touching its target, and
// the two ways of replacing a file's content that never create a name.
#include "frame/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

using karvelo_test::FileExists;
using karvelo_test::MakeDirs;
using karvelo_test::ReadFile;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// A shared directory whose names another account made: a link to a file
// outside, a FIFO without a writer, a directory, and one regular file.
struct SharedDir {
  SharedDir() {
    MakeDirs(dir);
    WriteFile(outside, "secret");
    WriteFile(Name("PLAIN"), "plain bytes");
    EXPECT_EQ(symlink(outside.c_str(), Name("LINK").c_str()), 0);
    EXPECT_EQ(mkfifo(Name("FIFO").c_str(), 0600), 0);
    MakeDirs(Name("DIR"));
  }
  std::string Name(const char* name) const { return frame::HostJoinPath(dir, name); }
  TempDir root;
  std::string dir = root.path + "/spool";
  std::string outside = root.path + "/outside";
};

TEST(HostSharedFiles, OnlyARegularFileIsOpenedReadOrWritten) {
  SharedDir shared;
  std::vector<frame::HostEntry> entries;
  ASSERT_EQ(frame::HostListEntries(shared.dir, &entries), 0);
  ASSERT_EQ(entries.size(), 4u);
  for (const frame::HostEntry& e : entries) {
    EXPECT_EQ(e.special, e.name == "LINK" || e.name == "FIFO") << e.name;
    EXPECT_EQ(e.directory, e.name == "DIR") << e.name;
  }

  std::string bytes;
  ASSERT_EQ(frame::HostReadRegular(shared.Name("PLAIN"), 5, &bytes), 0);
  EXPECT_EQ(bytes, "plain");
  for (const char* name : {"LINK", "FIFO", "DIR", "MISSING"}) {
    std::string path = shared.Name(name);
    EXPECT_EQ(frame::HostOpenRegular(path, false), frame::kNoHandle) << name;
    EXPECT_EQ(frame::HostOpenRegular(path, true), frame::kNoHandle) << name;
    EXPECT_EQ(frame::HostReadRegular(path, 64, &bytes), -1) << name;
    EXPECT_EQ(frame::HostWriteInPlace(path, "x"), -1) << name;
  }
  EXPECT_EQ(ReadFile(shared.outside), "secret");
}

TEST(HostSharedFiles, AFreshFileTakesTheNameOfALinkAndLeavesItsTarget) {
  SharedDir shared;
  ASSERT_EQ(frame::HostWriteFresh(shared.Name("LINK"), "answer"), 0);
  struct stat st;
  ASSERT_EQ(lstat(shared.Name("LINK").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(shared.Name("LINK")), "answer");
  EXPECT_EQ(ReadFile(shared.outside), "secret");
  EXPECT_EQ(frame::HostWriteFresh(shared.Name("DIR"), "answer"), -1);
}

TEST(HostSharedFiles, InPlaceWritesOnlyWhatFitsTheFile) {
  SharedDir shared;
  EXPECT_EQ(frame::HostWriteInPlace(shared.Name("PLAIN"), std::string(12, 'x')), 1);
  EXPECT_EQ(ReadFile(shared.Name("PLAIN")), "plain bytes");
  EXPECT_EQ(frame::HostWriteInPlace(shared.Name("PLAIN"), "PLAIN"), 0);
  EXPECT_EQ(ReadFile(shared.Name("PLAIN")), "PLAIN bytes");
}

TEST(HostSharedFiles, ReplacingNeverMakesATargetThatIsGone) {
  SharedDir shared;
  WriteFile(shared.Name("NEW"), "new");
  ASSERT_EQ(frame::HostReplaceExisting(shared.Name("NEW"), shared.Name("PLAIN")), 0);
  EXPECT_EQ(ReadFile(shared.Name("PLAIN")), "new");
  EXPECT_FALSE(FileExists(shared.Name("NEW")));

  WriteFile(shared.Name("NEW"), "new");
  EXPECT_EQ(frame::HostReplaceExisting(shared.Name("NEW"), shared.Name("GONE")), 1);
  EXPECT_FALSE(frame::HostNameExists(shared.Name("GONE")));
  EXPECT_FALSE(frame::HostNameExists(shared.Name("NEW")));
}

}  // namespace
