// The 64-bit checksums. XXH64: four lanes of 64-bit multiply and rotate over
// 32-byte stripes, then the tail and a final mix. XXH3-64: inputs up to 240
// bytes are mixed whole against the secret; longer ones pass through eight
// accumulators in 64-byte stripes (a 32 x 32-bit multiply per word, which the
// compiler can run several words at a time), scrambled after each block of
// 16 stripes, with the input's last 64 bytes as a final stripe. Words are read
// little-endian (byte by byte on a big-endian host), so the values are the
// same on every host.
#include "areas/checksum.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace areas {

namespace {

// XXH64's multipliers. kP1, kP2 and kP3 serve the XXH3 code as well, so a change to one of them
// alters the results of both functions.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5u;

// r must be 1 to 63: at 0 the right shift would be by 64, which is undefined for a 64-bit value.
constexpr std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::uint64_t Read64(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    // Copied rather than read through a cast pointer, because p can have any alignment: Short3
    // reads at p + n - 8, for example.
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  std::uint64_t v = 0;
  // Starts at p[7], so that p[0] ends up as the lowest byte, as on a little-endian host.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint32_t Read32(const unsigned char* p) {
  // Each byte is widened before its shift: as a promoted int, a byte of 0x80 or more shifted by 24
  // would reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One step of a lane. Merge and the 8-byte tail steps of Value64 call it with acc 0 to stir a
// single word before it joins the hash.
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

// ---------------------------------------------------------------- XXH3-64

// The default secret of the function: 192 bytes that every key is read from.
constexpr std::size_t kSecretSize = 192;
// Keys are read at overlapping and unaligned offsets, the furthest ending at byte 191 (Scramble,
// 128 + 64). The bytes are part of the function's definition: one changed byte gives other
// checksums.
constexpr unsigned char kSecret[kSecretSize] = {
    0xb8, 0xfe, 0x6c, 0x39, 0x23, 0xa4, 0x4b, 0xbe, 0x7c, 0x01, 0x81, 0x2c, 0xf7, 0x21, 0xad, 0x1c,
    0xde, 0xd4, 0x6d, 0xe9, 0x83, 0x90, 0x97, 0xdb, 0x72, 0x40, 0xa4, 0xa4, 0xb7, 0xb3, 0x67, 0x1f,
    0xcb, 0x79, 0xe6, 0x4e, 0xcc, 0xc0, 0xe5, 0x78, 0x82, 0x5a, 0xd0, 0x7d, 0xcc, 0xff, 0x72, 0x21,
    0xb8, 0x08, 0x46, 0x74, 0xf7, 0x43, 0x24, 0x8e, 0xe0, 0x35, 0x90, 0xe6, 0x81, 0x3a, 0x26, 0x4c,
    0x3c, 0x28, 0x52, 0xbb, 0x91, 0xc3, 0x00, 0xcb, 0x88, 0xd0, 0x65, 0x8b, 0x1b, 0x53, 0x2e, 0xa3,
    0x71, 0x64, 0x48, 0x97, 0xa2, 0x0d, 0xf9, 0x4e, 0x38, 0x19, 0xef, 0x46, 0xa9, 0xde, 0xac, 0xd8,
    0xa8, 0xfa, 0x76, 0x3f, 0xe3, 0x9c, 0x34, 0x3f, 0xf9, 0xdc, 0xbb, 0xc7, 0xc7, 0x0b, 0x4f, 0x1d,
    0x8a, 0x51, 0xe0, 0x4b, 0xcd, 0xb4, 0x59, 0x31, 0xc8, 0x9f, 0x7e, 0xc9, 0xd9, 0x78, 0x73, 0x64,
    0xea, 0xc5, 0xac, 0x83, 0x34, 0xd3, 0xeb, 0xc3, 0xc5, 0x81, 0xa0, 0xff, 0xfa, 0x13, 0x63, 0xeb,
    0x17, 0x0d, 0xdd, 0x51, 0xb7, 0xf0, 0xda, 0x49, 0xd3, 0x16, 0x55, 0x26, 0x29, 0xd4, 0x68, 0x9e,
    0x2b, 0x16, 0xbe, 0x58, 0x7d, 0x47, 0xa1, 0xfc, 0x8f, 0xf8, 0xb8, 0xd1, 0x7a, 0xd0, 0x31, 0xce,
    0x45, 0xcb, 0x3a, 0x8f, 0x95, 0x16, 0x04, 0x28, 0xaf, 0xd7, 0xfb, 0xca, 0xbb, 0x4b, 0x40, 0x7e,
};

constexpr std::uint64_t kMx1 = 0x165667919E3779F9u;
constexpr std::uint64_t kMx2 = 0x9FB21C651E98DF25u;
constexpr std::uint64_t kQ1 = 0x9E3779B1u;  // a 32-bit prime
// Must not exceed kSum3Held: Value3 passes the wait buffer to Short3 and counts on no byte having
// left it.
constexpr std::size_t kShortLimit = 240;     // longest input mixed whole
// Each stripe of a block reads its 64-byte key 8 bytes further on than the one before, so the 16th
// has its key at 120 to 183, still inside the secret.
constexpr std::size_t kBlockStripes = (kSecretSize - kSum3Stripe) / 8;  // 16
constexpr std::size_t kScrambleKey = kSecretSize - kSum3Stripe;         // 128
// Not a multiple of 8, so the final stripe's key differs from that of every stripe in a block,
// even when its bytes were already taken once.
constexpr std::size_t kLastStripeKey = kSecretSize - kSum3Stripe - 7;   // 121
constexpr std::size_t kMergeKey = 11;

// Reverses the byte order by swapping neighbouring bytes, then 16-bit pairs, then the halves:
// 0x0102030405060708 becomes 0x0201040306050807, 0x0403020108070605 and at last
// 0x0807060504030201.
std::uint64_t Swap64(std::uint64_t x) {
  x = ((x & 0x00FF00FF00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFu);
  x = ((x & 0x0000FFFF0000FFFFu) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFu);
  return (x << 32) | (x >> 32);
}

// The 128-bit product of a and b, its two halves added by exclusive or.
std::uint64_t MulFold(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
#else
  // Long multiplication on 32-bit halves. The sum in cross cannot overflow: its largest value,
  // (2^32 - 1) + (2^32 - 1) + (2^32 - 1)^2, is exactly 2^64 - 1.
  std::uint64_t al = a & 0xFFFFFFFFu, ah = a >> 32, bl = b & 0xFFFFFFFFu, bh = b >> 32;
  std::uint64_t ll = al * bl, hl = ah * bl, lh = al * bh, hh = ah * bh;
  std::uint64_t cross = (ll >> 32) + (hl & 0xFFFFFFFFu) + lh;
  std::uint64_t upper = (hl >> 32) + (cross >> 32) + hh;
  std::uint64_t lower = (cross << 32) | (ll & 0xFFFFFFFFu);
  return lower ^ upper;
#endif
}

// A multiplication carries changes only towards the higher bits, so the shifts between them bring
// the high bits back down. Value64 ends with the same steps.
std::uint64_t Avalanche64(std::uint64_t h) {
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

std::uint64_t Avalanche3(std::uint64_t h) {
  h ^= h >> 37;
  h *= kMx1;
  h ^= h >> 32;
  return h;
}

std::uint64_t Mix16(const unsigned char* p, const unsigned char* key) {
  return MulFold(Read64(p) ^ Read64(key), Read64(p + 8) ^ Read64(key + 8));
}

// Inputs of 0 to 240 bytes.
std::uint64_t Short3(const unsigned char* p, std::size_t n) {
  const unsigned char* k = kSecret;
  // Reads nothing from p; the result is a constant made from the secret.
  if (n == 0) return Avalanche64(Read64(k + 56) ^ Read64(k + 64));
  if (n <= 3) {
    // Picks the first, middle and last byte, which covers 1 to 3 bytes without a branch: for n = 2
    // they are p[0], p[1] and p[1]. The length in bits 8 to 15 keeps inputs apart that pick the
    // same bytes, such as one "a" and two.
    std::uint32_t combined = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[n >> 1]) << 24 |
                             static_cast<std::uint32_t>(p[n - 1]) | static_cast<std::uint32_t>(n) << 8;
    std::uint64_t flip = static_cast<std::uint64_t>(Read32(k) ^ Read32(k + 4));
    return Avalanche64(combined ^ flip);
  }
  if (n <= 8) {
    // The last four bytes form the low half and the first four the high half. They overlap below 8
    // bytes (n = 5 shares three), so no byte is missed and none is read outside the input.
    std::uint64_t word = Read32(p + n - 4) + (static_cast<std::uint64_t>(Read32(p)) << 32);
    std::uint64_t h = word ^ (Read64(k + 8) ^ Read64(k + 16));
    h ^= Rotl(h, 49) ^ Rotl(h, 24);
    h *= kMx2;
    h ^= (h >> 35) + n;
    h *= kMx2;
    return h ^ (h >> 28);
  }
  if (n <= 16) {
    // The first and the last 8 bytes, overlapping below 16: n = 9 shares seven of them.
    std::uint64_t lo = Read64(p) ^ (Read64(k + 24) ^ Read64(k + 32));
    std::uint64_t hi = Read64(p + n - 8) ^ (Read64(k + 40) ^ Read64(k + 48));
    return Avalanche3(n + Swap64(lo) + hi + MulFold(lo, hi));
  }
  std::uint64_t acc = n * kP1;
  if (n <= 128) {
    // Works from both ends towards the middle, with one more pair of 16-byte pieces for each 32
    // bytes of length. For n = 20 only the innermost line runs, on bytes 0 to 15 and 4 to 19.
    if (n > 32) {
      if (n > 64) {
        if (n > 96) acc += Mix16(p + 48, k + 96) + Mix16(p + n - 64, k + 112);
        acc += Mix16(p + 32, k + 64) + Mix16(p + n - 48, k + 80);
      }
      acc += Mix16(p + 16, k + 32) + Mix16(p + n - 32, k + 48);
    }
    acc += Mix16(p, k) + Mix16(p + n - 16, k + 16);
    return Avalanche3(acc);
  }
  for (std::size_t i = 0; i < 8; ++i) acc += Mix16(p + 16 * i, k + 16 * i);
  acc = Avalanche3(acc);
  // The remaining whole pieces reuse the secret from offset 3, so their keys differ from the first
  // eight. For n = 200 these are pieces 8 to 11; the last 16 bytes, 184 to 199, follow with the
  // key at 119.
  for (std::size_t i = 8; i < n / 16; ++i) acc += Mix16(p + 16 * i, k + 16 * (i - 8) + 3);
  acc += Mix16(p + n - 16, k + 136 - 17);
  return Avalanche3(acc);
}

// One stripe into the accumulators, with the key at key.
void Accumulate(std::uint64_t* acc, const unsigned char* p, const unsigned char* key) {
  std::uint64_t word[8];
  std::uint64_t keyed[8];
  for (std::size_t i = 0; i < 8; ++i) {
    word[i] = Read64(p + 8 * i);
    keyed[i] = word[i] ^ Read64(key + 8 * i);
  }
  for (std::size_t i = 0; i < 8; i += 2) {
    // The product is zero whenever one half of the keyed word is zero, which would lose the other
    // half. Adding the plain word to the neighbouring accumulator keeps it in the result.
    acc[i] += word[i + 1] + (keyed[i] & 0xFFFFFFFFu) * (keyed[i] >> 32);
    acc[i + 1] += word[i] + (keyed[i + 1] & 0xFFFFFFFFu) * (keyed[i + 1] >> 32);
  }
}

void Scramble(std::uint64_t* acc) {
  for (std::size_t i = 0; i < 8; ++i) {
    std::uint64_t a = acc[i];
    a ^= a >> 47;
    a ^= Read64(kSecret + kScrambleKey + 8 * i);
    acc[i] = a * kQ1;
  }
}

#if defined(__SSE2__)
// Two words of a stripe into their two accumulators: the 32 x 32-bit
// multiply of both words is one instruction.
__m128i AccumulatePair(__m128i acc, const unsigned char* p, const unsigned char* key) {
  __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i keyed = _mm_xor_si128(word, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)));
  // The multiply uses only the low 32 bits of each 64-bit word, so the shuffle moves the high
  // halves there; what lands in the other positions is ignored.
  __m128i product = _mm_mul_epu32(keyed, _mm_shuffle_epi32(keyed, _MM_SHUFFLE(0, 3, 0, 1)));
  // Exchanges the two words, so that each is added to its neighbour's accumulator as in
  // Accumulate. Both paths must give equal sums.
  __m128i swapped = _mm_shuffle_epi32(word, _MM_SHUFFLE(1, 0, 3, 2));
  return _mm_add_epi64(acc, _mm_add_epi64(product, swapped));
}

// Stripes first to first + n - 1 of a block, from p on.
void AccumulateRun(std::uint64_t* acc, const unsigned char* p, std::size_t first, std::size_t n) {
  __m128i* out = reinterpret_cast<__m128i*>(acc);
  __m128i a0 = _mm_loadu_si128(out), a1 = _mm_loadu_si128(out + 1);
  __m128i a2 = _mm_loadu_si128(out + 2), a3 = _mm_loadu_si128(out + 3);
  for (const unsigned char* key = kSecret + 8 * first; n > 0; --n, p += kSum3Stripe, key += 8) {
    a0 = AccumulatePair(a0, p, key);
    a1 = AccumulatePair(a1, p + 16, key + 16);
    a2 = AccumulatePair(a2, p + 32, key + 32);
    a3 = AccumulatePair(a3, p + 48, key + 48);
  }
  _mm_storeu_si128(out, a0);
  _mm_storeu_si128(out + 1, a1);
  _mm_storeu_si128(out + 2, a2);
  _mm_storeu_si128(out + 3, a3);
}
#else
void AccumulateRun(std::uint64_t* acc, const unsigned char* p, std::size_t first, std::size_t n) {
  for (std::size_t s = first; s < first + n; ++s, p += kSum3Stripe) Accumulate(acc, p, kSecret + 8 * s);
}
#endif

// Takes n whole stripes from p, scrambling at each block's end.
void TakeStripes(std::uint64_t* acc, std::size_t* block_stripes, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    // As many stripes as the current block still takes, or n if fewer. With 14 in the block and n
    // = 20, the runs are 2, 16 and 2, with a scramble after each of the first two.
    std::size_t run = kBlockStripes - *block_stripes < n ? kBlockStripes - *block_stripes : n;
    AccumulateRun(acc, p, *block_stripes, run);
    p += run * kSum3Stripe;
    n -= run;
    *block_stripes += run;
    if (*block_stripes == kBlockStripes) {
      Scramble(acc);
      *block_stripes = 0;
    }
  }
}

