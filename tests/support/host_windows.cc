// This process's view of a Windows host: the environment and path spelling.
#include "support/host.h"

#include <algorithm>
#include <cstdlib>

namespace karvelo_test {

void SetEnv(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

// An empty value removes the variable on Windows.
void UnsetEnv(const char* name) { _putenv_s(name, ""); }

std::string HostSpelling(const std::string& host_path) {
  std::string spelled = host_path;
  std::replace(spelled.begin(), spelled.end(), '/', '\\');
  return spelled;
}

}  // namespace karvelo_test
