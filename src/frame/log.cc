// Placeholder definitions until this file is written.
#include "frame/log.h"

#include <utility>

namespace frame {

void LogError(const char*, ...) {}
void LogUser(const char*, ...) {}
void LogUsage(const char*, ...) {}
char* FormatLogDate(std::uint32_t) { return nullptr; }
char* FormatLongDate(std::uint32_t) { return nullptr; }

}  // namespace frame
