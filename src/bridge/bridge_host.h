// What karvelo-bridge needs from the host beyond the layer over the host
// (frame/dos.h and frame/host.h, which hold the spool's files by host path
// and find karvelo beside this program): the run of karvelo with its output
// in files and its end recorded, the claim lock that a run holds, the spool's
// lock, change notifications on the spool, and the stop request (a signal,
// or a console event on Windows). bridge_posix.cc and bridge_windows.cc
// provide them; the build picks one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

using Handle = std::intptr_t;
constexpr Handle kNone = -1;

// Seconds between asking karvelo to stop at its time limit and ending it:
// enough for it to close its files, short enough that no node waits long.
constexpr int kStopGraceSeconds = 10;

// --- Stop requests ---------------------------------------------------------

// From now on SIGTERM and SIGINT (Windows: Ctrl-C, Ctrl-Break, the console
// closing) only ask the service to stop; SIGPIPE is ignored.
void InstallStopHandlers();

// True once a stop was asked for.
bool StopRequested();

// --- Files that this process makes ------------------------------------------

// From now on the files that this process creates are for its user and group
// only (POSIX: umask 007); karvelo gets the umask that the service started
// with. Nothing on Windows, where the spool's folder gives the rights.
void RestrictNewFiles();

// --- The run -------------------------------------------------------------------

// What one run of karvelo needs.
struct RunPlan {
  std::string program;            // host path of karvelo
  std::vector<std::string> args;  // after the program name
  std::string cwd;                // host directory to start in
  std::string claim;              // the .RUN file: its lock lives as long as the run
  std::string out;                // the .OUT file: standard output
  std::string err;                // the .ERR file: standard error
  std::string status;             // the .STS file: how the run ended
  int limit_seconds = 0;          // karvelo is stopped after this long; 0: never
};

// A run in progress.
struct Run {
  Handle process = kNone;     // POSIX: the keeper's pid; Windows: karvelo's process
  Handle claim_lock = kNone;  // the open claim file whose lock the run holds
  Handle ended = kNone;       // POSIX: a pipe that the keeper's end closes
  std::int64_t started_ns = 0;  // Windows: when karvelo started, for its limit
  std::int64_t stop_asked_ns = 0;  // Windows: when it was asked to stop, 0 before
  RunPlan plan;
};

// Starts karvelo with this process's environment and LC_ALL=C, never through
// a shell, its standard input empty, standard output and error in the files.
// Whatever becomes of this process, the end of the run is written to the
// status file (POSIX: by a keeper process that outlives the service). A run
// longer than plan.limit_seconds is asked to stop (SIGTERM; Windows: Ctrl-Break)
// and ended kStopGraceSeconds later (SIGKILL; Windows: terminated); its status
// is then kEndLimit. Returns
// 0, or -1 with the reason in *why when nothing could be started.
int StartRun(const RunPlan& plan, Run* run, std::string* why);

// Waits up to ms milliseconds. Returns true when the run has ended and its
// status file is written (the claim lock is then released).
bool WaitRun(Run& run, int ms);

// True while some process (a run left by an earlier service) holds the lock
// of the claim file.
bool ClaimHeld(const std::string& claim);

// --- Exclusive use of the spool ------------------------------------------------

// Locks the file (created when missing) for this process alone, for its
// whole life (neither karvelo nor a keeper keeps it). Returns 0 when held,
// 1 when another process holds it, -1 when it cannot be opened
// (frame::HostLastReason tells why).
int LockSpool(const std::string& path);

// --- Notifications ---------------------------------------------------------------

// Starts watching the directory for new names and writes. Returns 0, or -1
// when the host gives no notifications there (then WaitChange only sleeps).
int OpenWatch(const std::string& dir);

// Waits until something changed in the watched directory, ms milliseconds
// passed, or a stop was asked for.
void WaitChange(int ms);

}  // namespace bridge
