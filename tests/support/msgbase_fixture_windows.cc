// The strace fault loops of the message base tests on a Windows host: there
// is no tracer, so HaveStrace() is false and the loops skip before they run.
#include <windows.h>

#include "support/msgbase_fixture.h"
#include "support/run.h"

namespace karvelo_test {

std::string SelfExe() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return n > 0 && n < sizeof path ? std::string(path, n) : "";
}

bool HaveStrace() { return false; }

int CountWrites(const std::vector<std::string>&, const std::vector<std::string>&, const std::string&,
                const std::vector<std::string>&) {
  return -1;
}

RunResult RunWithFailedWrite(const std::vector<std::string>&, const std::vector<std::string>&,
                             const std::string&, const std::vector<std::string>&, int) {
  return RunResult{};
}

// The loops' clean rerun: never reached, since they skip before it.
RunResult RunProgram(const std::vector<std::string>&, const std::vector<std::string>&, const std::string&) {
  return RunResult{};
}

RunResult RunWithFailedCall(const std::vector<std::string>&, const std::vector<std::string>&,
                            const std::string&, const std::vector<std::string>&, const std::string&, int) {
  return RunResult{};
}

}  // namespace karvelo_test