void Update3(Sum* sum, const unsigned char* p, std::size_t n) {
  sum->total += n;
  // A buffer that is exactly full keeps waiting, as these may be the last bytes of the input.
  if (sum->wait_n + n <= kSum3Held) {
    std::memcpy(sum->wait + sum->wait_n, p, n);
    sum->wait_n += n;
    return;
  }
  // A stripe is taken only when at least one byte follows it: the last
  // stripe of the input is taken apart, with its own key.
  if (sum->wait_n > 0) {
    // Can be 0 when the buffer is already full. Since wait_n + n exceeds kSum3Held here, at least
    // one byte of the input remains after the fill.
    std::size_t fill = kSum3Held - sum->wait_n;
    std::memcpy(sum->wait + sum->wait_n, p, fill);
    p += fill;
    n -= fill;
    TakeStripes(sum->acc, &sum->block_stripes, sum->wait, kSum3Held / kSum3Stripe);
    // Value3 borrows from this copy when fewer than 64 bytes wait at the end.
    std::memcpy(sum->last, sum->wait + kSum3Held - kSum3Stripe, kSum3Stripe);
    sum->wait_n = 0;
  }
  // n is at least 1 here, so n - 1 does not wrap. For n = 128 one stripe is taken and 64 bytes
  // stay; for n = 129 two are taken and 1 stays.
  std::size_t stripes = (n - 1) / kSum3Stripe;
  if (stripes > 0) {
    TakeStripes(sum->acc, &sum->block_stripes, p, stripes);
    std::memcpy(sum->last, p + (stripes - 1) * kSum3Stripe, kSum3Stripe);
    p += stripes * kSum3Stripe;
    n -= stripes * kSum3Stripe;
  }
  std::memcpy(sum->wait, p, n);
  sum->wait_n = n;
}

