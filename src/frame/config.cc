// Placeholder definitions until this file is written.
#include "frame/config.h"

#include <utility>

namespace frame {

Config g_config;
char g_config_path[kPathValue];
char g_exe_path[kPathValue];
void ResetConfig() {}
int LoadConfig() { return -1; }

}  // namespace frame
