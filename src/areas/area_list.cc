// Placeholder definitions until this file is written.
#include "areas/area_list.h"

#include <utility>

namespace areas {

std::int16_t CountAreas() { return -1; }
std::int16_t ReadAreaRecord(std::int16_t, AreaField) { return -1; }

}  // namespace areas