std::uint64_t Value3(const Sum& sum) {
  if (sum.total <= kShortLimit) return Short3(sum.wait, sum.wait_n);  // all of it still waits
  std::uint64_t acc[8];
  // Works on copies, so the sum stays as it is and can take more bytes after its value was read.
  std::memcpy(acc, sum.acc, sizeof acc);
  std::size_t block_stripes = sum.block_stripes;
  std::size_t stripes = (sum.wait_n - 1) / kSum3Stripe;
  TakeStripes(acc, &block_stripes, sum.wait, stripes);
  unsigned char final_stripe[kSum3Stripe];
  if (sum.wait_n >= kSum3Stripe) {
    std::memcpy(final_stripe, sum.wait + sum.wait_n - kSum3Stripe, kSum3Stripe);
  } else {
    // With 10 bytes waiting, the final stripe is the last 54 bytes of the stripe taken before
    // them, then those 10. A total above kShortLimit with so few waiting means that stripes were
    // taken, so last is filled.
    std::size_t borrowed = kSum3Stripe - sum.wait_n;
    std::memcpy(final_stripe, sum.last + sum.wait_n, borrowed);
    std::memcpy(final_stripe + borrowed, sum.wait, sum.wait_n);
  }
  Accumulate(acc, final_stripe, kSecret + kLastStripeKey);
  std::uint64_t h = sum.total * kP1;
  for (std::size_t i = 0; i < 4; ++i) {
    const unsigned char* key = kSecret + kMergeKey + 16 * i;
    h += MulFold(acc[2 * i] ^ Read64(key), acc[2 * i + 1] ^ Read64(key + 8));
  }
  return Avalanche3(h);
}

