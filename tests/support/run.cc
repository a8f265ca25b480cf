// The programs under test, the part that is the same on every host: which
// executable a test starts and how host paths reach it.
#include "support/run.h"

#include <algorithm>
#include <cstdlib>

namespace karvelo_test {

// Each helper here turns a path or a tool name into the form the current kind of run needs. An
// empty runner, from a variable unset or set to "", means a native run and leaves paths as they
// are. The runner is read from the environment at each call, while the emulator and the tool
// prefix are fixed when the tests are compiled.
std::string TestRunner() {
  const char* runner = std::getenv("KARVELO_TEST_RUNNER");
  return runner != nullptr ? runner : "";
}

std::string ProgramUnderTest(const std::string& built) {
  if (TestRunner().empty()) return built;
  const char* bin = std::getenv("KARVELO_TEST_BIN");
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
  std::string name = built.substr(built.rfind('/') + 1);
  // The ".exe" ending also makes PrepareExec start the program through the runner. With
  // KARVELO_TEST_BIN=/w, "/b/karvelo" becomes "/w/karvelo.exe".
  return std::string(bin != nullptr ? bin : ".") + "/" + name + ".exe";
}

std::string ProgramPath(const std::string& host_path) {
  // Relative paths keep their forward slashes; "/tmp/a" becomes "Z:\tmp\a".
  if (TestRunner().empty() || host_path.empty() || host_path[0] != '/') return host_path;
  std::string windows = "Z:" + host_path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

std::string NativeOnly(const char* what) {
  if (TestRunner().empty()) return "";
  return std::string("needs ") + what + ", which only a native program offers (the program under test runs under " +
         TestRunner() + ")";
}

std::string TestEmulator() {
#ifdef KARVELO_TEST_EMULATOR
  return KARVELO_TEST_EMULATOR;
#else
  return "";
#endif
}

std::string NotUnderEmulator(const char* what) {
  if (TestEmulator().empty()) return "";
  return std::string("needs ") + what + ", which a program run under " + TestEmulator() +
         " cannot do; covered by the build machine's native run";
}

std::string TargetTool(const std::string& tool) {
#ifdef KARVELO_TARGET_TOOL_PREFIX
  return KARVELO_TARGET_TOOL_PREFIX + tool;
#else
  return tool;
#endif
}

std::string KarveloExe() { return ProgramUnderTest(KARVELO_EXE); }

std::string KarveloCheckExe() { return ProgramUnderTest(KARVELO_CHECK_EXE); }

std::string KarveloViewExe() { return ProgramUnderTest(KARVELO_VIEW_EXE); }

std::string KarveloBridgeExe() { return ProgramUnderTest(KARVELO_BRIDGE_EXE); }

}  // namespace karvelo_test
