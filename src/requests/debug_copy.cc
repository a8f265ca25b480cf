// Placeholder definitions until this file is written.
#include "requests/debug_copy.h"

#include <utility>

namespace requests {

void DumpDebugMessage(unsigned char*, std::size_t) {}

}  // namespace requests
