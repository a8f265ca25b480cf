// Placeholder definitions until this file is written.
#include "frame/startup.h"

#include <utility>

namespace frame {

int StartUp(int, char**, int) { return -1; }

}  // namespace frame
