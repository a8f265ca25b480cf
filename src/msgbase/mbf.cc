// MBF reals: the message base's 4-byte Microsoft Binary Format numbers. The
// conversions move the sign, exponent and mantissa bits between the MBF layout
// and an IEEE double's bits; they do no floating-point arithmetic of their own.
#include "msgbase/mbf.h"

#include <cstring>

namespace msgbase {

namespace {

// The MBF exponent bias is 129, the double's 1023.
constexpr int kExponentShift = 1023 - 129;
// The double's fraction has 52 bits, the MBF mantissa 23: 29 are dropped.
constexpr int kDroppedBits = 52 - 23;

std::uint64_t DoubleBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

double MbfToDouble(const unsigned char mbf[4]) {
  if (mbf[3] == 0) return 0.0;
  std::uint64_t sign = (mbf[2] & 0x80u) ? 1 : 0;
  std::uint64_t exponent = static_cast<std::uint64_t>(mbf[3]) + kExponentShift;
  std::uint64_t mantissa = (static_cast<std::uint64_t>(mbf[2] & 0x7Fu) << 16) |
                           (static_cast<std::uint64_t>(mbf[1]) << 8) | mbf[0];
  std::uint64_t bits = (sign << 63) | (exponent << 52) | (mantissa << kDroppedBits);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void DoubleToMbf(double value, unsigned char mbf[4]) {
  std::uint64_t bits = DoubleBits(value);
  unsigned sign = static_cast<unsigned>(bits >> 63);
  unsigned exponent = static_cast<unsigned>((bits >> 52) & 0x7FFu);
  std::uint32_t mantissa = static_cast<std::uint32_t>((bits & 0xFFFFFFFFFFFFFull) >> kDroppedBits);
  mbf[0] = static_cast<unsigned char>(mantissa & 0xFFu);
  mbf[1] = static_cast<unsigned char>((mantissa >> 8) & 0xFFu);
  mbf[2] = static_cast<unsigned char>((sign << 7) | ((mantissa >> 16) & 0x7Fu));
  mbf[3] = exponent == 0 ? 0 : static_cast<unsigned char>((exponent - kExponentShift) & 0xFFu);
}

std::int32_t MbfToInt(const unsigned char mbf[4]) {
  double value = MbfToDouble(mbf);
  // A damaged number beyond the 32-bit range is held at the range's ends:
  // converting it as it is would be undefined.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

void IntToMbf(std::int32_t value, unsigned char mbf[4]) {
  DoubleToMbf(static_cast<double>(value), mbf);
}

}  // namespace msgbase
