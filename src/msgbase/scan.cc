// Placeholder definitions until this file is written.
#include "msgbase/scan.h"

#include <utility>

namespace msgbase {

long g_lowest;
int ScanMessages() { return -1; }
int RetireIndexEntry(const unsigned char*) { return -1; }

}  // namespace msgbase
