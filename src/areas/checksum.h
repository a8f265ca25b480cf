// 64-bit checksums over bytes given in pieces: the journal records one, with
// the size, for each file that a move puts in place, so that a recovery can
// tell the new file from the old one or from a damaged one. A move writes
// XXH3-64 (seed 0, default secret), which runs at several bytes per cycle so
// that checksumming a 100 MB list costs little beside its copy; a journal
// written by an earlier build holds XXH64 (seed 0) values, which stay readable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace areas {

// The function a checksum was taken with. The journal names it.
enum SumKind : int {
  kSumXxh3 = 0,   // what a move writes now
  kSumXxh64 = 1,  // journals that name no function
};

constexpr std::size_t kSumStripe = 32;     // XXH64: bytes taken in one step
constexpr std::size_t kSum3Stripe = 64;    // XXH3: bytes of one stripe
constexpr std::size_t kSum3Held = 256;     // XXH3: bytes held back between pieces

// A running checksum: start with Sum{} (or Sum{kSumXxh64}), feed every piece
// with SumUpdate, read the value with SumValue (any number of times, more
// pieces may follow).
struct Sum {
  SumKind kind = kSumXxh3;
  std::uint64_t total = 0;  // bytes fed
  // XXH64: four lanes and the start of an incomplete stripe.
  std::uint64_t lane[4] = {0x60EA27EEADC0B5D6u, 0xC2B2AE3D27D4EB4Fu, 0u, 0x61C8864E7A143579u};
  unsigned char held[kSumStripe] = {};
  std::size_t held_n = 0;
  // XXH3: eight accumulators, the stripes taken in the current block, the
  // bytes not yet taken (always the end of the input) and the last stripe
  // taken, from which the final stripe borrows when fewer than 64 bytes wait.
  std::uint64_t acc[8] = {0x00000000C2B2AE3Du, 0x9E3779B185EBCA87u, 0xC2B2AE3D27D4EB4Fu,
                          0x165667B19E3779F9u, 0x85EBCA77C2B2AE63u, 0x0000000085EBCA77u,
                          0x27D4EB2F165667C5u, 0x000000009E3779B1u};
  std::size_t block_stripes = 0;
  unsigned char wait[kSum3Held] = {};
  std::size_t wait_n = 0;
  unsigned char last[kSum3Stripe] = {};
};

void SumUpdate(Sum* sum, const void* bytes, std::size_t n);
std::uint64_t SumValue(const Sum& sum);

// The checksum of one piece of bytes.
std::uint64_t SumOf(const void* bytes, std::size_t n, SumKind kind = kSumXxh3);

// The name the journal gives a function ("XXH3-64"); nullptr for XXH64, which
// a journal names by giving no name. SumKindNamed reads it back: false for a
// name that is none of these.
const char* SumKindName(SumKind kind);
bool SumKindNamed(const char* name, std::size_t n, SumKind* kind);

}  // namespace areas
