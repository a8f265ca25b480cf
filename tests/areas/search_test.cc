// File-list searches: the entry of a file and the alphabetical insertion
// point, on small lists and on lists of several windows with lines placed at
// the window borders; the file-name rule.
#include "areas/file_list_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// Filler of exactly n bytes (n >= 3): continuation lines, which neither scan
// takes as an entry, each ending in CR LF.
std::string Filler(std::size_t n) {
  std::string text;
  while (n - text.size() >= 120) text += " " + std::string(57, 'f') + "\r\n";
  std::size_t last = n - text.size();
  text += " " + std::string(last - 3, 'f') + "\r\n";
  return text;
}

// A list with a header line, filler, the line at byte offset, then filler up
// to total bytes (when total leaves room for it).
std::string ListWithLineAt(std::size_t offset, const std::string& line, std::size_t total) {
  std::string list = "Files of this area\r\n";
  list += Filler(offset - list.size());
  list += line;
  if (total > list.size()) list += Filler(total - list.size());
  return list;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    error_log_ = karvelo_test::ResetMoveState(dir_.path);
    list_ = dir_.path + "/FILES.LST";
    // Garbage in the buffer: the scans must not rely on what it held before.
    work_ = karvelo_test::LendWorkBuffer(&buffer_);
  }

  // FindEntry on list text: the offset found, or -2 when the list holds no entry.
  long FoundAt(const std::string& list, const char* name) {
    karvelo_test::WriteFile(list_, list);
    std::uint32_t offset = 0xFFFFFFFFu;
    int result = areas::FindEntry(list_.c_str(), Name(name), work_, &offset);
    EXPECT_TRUE(result == 1 || result == 2) << result;
    return result == 1 ? static_cast<long>(offset) : -2;
  }

  // FindInsertPoint on list text: the insertion offset.
  long InsertAt(const std::string& list, const char* name) {
    karvelo_test::WriteFile(list_, list);
    std::uint32_t offset = 0xFFFFFFFFu;
    EXPECT_EQ(areas::FindInsertPoint(list_.c_str(), Name(name), work_, &offset), 0);
    return static_cast<long>(offset);
  }

  // The name as a move request holds it: cut to the file-name field.
  const char* Name(const char* name) {
    karvelo_test::SetText(name_, name);
    return name_;
  }

  karvelo_test::TempDir dir_;
  std::string error_log_, list_;
  std::vector<unsigned char> buffer_;
  unsigned char* work_ = nullptr;
  char name_[areas::kFileName] = {};
};

TEST_F(SearchTest, FindsEntriesAtTheirTrueOffsetAcrossWindowBorders) {
  const std::string entry = "HB2.GIF      A picture\r\n  second line\r\n";
  // Around the end of the examined positions of windows 0 and 1, the kept
  // bytes, and well inside later windows.
  for (std::size_t offset : {64899u, 64900u, 64901u, 64914u, 64915u, 64916u, 64928u, 64929u,
                             64950u, 64999u, 65000u, 65001u, 70000u, 129800u, 129815u,
                             129816u, 129900u, 300000u}) {
    std::string list = ListWithLineAt(offset, entry, 400000);
    ASSERT_EQ(list.compare(offset, 7, "HB2.GIF"), 0);
    EXPECT_EQ(FoundAt(list, "HB2.GIF"), static_cast<long>(offset)) << offset;
  }
}

TEST_F(SearchTest, EntryFirstSeenInTheNextWindowAfterAnotherLineAtTheBorder) {
  // The line starting at 64,915 (its line feed examined last in window 0) is
  // not the entry; the entry follows at 64,950 and is found in window 1.
  std::string list = ListWithLineAt(64915, "HB1.GIF      other file\r\n", 0);
  list += Filler(64950 - list.size()) + "HB2.GIF      A picture\r\n" + Filler(100000);
  EXPECT_EQ(FoundAt(list, "HB2.GIF"), 64950);
}

TEST_F(SearchTest, ExaminesTheLineFeedsNearTheEndOfTheLastWindow) {
  // Lists that end between positions 64,915 and 64,999 of their last window:
  // the line feeds there are examined in one more window of the kept bytes.
  struct Case {
    std::size_t offset;  // where the entry line starts
    std::string line;    // the entry line, the end of the list
  };
  const std::vector<Case> cases = {
      {64916, "HB2.GIF  abc\r\n"},  // a list of 64,930 bytes
      {64916, "HB2.GIF"},           // the name ends the list
      {64980, "HB2.GIF  012345678\r\n"},  // a list of exactly one window
      {64999, "HB2.GIF\r\n"},
      {129816, "HB2.GIF  abc\r\n"},  // the same in window 1
      {64905, "HB2.GIF  abc\r\n"},   // earlier: found in the last window itself
  };
  for (const Case& c : cases) {
    std::string list = ListWithLineAt(c.offset, c.line, 0);
    EXPECT_EQ(FoundAt(list, "HB2.GIF"), static_cast<long>(c.offset)) << c.offset << " " << list.size();
    EXPECT_EQ(FoundAt(list, "HB3.GIF"), -2) << c.offset;
  }
}

