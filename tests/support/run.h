// The programs under test and their runs: which executable a test starts
// (natively, a Windows build through a runner such as wine, a cross build's
// under its emulator), running it and collecting what it printed, starting
// one in the background, and running as another user. Runs of programs
// exist on a POSIX host only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace karvelo_test {

struct RunResult {
  int status = -1;   // exit status 0 to 255, or 1000 + signal number
  std::string out;   // standard output
  std::string err;   // standard error
};

// ---------------------------------------------------------------- the programs under test

// The program under test runs natively unless KARVELO_TEST_RUNNER names a
// runner (wine): then the programs are the Windows executables in the
// directory KARVELO_TEST_BIN, started through the runner, and host paths that
// reach them take wine's form.

// The runner, "" for native runs.
std::string TestRunner();

// The program under test for the path of a built program: itself natively,
// else KARVELO_TEST_BIN/<its name>.exe.
std::string ProgramUnderTest(const std::string& built);

// The built programs as the tests run them (see ProgramUnderTest).
std::string KarveloExe();
std::string KarveloCheckExe();
std::string KarveloViewExe();
std::string KarveloBridgeExe();  // karvelo is beside it

// The path of the karvelo-bridge built beside karvelo, "" when there is none.
std::string BridgeExe();

// A host path as the program under test names it: unchanged natively, an
// absolute path as Z:\... under wine.
std::string ProgramPath(const std::string& host_path);

// Why a test that needs what only a native program offers (a trace of its
// system calls, a pseudo-terminal) cannot run: "" when it can. For
// GTEST_SKIP() << reason.
std::string NativeOnly(const char* what);

// A cross build's tests run under an emulator (qemu-user): CTest starts the
// test programs through it, and the harness starts through it every program
// of the target that a test runs, since no binfmt handler is counted on. The
// emulator's command, "" for a native build.
std::string TestEmulator();

// The emulator's command as words, to go before program when it is one of
// the target's; none natively or for the build machine's own programs (sh,
// strip, dosbox).
std::vector<std::string> EmulatorPrefix(const std::string& program);

// Why a test cannot run under the emulator, "" when it can: what it needs (a
// program of the target that starts another one, a trace of the system
// calls) only the build machine's native run offers. For GTEST_SKIP() << reason.
std::string NotUnderEmulator(const char* what);

// A binutils tool for the programs under test: the target's own in a cross
// build ("strip" gives "aarch64-linux-gnu-strip"), else the tool itself.
std::string TargetTool(const std::string& tool);

// ---------------------------------------------------------------- runs

// Runs a program with exactly the environment given (plus PATH and TZ=UTC when
// not given; under a runner also what it needs, with the drive roots in its
// form) in directory cwd, with standard input from /dev/null. A program whose
// name ends in ".exe" starts through the runner.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd);

// Runs a program as RunProgram does, with standard output and standard error
// on one pipe, as `2>&1` gives them: out holds both in the order they
// arrived, err stays empty.
RunResult RunProgramOnePipe(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const std::string& cwd);

// Starts a program in the background (POSIX host) as RunProgram would, with
// standard output and error appended to the host files out and err. Answers
// its process id; WaitStatus collects it.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& out, const std::string& err);

// Starts a program in the background with exactly the environment given
// (plus PATH and TZ=UTC), standard input from /dev/null, standard output and
// standard error appended to log_path. Answers its process id.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& log_path);

// Waits for the child; answers its exit status 0 to 255, or 1000 + the signal
// number that ended it.
int WaitStatus(pid_t pid);

// Waits up to seconds for the process to end, killing it (SIGKILL) after
// that; answers its status as WaitStatus does.
int WaitOrKill(pid_t pid, double seconds);

// The pieces of a program run, shared by RunProgram and the pseudo-terminal
// runner.

// The environment of a run: env, plus PATH and TZ=UTC when env has none.
std::vector<std::string> RunEnvironment(const std::vector<std::string>& env);

// A program to start, made ready before the fork: the child of a fork may
// only call what is safe there, since another thread of the test (a host
// side served from a thread) may hold the allocator's lock at that moment.
struct ExecPlan {
  std::vector<std::string> command, env;
  std::vector<char*> args, envp;  // into command and env, each ending in nullptr
  std::string cwd;
};

// Fills *plan for argv with exactly env in cwd (empty: the current one),
// through the runner for a Windows program under test.
void PrepareExec(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& cwd, ExecPlan* plan);

// In a forked child: standard input from /dev/null, the plan's directory as
// the current one, then its command. Allocates nothing. Never returns: the
// child exits with 126 when the directory cannot be entered, 127 when the
// command cannot be run.
[[noreturn]] void ExecChild(const ExecPlan& plan);

// Everything read from fd until its end or a read error (a pseudo-terminal
// gives EIO once its program has closed it).
std::string DrainFd(int fd);

// ---------------------------------------------------------------- another user

// While it lives, the programs that RunProgram and RunProgramOnePipe start
// natively run as the user nobody when the tests run as root (through
// setpriv), once the tree at host_dir has been given to that user: root
// writes into any directory and opens any file, so a test of permissions and
// owners needs another user. Does nothing when the tests do not run as root.
// The tree goes back to root at the end, so that the test can clean it.
struct ScopedUnprivileged {
  explicit ScopedUnprivileged(const std::string& host_dir);
  ~ScopedUnprivileged();
  ScopedUnprivileged(const ScopedUnprivileged&) = delete;
  ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;
  std::string dir;
  bool active = false;
};

// The same for a test in this process: while it lives, the process acts as
// the user nobody (its effective user and group) when the tests run as root,
// once the tree at host_dir has been given to that user.
struct ScopedUnprivilegedHere {
  explicit ScopedUnprivilegedHere(const std::string& host_dir);
  ~ScopedUnprivilegedHere();
  ScopedUnprivilegedHere(const ScopedUnprivilegedHere&) = delete;
  ScopedUnprivilegedHere& operator=(const ScopedUnprivilegedHere&) = delete;
  std::string dir;
  bool active = false;
};

// The user and group ids that ScopedUnprivileged runs programs as (nobody,
// nogroup), and the name of that user.
constexpr unsigned kUnprivilegedId = 65534;
std::string UnprivilegedName();

}  // namespace karvelo_test
