// The debug copy of processed messages: a readable record of each one,
// appended to "debug.msg" in the current directory while debugging is on.
#pragma once

#include <cstddef>

namespace requests {

// Appends the separator, sender and date lines and the body (separators as
// LF, trailing spaces dropped) of the message just processed. Returns 0, or
// -1 when the copy could not be written (logged when it cannot be opened).
int DumpDebugMessage(unsigned char* body, std::size_t length);

}  // namespace requests
