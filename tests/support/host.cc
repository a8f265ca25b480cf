// This process's view of the host, the part that is the same on every host.
#include "support/host.h"

#include <cstdlib>

#include "frame/dos.h"

namespace karvelo_test {

std::string HostOf(const std::string& dos_path) {
  std::string host;
  if (!frame::HostPath(dos_path.c_str(), &host)) return "<unmapped>";
  return host;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both fields are copied before the body overwrites them, so nested objects unwind to the outer
// values when they end in reverse order.
ScopedHeldRetry::ScopedHeldRetry(int retries, int pause_ms)
    : saved_retries(frame::g_held_retry.retries), saved_pause_ms(frame::g_held_retry.pause_ms) {
  frame::g_held_retry.retries = retries;
  frame::g_held_retry.pause_ms = pause_ms;
}

ScopedHeldRetry::~ScopedHeldRetry() {
  frame::g_held_retry.retries = saved_retries;
  frame::g_held_retry.pause_ms = saved_pause_ms;
}

// name is kept as a bare pointer and read again by the destructor, so the caller's text must
// outlive the object.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name(name) {
  const char* old = std::getenv(name);
  had = old != nullptr;
  // The copy has to come before SetEnv, since changing the variable may invalidate the text old
  // points to.
  if (had) saved = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
  if (had) SetEnv(name, saved);
  else UnsetEnv(name);
}

}  // namespace karvelo_test
