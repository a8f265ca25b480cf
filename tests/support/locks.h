// Locks between processes, for the tests of sharing modes and region locks:
// another process that holds a file as a board's node does, a whole-file
// lock taken and timed here, and the cases of a lock against another
// process's that every host's layer must answer alike.
#pragma once

#include <sys/types.h>

#include <string>

#include "frame/dos.h"

namespace karvelo_test {

// Another process that holds a host file open with a whole-file sharing lock,
// as a board's node holds a file list (POSIX host): a forked child takes
// flock LOCK_EX (exclusive) or LOCK_SH and keeps it for hold_ms (for ever
// when negative). The child is killed and reaped when the object goes; pid is
// not positive when the lock could not be taken.
struct FileHolder {
  FileHolder(const std::string& host_path, bool exclusive, int hold_ms);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  pid_t pid = -1;
};

// A whole-file lock taken through a new handle: what the layer answered and
// how long it took.
struct TimedLock {
  int result = -1;
  double seconds = 0;
};

// Opens the host file with mode in the compatibility sharing mode and locks
// it whole with DosLock (with DosLockWait when wait is set).
TimedLock LockWhole(const std::string& host_path, int mode, bool wait = false);

// A whole-file lock against another process's: a file holding bytes, locked
// whole by another process that opened it with holder_mode and keeps the
// lock for hold_ms (for ever when negative); then LockWhole with lock_mode
// and wait. What the layer answers, and the bounds of how long it takes: a
// conflicting DosLock is tried again each second, ten times.
struct WholeLockCase {
  const char* bytes;
  int holder_mode;
  int hold_ms;
  int lock_mode;
  bool wait;
  int result;
  double min_seconds;
  double max_seconds;
};

inline constexpr WholeLockCase kLockRetriedUntilReleased = {
    "0123456789", frame::kReadWrite, 1500, frame::kRead, false, 0, 1.0, 5.0};
inline constexpr WholeLockCase kReadLocksShared = {
    "0123456789", frame::kRead, -1, frame::kRead, false, 0, 0.0, 0.5};
inline constexpr WholeLockCase kLockNeverReleased = {
    "0123456789", frame::kReadWrite, -1, frame::kReadWrite, false, -1, 9.5, 13.0};
inline constexpr WholeLockCase kWaitingLockWaits = {
    "", frame::kWrite, 700, frame::kReadWrite, true, 0, 0.3, 60.0};

}  // namespace karvelo_test
