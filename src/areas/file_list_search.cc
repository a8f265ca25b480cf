// Placeholder definitions until this file is written.
#include "areas/file_list_search.h"

#include <utility>

namespace areas {

std::int16_t FindEntry(const char*) { return -1; }
std::int16_t FindInsertPoint(const char*) { return -1; }
bool SafeFileName(const char*) { return false; }

}  // namespace areas
