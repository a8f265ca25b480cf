// Shared test fixtures: temporary directories, whole-file reads and writes,
// running the built executable (natively, or a Windows build through a runner
// such as wine), and the builder of small boards on one or two mapped drives
// with their configuration, area list, file lists and files. Runs of programs
// exist on a POSIX host only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace karvelo_test {

// A fresh directory under $TMPDIR, removed with everything in it at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

// Whole-file helpers on host paths. WriteFile throws when the file cannot be
// written; ReadFile answers "" for a missing file; MakeDirs creates every
// missing directory of the path; ListDir answers the sorted names in a
// directory without "." and "..", none when it cannot be read.
void WriteFile(const std::string& host_path, const std::string& bytes);
std::string ReadFile(const std::string& host_path);
bool FileExists(const std::string& host_path);
void MakeDirs(const std::string& host_path);
std::vector<std::string> ListDir(const std::string& host_path);

struct RunResult {
  int status = -1;   // exit status 0 to 255, or 1000 + signal number
  std::string out;   // standard output
  std::string err;   // standard error
};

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

// The path of the karvelo executable under test (see ProgramUnderTest).
std::string KarveloExe();

// The path of the built karvelo-check executable.
std::string KarveloCheckExe();

// The path of the built karvelo-bridge executable (karvelo is beside it).
std::string KarveloBridgeExe();

// Starts a program in the background (POSIX host) as RunProgram would, with
// standard output and error appended to the host files out and err. Answers
// its process id; WaitStatus collects it.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& out, const std::string& err);

// Copies the tree under host directory from into to.
void CopyTree(const std::string& from, const std::string& to);

// A copy of the demo board in dir: examples/board as drive C: (dir/c), the
// shipped configuration of the language ("en" or "fr") as
// C:\KARVELO\KARVELO.CFG, its templates in C:\KARVELO\TPL, and dir/run as the
// directory of runs. Answers dir/c.
std::string CopyDemoBoard(const std::string& dir, const std::string& language);

// The program under test runs natively unless KARVELO_TEST_RUNNER names a
// runner (wine): then the programs are the Windows executables in the
// directory KARVELO_TEST_BIN, started through the runner, and host paths that
// reach them take wine's form.

// The runner, "" for native runs.
std::string TestRunner();

// The program under test for the path of a built program: itself natively,
// else KARVELO_TEST_BIN/<its name>.exe.
std::string ProgramUnderTest(const std::string& built);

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

// Why a test cannot run under the emulator, "" when it can: what it needs (a
// program of the target that starts another one, a trace of the system
// calls) only the build machine's native run offers. For GTEST_SKIP() << reason.
std::string NotUnderEmulator(const char* what);

// A binutils tool for the programs under test: the target's own in a cross
// build ("strip" gives "aarch64-linux-gnu-strip"), else the tool itself.
std::string TargetTool(const std::string& tool);

// The identity of a file (its inode or file index; 0 when it is missing): a
// renamed file keeps it, a copy gets another.
std::uint64_t FileIdentity(const std::string& host_path);

// The host path of a DOS path as the layer over the host answers it, or
// "<unmapped>".
std::string HostOf(const std::string& dos_path);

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

// Seconds from start until now.
double SecondsSince(std::chrono::steady_clock::time_point start);

// A whole-file lock taken through a new handle: what the layer answered and
// how long it took.
struct TimedLock {
  int result = -1;
  double seconds = 0;
};

// Opens the host file with mode in the compatibility sharing mode and locks
// it whole with DosLock (with DosLockWait when wait is set).
TimedLock LockWhole(const std::string& host_path, int mode, bool wait = false);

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

// One 96-byte area list record: list path, directory, description, CR LF.
std::string AreaRecord(const std::string& list, const std::string& dir, const std::string& desc);

// A board in a temporary directory: drive C: is <root>/c, drive D: is <root>/d,
// the program runs in <root>/work. The configuration starts with the 21 keys
// set to paths on C: (see the .cc for the values) and English.
struct Board {
  Board();
  TempDir root;
  std::string drive_c;  // host directory of C:
  std::string drive_d;  // host directory of D:
  std::string work;     // current directory of runs
  std::vector<std::pair<std::string, std::string>> config;  // key, value in order

  // Sets a key's value (appends the key when it is not there yet).
  void Set(const std::string& key, const std::string& value);
  // Removes a key's line.
  void Unset(const std::string& key);
  // The value of a key.
  std::string Get(const std::string& key) const;
  // The configuration text, CR LF line ends.
  std::string ConfigText() const;
  // Writes the configuration to C:\KARVELO.CFG.
  void WriteConfig() const;

  // Host path of a DOS path on C: or D: ("C:\BBS\A.LST").
  std::string Host(const std::string& dos_path) const;
  void Write(const std::string& dos_path, const std::string& bytes) const;
  std::string Read(const std::string& dos_path) const;
  bool Exists(const std::string& dos_path) const;

  // Appends an area to the area list (DirList) and creates its directory.
  // Returns the new area's number.
  int AddArea(const std::string& list_path, const std::string& dir, const std::string& desc);
  int areas = 0;

