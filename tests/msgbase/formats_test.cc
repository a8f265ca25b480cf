// Message base formats: the index file name derived from MessageBase, the day
// numbers of the index records and the body lengths taken from a header.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/config.h"
#include "frame/text.h"
#include "msgbase/formats.h"

namespace {

// Checks the helpers of the message base formats with tables of known answers. IndexFileName takes
// its input from the global configuration, so a test fills MessageBase before each call; the other
// helpers work on their arguments alone.
TEST(IndexFileName, Table) {
  struct {
    const char* base;
    const char* index;
  } cases[] = {
      {"C:\\BBS\\MAIN.MSG", "C:\\BBS\\MAIN.IDX"},
      {"C:\\BBS\\MSGS", "C:\\BBS\\MSGS.IDX"},
      {"C:\\BBS.DIR\\MAIN", "C:\\BBS.DIR\\MAIN.IDX"},
      {"C:/BBS.DIR/MAIN", "C:/BBS.DIR/MAIN.IDX"},
      {".MSG", ".MSG.IDX"},
      {"MAIN.", "MAIN.IDX"},
      {"A.B.C", "A.B.IDX"},
      {"C:MAIN", "C:MAIN.IDX"},
      {"", ".IDX"},
  };
  // Only a dot in the last path component starts an extension, and only the last such dot: "A.B.C"
  // gives "A.B.IDX", while "C:\\BBS.DIR\\MAIN" just gains ".IDX". A dot that begins the whole name
  // is kept, so ".MSG" becomes ".MSG.IDX".
  for (const auto& c : cases) {
    frame::CopyText(frame::g_config.MessageBase, c.base, sizeof frame::g_config.MessageBase);
    char index[msgbase::kIndexName];
    msgbase::IndexFileName(index);
    EXPECT_STREQ(index, c.index) << c.base;
  }
}

TEST(IndexFileName, LongestPathFits) {
  // The added ".IDX" makes 83 characters, so the index buffer needs 84 bytes with the closing
  // null.
  std::string path = "C:\\" + std::string(76, 'M');  // 79 characters, no extension
  frame::CopyText(frame::g_config.MessageBase, path.c_str(), sizeof frame::g_config.MessageBase);
  char index[msgbase::kIndexName];
  msgbase::IndexFileName(index);
  EXPECT_EQ(std::string(index), path + ".IDX");
}

TEST(DayNumber, Table) {
  struct {
    int day, month, year;
    long day_number;
  } cases[] = {
      {1, 1, 1900, 1},        {1, 1, 1993, 33969},  {22, 1, 1994, 34355},
      {31, 12, 1998, 36159},  {1, 1, 1999, 36160},  {1, 1, 2000, 36525},
      {22, 1, 2000, 36546},   {29, 2, 2000, 36584}, {1, 3, 2000, 36585},
      {5, 6, 2079, 65535},    {6, 6, 2079, 65536},
  };
  for (const auto& c : cases) {
    // Subtracting 2415020 makes 1 January 1900 day 1. The result is wider than 16 bits: 6 June
    // 2079 gives 65536.
    EXPECT_EQ(msgbase::DayNumber(c.day, c.month, c.year) - 2415020L, c.day_number)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(BodyLength, FromBlockCount) {
  struct {
    unsigned char blocks;
    std::size_t stored, processed;
  } cases[] = {
      {0, 0, 0}, {1, 0, 0}, {2, 128, 128}, {98, 12416, 12416}, {99, 12544, 12512},
      {200, 25472, 12512}, {255, 32512, 12512},
  };
  // The block count includes the header: 98 blocks store 97 * 128 = 12416 bytes. The processed
  // length stops at 12512, so 99 blocks store 12544 but yield 12512, and a count of 0 yields 0
  // rather than a negative length.
  for (const auto& c : cases) {
    unsigned char header[128] = {};
    header[msgbase::kHdrBlocks] = c.blocks;
    EXPECT_EQ(msgbase::StoredBodyLength(header), c.stored) << int{c.blocks};
    EXPECT_EQ(msgbase::BodyLength(header), c.processed) << int{c.blocks};
  }
}

TEST(LittleEndian, Numbers) {
  unsigned char b[4];
  msgbase::PutInt32(b, -1000);
  EXPECT_EQ(std::memcmp(b, "\x18\xFC\xFF\xFF", 4), 0);
  EXPECT_EQ(msgbase::GetInt32(b), -1000);
  // 34355 is 0x8633, stored low byte first as 33 86.
  msgbase::PutUint16(b, 34355);
  EXPECT_EQ(std::memcmp(b, "\x33\x86", 2), 0);
  EXPECT_EQ(msgbase::GetUint16(b), 34355);
}

}  // namespace