// ---------------------------------------------------------------- XXH64

void Update64(Sum* sum, const unsigned char* p, std::size_t n) {
  sum->total += n;
  if (sum->held_n > 0) {
    // Unlike Update3, a stripe is taken as soon as it is full, so held_n stays below kSumStripe
    // between calls. With 20 held and n = 50, 12 bytes complete the stripe, one more is taken
    // directly and 6 are held.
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

std::uint64_t Value64(const Sum& sum) {
  const std::uint64_t* v = sum.lane;
  std::uint64_t h = 0;
  // Tests the total, not held_n, which is 0 again after exactly 32 bytes although the lanes have
  // been used.
  if (sum.total >= kSumStripe) {
    h = Rotl(v[0], 1) + Rotl(v[1], 7) + Rotl(v[2], 12) + Rotl(v[3], 18);
    for (int i = 0; i < 4; ++i) h = Merge(h, v[i]);
  } else {
    h = v[2] + kP5;  // the third lane still holds the seed
  }
  h += sum.total;
  const unsigned char* p = sum.held;
  std::size_t n = sum.held_n;
  // The tail goes by eights, then at most one four, then single bytes: 15 held bytes take one step
  // of 8, one of 4 and three of 1.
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

}  // namespace

// The bytes may come in pieces of any size with the same result. The kind must be set before the
// first piece and kept, since each function has its own fields in the sum.
void SumUpdate(Sum* sum, const void* bytes, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  if (sum->kind == kSumXxh3) Update3(sum, p, n);
  else Update64(sum, p, n);
}

std::uint64_t SumValue(const Sum& sum) { return sum.kind == kSumXxh3 ? Value3(sum) : Value64(sum); }

std::uint64_t SumOf(const void* bytes, std::size_t n, SumKind kind) {
  // Only the kind is set here, so the starting lanes and accumulators have to come from Sum's own
  // initial values.
  Sum sum;
  sum.kind = kind;
  SumUpdate(&sum, bytes, n);
  return SumValue(sum);
}

namespace {
constexpr char kXxh3Name[] = "XXH3-64";
}  // namespace

// Gives a null pointer for a kind other than XXH3, so a caller has to test the result before using
// it as text.
const char* SumKindName(SumKind kind) { return kind == kSumXxh3 ? kXxh3Name : nullptr; }

bool SumKindNamed(const char* name, std::size_t n, SumKind* kind) {
  // The length is compared first, so name needs no terminator and no more than its n bytes are
  // read. The match is exact, case included, and kind is left untouched when it fails.
  if (n != sizeof kXxh3Name - 1 || std::memcmp(name, kXxh3Name, n) != 0) return false;
  *kind = kSumXxh3;
  return true;
}

}  // namespace areas
