// Unit tests of the 64-bit checksum: published values of the function, and
// the same value however the bytes are split into pieces.
#include "areas/checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

TEST(Checksum, KnownValues) {
  struct Case {
    const char* text;
    std::uint64_t sum;
  } const cases[] = {
      {"", 0xEF46DB3751D8E999u},                                // nothing: the final mix alone
      {"a", 0xD24EC4F1A98C6E5Bu},                               // one byte
      {"xxhash", 0x32DD38952C4BC720u},                          // four bytes and two
      {"abcdefghijklmnopqrstuvwxyz12345", 0x467605901B01D6F6u}, // no stripe, three words of tail
      {"0123456789abcdef0123456789abcdef", 0x642A94958E71E6C5u}, // one stripe, no tail
      {"The quick brown fox jumps over the lazy dog", 0x0B242D361FDA71BCu},  // stripe, word, bytes
  };
  for (const Case& c : cases) EXPECT_EQ(areas::SumOf(c.text, std::strlen(c.text)), c.sum) << c.text;
}

TEST(Checksum, PiecesGiveTheValueOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 37 + 11);
  const std::uint64_t whole = areas::SumOf(bytes.data(), bytes.size());
  for (std::size_t piece : {1, 3, 31, 32, 33, 100}) {
    areas::Sum sum;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      areas::SumUpdate(&sum, bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(areas::SumValue(sum), whole) << piece;
  }
  bytes[150] ^= 1;
  EXPECT_NE(areas::SumOf(bytes.data(), bytes.size()), whole);
}

}  // namespace
