// Running a program on a pseudo-terminal in raw mode.
#include "support/terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace karvelo_test {

RunResult RunInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& cwd) {
  std::vector<std::string> full_env = env;
  auto has = [&](const char* key) {
    return std::any_of(full_env.begin(), full_env.end(), [&](const std::string& e) {
      return e.rfind(std::string(key) + "=", 0) == 0;
    });
  };
  if (!has("PATH")) full_env.push_back("PATH=/usr/bin:/bin");
  if (!has("TZ")) full_env.push_back("TZ=UTC");
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : full_env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  RunResult result;
  char buf[4096];
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has closed the terminal
    result.out.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus)) result.status = 1000 + WTERMSIG(wstatus);
  return result;
}

}  // namespace karvelo_test
