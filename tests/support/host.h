// This process's view of the host, for the tests that call the layer over
// the host directly: the host path of a DOS path and its spelling, the
// environment, how long an open waits for a held file, elapsed time, and a
// small disk of its own to fill up.
#pragma once

#include <chrono>
#include <string>

namespace karvelo_test {

// The host path of a DOS path as the layer over the host answers it, or
// "<unmapped>".
std::string HostOf(const std::string& dos_path);

// A host path as this host's layer spells it in a cause line of an in-process
// test: as given on POSIX, with backslashes on Windows.
std::string HostSpelling(const std::string& host_path);

// Sets or removes a variable of this process's environment.
void SetEnv(const char* name, const std::string& value);
void UnsetEnv(const char* name);

// Sets an environment variable for the life of the object, then restores it.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  const char* name;
  bool had = false;
  std::string saved;
};

// Sets how an open waits for a held file (frame::g_held_retry) for the life
// of the object, then restores it: retries further tries, pause_ms apart.
struct ScopedHeldRetry {
  ScopedHeldRetry(int retries, int pause_ms);
  ~ScopedHeldRetry();
  ScopedHeldRetry(const ScopedHeldRetry&) = delete;
  ScopedHeldRetry& operator=(const ScopedHeldRetry&) = delete;
  int saved_retries;
  int saved_pause_ms;
};

// Seconds from start until now.
double SecondsSince(std::chrono::steady_clock::time_point start);

// A small tmpfs of its own (POSIX hosts, root only: mount(2)), mode 0770,
// unmounted when the object ends.
struct SmallDisk {
  explicit SmallDisk(const std::string& path, const char* size = "256k");
  ~SmallDisk();
  // Fills it up: a file grows until the disk has no room left.
  void Fill() const;
  std::string path;
  bool mounted = false;  // false where the test may not mount: it then skips
};

}  // namespace karvelo_test
