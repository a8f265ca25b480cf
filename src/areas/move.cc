// Placeholder definitions until this file is written.
#include "areas/move.h"

#include <utility>

namespace areas {

std::int16_t CheckMove() { return -1; }
std::int16_t RunMove() { return -1; }

}  // namespace areas