TEST_F(SearchTest, NameMustEndWhereTheListedNameEnds) {
  const std::string head = "Files\r\n";
  struct Case {
    const char* what;
    std::string list;
    const char* name;
    long offset;  // -2: no entry
  };
  const std::vector<Case> cases = {
      {"longer names first", head + "FOO.ZIP  a\r\nFOO.ZI  b\r\nFOO  c\r\n", "FOO", 30},
      {"only longer names", head + "FOO.ZIP  a\r\nFOO.ZI  b\r\n", "FOO", -2},
      {"followed by a tab", head + "FOOD\r\nFOO\tc\r\n", "FOO", 13},
      {"followed by CR", head + "FOO\r\n", "FOO", 7},
      {"followed by LF", head + "FOO\n", "FOO", 7},
      {"after an empty line of a bare line feed", "Files\n\nFOO\n", "FOO", 7},
      {"at the end of the list", head + "FOO.ZIP x\r\nFOO", "FOO", 18},
      {"compared case-sensitively", head + "foo.zip  a\r\n", "FOO.ZIP", -2},
      {"only on the first line", "FOO.ZIP  a\r\nBAR.ZIP  b\r\n", "FOO.ZIP", -2},
      {"in a continuation line", head + "BAR.ZIP  a\r\n FOO.ZIP\r\n", "FOO.ZIP", -2},
      {"the first of two entries", head + "A.ZIP  a\r\nA.ZIP  b\r\n", "A.ZIP", 7},
      {"an empty list", "", "A.ZIP", -2},
      {"a list without line feed", "A.ZIP", "A.ZIP", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(FoundAt(c.list, c.name), c.offset) << c.what;
}

TEST_F(SearchTest, InsertsAtTheAlphabeticalPlace) {
  const std::string head = "Files\r\n";
  const std::string bdf = head + Entry("B.ZIP", {"bee", "more"}) + Entry("D.ZIP", {"dee"}) +
                          Entry("F.ZIP", {"eff", "more", "and more"});
  const long d_at = static_cast<long>(bdf.find("D.ZIP"));
  const long b_at = static_cast<long>(bdf.find("B.ZIP"));
  const std::string twelve = head + Entry("A.ZIP", {"a"}) + Entry("ABCDEFGH.ZIP", {"long"}) +
                             Entry("B.ZIP", {"b"});
  const std::string footer = "---------- end of list ----------\r\n";
  struct Case {
    const char* what;
    std::string list;
    const char* name;
    long offset;  // -1: the end of the list
  };
  const std::vector<Case> cases = {
      {"before the first later name", bdf, "C.ZIP", d_at},
      {"before an equal name", bdf, "D.ZIP", d_at},
      {"before the first entry", bdf, "A.ZIP", b_at},
      {"at the end", bdf, "G.ZIP", -1},
      {"into an empty list", "", "A.ZIP", 0},
      {"into a list of one line", "Files\r\n", "A.ZIP", 7},
      {"lower-case header line", head + "files of this area\r\n" + bdf.substr(head.size()), "A.ZIP", 7},
      {"header line from 0x80", head + "\x80\x80 Files \x80\x80\r\n" + bdf.substr(head.size()), "Z.ZIP", 7},
      {"equal 12-character name passed", twelve, "ABCDEFGH.ZIP", -1},
      {"equal 12-character name, footer", twelve + footer, "ABCDEFGH.ZIP",
       static_cast<long>(twelve.size())},
      {"last line without line break", bdf + "E.ZIP is here!", "G.ZIP", -1},
      {"short last line without line break", bdf + "E.ZIP", "G.ZIP", -1},
      {"whitespace-led lines skipped", head + "\tX.ZIP\r\n\r\n\v\r\n" + Entry("M.ZIP", {"m"}), "L.ZIP",
       static_cast<long>(head.size()) + 13},
  };
  for (const Case& c : cases) {
    long expected = c.offset == -1 ? static_cast<long>(c.list.size()) : c.offset;
    EXPECT_EQ(InsertAt(c.list, c.name), expected) << c.what;
  }
}

TEST_F(SearchTest, InsertionPointAcrossWindowBorders) {
  // A.ZIP first, then M.ZIP at the offset; L.ZIP belongs just before M.ZIP.
  for (std::size_t offset : {64900u, 64914u, 64915u, 64916u, 64950u, 70000u, 129816u, 250000u}) {
    std::string list = ListWithLineAt(offset, "M.ZIP        m file\r\n", 400000);
    list.replace(20, 10, "A.ZIP     ");  // the first filler line becomes an entry
    EXPECT_EQ(InsertAt(list, "L.ZIP"), static_cast<long>(offset)) << offset;
  }
  // The later entry ends a list of 64,930 bytes, at 64,916.
  std::string list = ListWithLineAt(64916, "M.ZIP   abcd\r\n", 0);
  ASSERT_EQ(list.size(), 64930u);
  EXPECT_EQ(InsertAt(list, "L.ZIP"), 64916);
  EXPECT_EQ(InsertAt(list, "N.ZIP"), 64930);
}

TEST_F(SearchTest, UnopenableListIsLoggedAndFails) {
  const std::string missing = dir_.path + "/NONE.LST";
  std::uint32_t offset = 0;
  EXPECT_EQ(areas::FindEntry(missing.c_str(), "A.ZIP", work_, &offset), -1);
  EXPECT_EQ(areas::FindInsertPoint(missing.c_str(), "A.ZIP", work_, &offset), -1);
  const std::string message = FormatMessage(frame::Msg(21), missing.c_str());
  EXPECT_EQ(LogEvents(error_log_), std::vector<std::string>(2, message));
}

TEST(SafeFileNameTest, RefusesNamesThatCannotNameAnEntry) {
  for (const char* name : {"", ".", "..", "A\\B.ZIP", "..\\X", "A/B", "C:X.ZIP", ":"}) {
    EXPECT_FALSE(areas::SafeFileName(name)) << name;
  }
  for (const char* name : {"A.ZIP", "HB2.GIF", "...", ".X", "README", "A..B"}) {
    EXPECT_TRUE(areas::SafeFileName(name)) << name;
  }
}

}  // namespace