  // Runs karvelo with C:\KARVELO.CFG (written first) and the extra arguments,
  // with KARVELO_DRIVE_C and KARVELO_DRIVE_D set.
  RunResult Run(const std::vector<std::string>& extra_args) const;
  // Runs karvelo with exactly these arguments after argv[0].
  RunResult RunArgs(const std::vector<std::string>& args) const;
  std::vector<std::string> Env() const;
};

// A file list entry line with its continuation lines, CR LF ends.
std::string Entry(const std::string& name, const std::vector<std::string>& lines);

// The event texts of a log file, one per line in order, without the 0xFE
// frame, the time stamp and the spaces that pad a text to 80 columns. A line
// that is not of the log format is given whole, prefixed with "?".
std::vector<std::string> LogEvents(const std::string& host_path);

// A catalogue message filled in as the program fills it (the message is the format).
std::string FormatMessage(const char* format, ...);

// Every regular file under a host directory, by path relative to it, with its
// bytes; for checks that a run changed nothing.
std::map<std::string, std::string> TreeSnapshot(const std::string& host_dir);

// Replaces the time stamps of log lines echoed on the console
// ("\xFE dd MMM yy  hh:mm : ") by "\xFE <stamp> : ".
std::string MaskStamps(const std::string& text);

// A log line as the console echo shows it after MaskStamps: the event text
// padded to 80 columns, framed, with a line feed.
std::string EchoLine(const std::string& event);

// Standard error with the system's reason in each cause line ("karvelo: DOS
// (HOST): REASON; ADVICE", French " : " and " ; ") replaced by "<reason>",
// since that text is the host's own.
std::string MaskReasons(const std::string& err);

// A host path as this host's layer spells it in a cause line of an in-process
// test: as given on POSIX, with backslashes on Windows.
std::string HostSpelling(const std::string& host_path);

// The cause line of a failed call on dos_path as the program under test
// prints it after MaskReasons, in English or in French.
std::string CauseLine(const std::string& dos_path, const std::string& host_path, const std::string& advice,
                      bool french = false);

// Runs karvelo on the board (configuration written first) under a wrapper
// program such as strace: prefix, then the executable and its arguments.
RunResult RunBoardUnder(const Board& board, const std::vector<std::string>& prefix,
                        const std::vector<std::string>& extra_args);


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

// Waits for the child; answers its exit status 0 to 255, or 1000 + the signal
// number that ended it.
int WaitStatus(pid_t pid);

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

// DOS machines under DOSBox (POSIX hosts), for the DOS side of the host
// service: Debian's dosbox run headless on a configuration made here.

// Why the DOSBox tests cannot run, "" when they can: dosbox is not on PATH,
// or KARVELO.COM and the test programs were not built (no NASM).
std::string DosboxMissing();

// The path of the karvelo-bridge built beside karvelo, "" when there is none.
std::string BridgeExe();

// Starts a program in the background with exactly the environment given
// (plus PATH and TZ=UTC), standard input from /dev/null, standard output and
// standard error appended to log_path. Answers its process id.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, const std::string& log_path);

// Waits up to seconds for the process to end, killing it (SIGKILL) after
// that; answers its status as WaitStatus does.
int WaitOrKill(pid_t pid, double seconds);

// What one call from a DOS batch file left: its standard output and standard
// error as the DOS side wrote them, and its errorlevel (-1 when the batch
// file never recorded one, -2 for a value outside 0, 1, 10-13, 254, 255).
struct DosCall {
  std::string out;
  std::string err;
  int errorlevel = -1;
};

// A DOS machine under DOSBox: C: is a board's drive, D: is <dir>/d, made
// here, holding KARVELO.COM, the test programs (ERRTO.COM, LOCKHOLD.COM), the spool
// D:\SPOOL and the outputs of the calls in D:\OUT. The batch file D:\RUN.BAT
// runs with D:\ as the current directory (or DOSBox's Z:\, where a session
// starts, when stay_on_z is set), then DOSBox exits.
struct DosMachine {
  DosMachine(const std::string& dir, const std::string& drive_c);
  std::string dir;
  std::string drive_c;
  std::string drive_d;
  bool stay_on_z = false;
  std::vector<std::string> mounts;  // more drives: "E <host directory>"
  std::vector<std::string> lines;  // of the batch file, without line ends
  int calls = 0;

  // The host path of the spool D:\SPOOL.
  std::string Spool() const;
  // Adds a line to the batch file.
  void Line(const std::string& line);
  // Adds a call of the DOS command line (a program and its arguments) whose
  // standard output, standard error and errorlevel are recorded; answers the
  // call's number for Result.
  int Call(const std::string& command);
  // Writes the batch file and the configuration and starts DOSBox.
  pid_t Start() const;
  // Starts DOSBox and waits for it (killed after seconds); answers true when
  // it ended on its own.
  bool Run(double seconds = 60) const;
  DosCall Result(int call) const;
  // The environment of karvelo-bridge (or of karvelo run natively) for this
  // machine's drives.
  std::vector<std::string> DriveEnv() const;
};

// Standard output or error as the DOS side prints it: each LF that does not
// follow a CR becomes CR LF.
std::string DosLineEnds(const std::string& text);

}  // namespace karvelo_test
