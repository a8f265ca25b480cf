// Another process that holds a file, on a POSIX host: a forked child with a
// whole-file flock.
#include "support/locks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace karvelo_test {

FileHolder::FileHolder(const std::string& host_path, bool exclusive, int hold_ms) {
  int ready[2];
  if (pipe(ready) != 0) return;
  pid = fork();
  if (pid == 0) {
    close(ready[0]);
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    char ok = fd >= 0 && flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? '1' : '0';
    if (write(ready[1], &ok, 1) != 1 || ok != '1') _exit(1);
    if (hold_ms < 0) pause();
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    _exit(0);
  }
  close(ready[1]);
  char ok = '0';
  if (pid > 0 && (read(ready[0], &ok, 1) != 1 || ok != '1')) {
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  close(ready[0]);
}

FileHolder::~FileHolder() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace karvelo_test
