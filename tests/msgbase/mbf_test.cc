// MBF reals: the stored forms of the numbers of the message base, both ways,
// truncation toward zero, the exact-integer limit and the zero exponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "msgbase/mbf.h"

namespace {

// Converts numbers to four-byte MBF reals and back, comparing the stored bytes as well as the
// values. A shared table pins the byte form in both directions; the remaining tests cover integer
// conversion, where fractions, lost precision, a zero exponent and oversized values need defined
// results. Bytes are compared as hex text so that a failure prints readably.
struct MbfCase {
  double value;
  unsigned char bytes[4];
};

// The sign is the top bit of the third byte: 2.5 and -2.5 differ only in 0x20 against 0xA0.
// Doubling a value adds one to the last byte, as from 1 (0x81) to 2 (0x82).
const MbfCase kTable[] = {
    {0, {0x00, 0x00, 0x00, 0x00}},        {1, {0x00, 0x00, 0x00, 0x81}},
    {2, {0x00, 0x00, 0x00, 0x82}},        {3, {0x00, 0x00, 0x40, 0x82}},
    {100, {0x00, 0x00, 0x48, 0x87}},      {121, {0x00, 0x00, 0x72, 0x87}},
    {1000, {0x00, 0x00, 0x7A, 0x8A}},     {12345, {0x00, 0xE4, 0x40, 0x8E}},
    {65535, {0x00, 0xFF, 0x7F, 0x90}},    {65536, {0x00, 0x00, 0x00, 0x91}},
    {-5, {0x00, 0x00, 0xA0, 0x83}},       {16777216, {0x00, 0x00, 0x00, 0x99}},
    {2.5, {0x00, 0x00, 0x20, 0x82}},      {-2.5, {0x00, 0x00, 0xA0, 0x82}},
};

std::string Hex(const unsigned char b[4]) {
  char s[16];
  std::snprintf(s, sizeof s, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
  return s;
}

TEST(Mbf, TableBothWays) {
  for (const MbfCase& c : kTable) {
    // The 0xAA fill exposes a byte that the conversion leaves unwritten, which matters most for
    // zero.
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    msgbase::DoubleToMbf(c.value, out);
    EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.value;
    EXPECT_EQ(msgbase::MbfToDouble(c.bytes), c.value) << Hex(c.bytes);
  }
}

TEST(Mbf, IntegersTruncateTowardZero) {
  const unsigned char three[4] = {0x00, 0x00, 0x40, 0x82};
  const unsigned char two_and_half[4] = {0x00, 0x00, 0x20, 0x82};
  const unsigned char minus_two_and_half[4] = {0x00, 0x00, 0xA0, 0x82};
  EXPECT_EQ(msgbase::MbfToInt(three), 3);
  EXPECT_EQ(msgbase::MbfToInt(two_and_half), 2);
  // Rounding down would give -3 here.
  EXPECT_EQ(msgbase::MbfToInt(minus_two_and_half), -2);
}

TEST(Mbf, ExactIntegerLimit) {
  unsigned char b[4];
  msgbase::IntToMbf(16777216, b);
  EXPECT_EQ(Hex(b), "00 00 00 99");
  EXPECT_EQ(msgbase::MbfToInt(b), 16777216);
  // The fraction bit of 2^24 + 1 is dropped, not rounded.
  msgbase::IntToMbf(16777217, b);
  EXPECT_EQ(Hex(b), "00 00 00 99");
  EXPECT_EQ(msgbase::MbfToInt(b), 16777216);
}

// A zero last byte means zero whatever the other bytes hold, the sign bit included.
TEST(Mbf, ZeroExponentReadsAsZero) {
  const unsigned char junk[][4] = {{0xFF, 0xFF, 0xFF, 0x00}, {0x12, 0x34, 0x80, 0x00}};
  for (const auto& b : junk) {
    EXPECT_EQ(msgbase::MbfToDouble(b), 0.0);
    EXPECT_EQ(msgbase::MbfToInt(b), 0);
  }
}

TEST(Mbf, IntegerRoundTrip) {
  std::int32_t values[] = {-16777216, -65537, -1000, -129, -1, 0, 1, 7, 127, 128, 255, 256,
                           32767, 32768, 65535, 99999, 1048575, 8388607, 8388608, 16777215,
                           16777216};
  for (std::int32_t v : values) {
    unsigned char b[4];
    msgbase::IntToMbf(v, b);
    EXPECT_EQ(msgbase::MbfToInt(b), v);
  }
  // The odd step passes through both parities and crosses 65536 on either side of zero; ASSERT
  // stops at the first mismatch instead of reporting thousands.
  for (std::int32_t v = -70000; v <= 70000; v += 7) {
    unsigned char b[4];
    msgbase::IntToMbf(v, b);
    ASSERT_EQ(msgbase::MbfToInt(b), v);
  }
}

TEST(Mbf, HugeNumbersStayInRange) {
  // A damaged number far beyond 32 bits must not make the conversion undefined.
  const unsigned char huge[4] = {0x00, 0x00, 0x00, 0xFF};
  const unsigned char huge_negative[4] = {0x00, 0x00, 0x80, 0xFF};
  // The value is 2^126, so the result is clamped to the nearest int32_t limit.
  EXPECT_EQ(msgbase::MbfToInt(huge), INT32_MAX);
  EXPECT_EQ(msgbase::MbfToInt(huge_negative), INT32_MIN);
}

}  // namespace
