// Running a program on a pseudo-terminal in raw mode: the child is started,
// drained and waited for by the same pieces as the pipe runner.
#include "support/terminal.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace karvelo_test {

RunResult RunInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& cwd) {
  ExecPlan plan;
  PrepareExec(argv, RunEnvironment(env), cwd, &plan);
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) ExecChild(plan);
  RunResult result;
  result.out = DrainFd(master);
  close(master);
  result.status = WaitStatus(pid);
  return result;
}

}  // namespace karvelo_test
