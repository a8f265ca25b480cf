// Unit tests of the 64-bit checksums: published values of both functions over
// each of their input classes, and the same value however the bytes are split
// into pieces.
#include "areas/checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Bytes i * 37 + 11: long inputs whose every byte differs from its neighbours.
std::string Pattern(std::size_t n) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 37 + 11);
  return bytes;
}

TEST(Checksum, KnownValuesOfXxh64) {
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
  for (const Case& c : cases) {
    EXPECT_EQ(areas::SumOf(c.text, std::strlen(c.text), areas::kSumXxh64), c.sum) << c.text;
  }
}

TEST(Checksum, KnownValuesOfXxh3) {
  struct Case {
    std::string bytes;
    std::uint64_t sum;
  } const cases[] = {
      {"", 0x2D06800538D394C2u},                    // nothing: the secret alone
      {"a", 0xE6C632B61E964E1Fu},                   // 1 to 3 bytes
      {"abc", 0x78AF5F94892F3950u},
      {"xxhash", 0xAA4C2B42AE6B13DEu},              // 4 to 8
      {"0123456789abcdef", 0x64439946D8FA212Du},    // 9 to 16
      {"The quick brown fox jumps over the lazy dog", 0xCE7D19A5418FB365u},  // 17 to 128
      {Pattern(200), 0x43ECCE5B9E53D9DBu},          // 129 to 240
      {Pattern(241), 0x859DC8AB6DD85C7Cu},          // stripes: three and a final one
      {Pattern(1024), 0x7DF7F049C0C1AD73u},         // a block of 16 stripes, the last one final
      {Pattern(1025), 0x29ADCFCAC5492652u},         // one whole block scrambled, one byte more
      {Pattern(2100), 0x4E9D33CD566FB7B5u},         // a final stripe that overlaps the one before
      {Pattern(100000), 0x282FDB51499D169Eu},       // many blocks
  };
  for (const Case& c : cases) EXPECT_EQ(areas::SumOf(c.bytes.data(), c.bytes.size()), c.sum) << c.bytes.size();
}

TEST(Checksum, PiecesGiveTheValueOfTheWhole) {
  // Past a block of 16 stripes, so that pieces cross stripes, the bytes held
  // back and a scramble.
  std::string bytes = Pattern(3000);
  for (areas::SumKind kind : {areas::kSumXxh3, areas::kSumXxh64}) {
    for (std::size_t length : {std::size_t{240}, std::size_t{300}, bytes.size()}) {
      const std::uint64_t whole = areas::SumOf(bytes.data(), length, kind);
      for (std::size_t piece : {1, 3, 31, 32, 33, 63, 64, 65, 100, 255, 256, 257, 1000}) {
        areas::Sum sum;
        sum.kind = kind;
        for (std::size_t at = 0; at < length; at += piece) {
          areas::SumUpdate(&sum, bytes.data() + at, std::min(piece, length - at));
        }
        EXPECT_EQ(areas::SumValue(sum), whole) << kind << " " << length << " " << piece;
      }
    }
    const std::uint64_t whole = areas::SumOf(bytes.data(), bytes.size(), kind);
    bytes[1500] ^= 1;
    EXPECT_NE(areas::SumOf(bytes.data(), bytes.size(), kind), whole) << kind;
    bytes[1500] ^= 1;
  }
}

TEST(Checksum, TheJournalNamesXxh3Only) {
  areas::SumKind kind = areas::kSumXxh64;
  ASSERT_NE(areas::SumKindName(areas::kSumXxh3), nullptr);
  const char* name = areas::SumKindName(areas::kSumXxh3);
  EXPECT_TRUE(areas::SumKindNamed(name, std::strlen(name), &kind));
  EXPECT_EQ(kind, areas::kSumXxh3);
  EXPECT_EQ(areas::SumKindName(areas::kSumXxh64), nullptr);
  for (const char* other : {"", "XXH3", "XXH64", "xxh3-64", "XXH3-640"}) {
    EXPECT_FALSE(areas::SumKindNamed(other, std::strlen(other), &kind)) << other;
  }
}

}  // namespace
