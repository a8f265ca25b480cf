// A 64-bit checksum (the XXH64 function, seed 0) over bytes given in pieces:
// the journal records it, with the size, for each file that a move puts in
// place, so that a recovery can tell the new file from the old one or from a
// damaged one. It runs at several bytes per cycle, so that checksumming a
// 100 MB list costs a small part of its copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace areas {

constexpr std::size_t kSumStripe = 32;  // bytes taken in one step

// A running checksum: start with Sum{}, feed every piece with SumUpdate, read
// the value with SumValue (any number of times, more pieces may follow).
struct Sum {
  std::uint64_t lane[4] = {0x60EA27EEADC0B5D6u, 0xC2B2AE3D27D4EB4Fu, 0u, 0x61C8864E7A143579u};
  std::uint64_t total = 0;               // bytes fed
  unsigned char held[kSumStripe] = {};   // the start of an incomplete stripe
  std::size_t held_n = 0;
};

void SumUpdate(Sum* sum, const void* bytes, std::size_t n);
std::uint64_t SumValue(const Sum& sum);

// The checksum of one piece of bytes.
std::uint64_t SumOf(const void* bytes, std::size_t n);

}  // namespace areas
