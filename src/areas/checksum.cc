// The 64-bit checksum: four lanes of 64-bit multiply and rotate over 32-byte
// stripes, then the tail and a final mix. Words are read little-endian (byte
// by byte on a big-endian host), so the value is the same on every host.
#include "areas/checksum.h"

#include <bit>
#include <cstring>

namespace areas {

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5u;

constexpr std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::uint64_t Read64(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint32_t Read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
  acc += input * kP2;
  return Rotl(acc, 31) * kP1;
}

std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane) {
  acc ^= Round(0, lane);
  return acc * kP1 + kP4;
}

void Stripe(std::uint64_t* lane, const unsigned char* p) {
  for (int i = 0; i < 4; ++i) lane[i] = Round(lane[i], Read64(p + 8 * i));
}

// Whole stripes from p on, the lanes held in registers: stored through the
// pointer, each round would wait for its lane to come back from memory (the
// bytes may alias the state).
void Stripes(std::uint64_t* lane, const unsigned char* p, std::size_t stripes) {
  std::uint64_t v0 = lane[0], v1 = lane[1], v2 = lane[2], v3 = lane[3];
  for (; stripes > 0; --stripes, p += kSumStripe) {
    v0 = Round(v0, Read64(p));
    v1 = Round(v1, Read64(p + 8));
    v2 = Round(v2, Read64(p + 16));
    v3 = Round(v3, Read64(p + 24));
  }
  lane[0] = v0;
  lane[1] = v1;
  lane[2] = v2;
  lane[3] = v3;
}

}  // namespace

void SumUpdate(Sum* sum, const void* bytes, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  sum->total += n;
  if (sum->held_n > 0) {
    std::size_t take = kSumStripe - sum->held_n < n ? kSumStripe - sum->held_n : n;
    std::memcpy(sum->held + sum->held_n, p, take);
    sum->held_n += take;
    p += take;
    n -= take;
    if (sum->held_n < kSumStripe) return;
    Stripe(sum->lane, sum->held);
    sum->held_n = 0;
  }
  std::size_t stripes = n / kSumStripe;
  Stripes(sum->lane, p, stripes);
  p += stripes * kSumStripe;
  n -= stripes * kSumStripe;
  if (n > 0) std::memcpy(sum->held, p, n);
  sum->held_n = n;
}

std::uint64_t SumValue(const Sum& sum) {
  const std::uint64_t* v = sum.lane;
  std::uint64_t h = 0;
  if (sum.total >= kSumStripe) {
    h = Rotl(v[0], 1) + Rotl(v[1], 7) + Rotl(v[2], 12) + Rotl(v[3], 18);
    for (int i = 0; i < 4; ++i) h = Merge(h, v[i]);
  } else {
    h = v[2] + kP5;  // the third lane still holds the seed
  }
  h += sum.total;
  const unsigned char* p = sum.held;
  std::size_t n = sum.held_n;
  for (; n >= 8; n -= 8, p += 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
  if (n >= 4) {
    h = Rotl(h ^ (static_cast<std::uint64_t>(Read32(p)) * kP1), 23) * kP2 + kP3;
    n -= 4;
    p += 4;
  }
  for (; n > 0; --n, ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

std::uint64_t SumOf(const void* bytes, std::size_t n) {
  Sum sum;
  SumUpdate(&sum, bytes, n);
  return SumValue(sum);
}

}  // namespace areas
