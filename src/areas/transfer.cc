// Placeholder definitions until this file is written.
#include "areas/transfer.h"

#include <utility>

namespace areas {

std::int16_t TransferFile(const char*, const char*) { return -1; }
std::int16_t ReplaceList(const char*, const char*) { return -1; }
std::int16_t BackupFile(const char*) { return -1; }
void BackupName(const char*, char* out, int) { out[0] = 0; }

}  // namespace areas
