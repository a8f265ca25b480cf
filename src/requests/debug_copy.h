// The debug copy of processed messages: a readable record of each one,
// appended to "debug.msg" in the current directory while debugging is on.
#pragma once

#include <cstddef>

namespace requests {

// Appends the separator, sender and date lines and the body (separators as
// LF, trailing spaces dropped) of the message just processed.
void DumpDebugMessage(unsigned char* body, std::size_t length);

}  // namespace requests
