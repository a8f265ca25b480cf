// Placeholder definitions until this file is written.
#include "requests/forward.h"

#include <utility>

namespace requests {

int ForwardRequest(unsigned char*) { return -1; }

}  // namespace requests
