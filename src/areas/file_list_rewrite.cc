// Placeholder definitions until this file is written.
#include "areas/file_list_rewrite.h"

#include <utility>

namespace areas {

std::int16_t RewriteLists() { return -1; }

}  // namespace areas
