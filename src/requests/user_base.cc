// Placeholder definitions until this file is written.
#include "requests/user_base.h"

#include <utility>

namespace requests {

int FindUserSecurity(const char*) { return -1; }

}  // namespace requests
