// What karvelo-bridge needs from the host beyond the layer over the host
// (frame/dos.h and frame/host.h, which write, rename without replacing, flush
// directories and find karvelo beside this program): the spool's files by
// host path, the run of karvelo with its output in files and its end
// recorded, the claim lock that a run holds, change notifications on the
// spool, and the stop request (a signal, or a console event on Windows).
// bridge_posix.cc and bridge_windows.cc provide them; the build picks one.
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

// --- Files of the spool, by host path -----------------------------------------

// The host path of a name in a directory.
std::string JoinPath(const std::string& dir, const std::string& name);

// A name in a directory, with its modification time (nanoseconds since 1970)
// and its size, as the name itself shows them (a link is not followed).
struct SpoolFile {
  std::string name;
  std::int64_t mtime_ns = 0;
  std::int64_t size = 0;
  bool directory = false;
  bool special = false;  // neither a regular file nor a directory: a symbolic
                         // link (Windows: a reparse point), a FIFO, a device
                         // or a socket, which the service never opens
};

// The names of a directory, without "." and "..". Returns 0, or -1 when it
// cannot be read.
int ListFiles(const std::string& dir, std::vector<SpoolFile>* files);

// Makes the spool ready to serve. From now on the files that this process
// creates are for its user and group only (POSIX: umask 007; karvelo gets
// the umask that the service started with). A missing spool is created with
// the missing directories above it (POSIX: mode 2770, so that every file made
// in it gets its group). Returns 0; 1 when every user may write the spool
// (POSIX; its mode in *why, "0777"); -1 with the reason in *why.
int PrepareSpool(const std::string& dir, std::string* why);

// Reads up to max bytes of a regular file, opened without following a link
// and without waiting for a writer. Returns 0, or -1 when it cannot be read
// or is no regular file (the DOS side cannot make anything else).
int ReadBytes(const std::string& path, std::size_t max, std::string* bytes);

// Writes the bytes into a new regular file of that name (a regular file that
// had it is deleted first; a link there is deleted, never followed) and
// flushes it to the disk. Returns 0 or -1.
int WriteBytes(const std::string& path, const std::string& bytes);

// Writes the bytes over the start of an existing regular file (opened as
// ReadBytes opens it), when they fit in its present size, and flushes it:
// nothing needs new room on the disk. Returns 0, 1 when they do not fit, or
// -1.
int WriteInPlace(const std::string& path, const std::string& bytes);

// Renames with frame's rename that never replaces, and flushes the directory:
// fails when the target exists. Returns 0 or -1 (the reason kept for
// LastReason: a missing source gives -1 too).
int RenameNew(const std::string& from, const std::string& to);

// Renames over an existing target in one step, and only when the target
// still exists. Returns 0, 1 when the target is gone (from is then deleted),
// or -1.
int RenameOver(const std::string& from, const std::string& to);

// Deletes a file; a missing one counts as deleted. Returns 0 or -1.
int RemoveFile(const std::string& path);

// Removes an empty directory; a missing one counts as removed. Returns 0 or -1.
int RemoveDir(const std::string& path);

// True when the name exists (a link counts as it is, not followed).
bool Exists(const std::string& path);

// Nanoseconds since 1970, now.
std::int64_t NowNs();

// The system's text for the last failed call.
std::string LastReason();

// True when the service's own texts on standard error go out as UTF-8: on a
// POSIX host whose locale's character set is UTF-8, terminal or not (the
// journal of a service keeps a line that is not UTF-8 as binary data).
// Otherwise they keep their code page 437 bytes.
bool ErrorsInUtf8();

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
// 1 when another process holds it, -1 when it cannot be opened.
int LockSpool(const std::string& path);

// --- Notifications ---------------------------------------------------------------

// Starts watching the directory for new names and writes. Returns 0, or -1
// when the host gives no notifications there (then WaitChange only sleeps).
int OpenWatch(const std::string& dir);

// Waits until something changed in the watched directory, ms milliseconds
// passed, or a stop was asked for.
void WaitChange(int ms);

}  // namespace bridge
