// Placeholder definitions until this file is written.
#include "requests/templates.h"

#include <utility>

namespace requests {

int ExpandTemplate(const char*, char*) { return -1; }
int ReplyFromTemplate(const char*) { return -1; }

}  // namespace requests
