// A whole-file lock taken and timed through the layer over the host.
#include "support/locks.h"

#include <chrono>

#include "support/host.h"

namespace karvelo_test {

TimedLock LockWhole(const std::string& host_path, int mode, bool wait) {
  TimedLock lock;
  frame::DosFile file;
  if (frame::DosOpen(host_path.c_str(), mode, frame::kBinary, frame::kShareCompat, &file) != 0) return lock;
  auto start = std::chrono::steady_clock::now();
  lock.result = wait ? frame::DosLockWait(file) : frame::DosLock(file, 0, 0);
  lock.seconds = SecondsSince(start);
  return lock;
}

}  // namespace karvelo_test
