// Placeholder definitions until this file is written.
#include "msgbase/post.h"

#include <utility>

namespace msgbase {

int PostMessage(unsigned char, unsigned char, const char*, const char*, const char*, const char*, const char*) { return -1; }
int TextToBlocks(const char*, unsigned char*) { return 0; }
void StampDateTime(unsigned char*, unsigned char*, std::uint32_t) {}

}  // namespace msgbase
