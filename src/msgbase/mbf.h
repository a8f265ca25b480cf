// MBF reals: the 4-byte Microsoft Binary Format numbers of the message base,
// converted on their bits to and from IEEE doubles, and integers through them.
#pragma once

#include <cstdint>

namespace msgbase {

// The value of the 4 MBF bytes (exponent byte 0 reads as 0).
double MbfToDouble(const unsigned char mbf[4]);

// Writes the MBF form of value (fraction bits dropped without rounding).
void DoubleToMbf(double value, unsigned char mbf[4]);

// The MBF value truncated toward zero into a signed 32-bit integer.
std::int32_t MbfToInt(const unsigned char mbf[4]);

// The MBF form of an integer, through an exact double.
void IntToMbf(std::int32_t value, unsigned char mbf[4]);

}  // namespace msgbase
