// Placeholder definitions until this file is written.
#include "msgbase/mbf.h"

#include <utility>

namespace msgbase {

double MbfToDouble(const unsigned char[4]) { return 0; }
void DoubleToMbf(double, unsigned char mbf[4]) { mbf[0] = mbf[1] = mbf[2] = mbf[3] = 0; }
std::int32_t MbfToInt(const unsigned char[4]) { return 0; }
void IntToMbf(std::int32_t, unsigned char mbf[4]) { mbf[0] = mbf[1] = mbf[2] = mbf[3] = 0; }

}  // namespace msgbase
