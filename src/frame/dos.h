// The layer over the host: DOS file services, paths, locks, time and version
// as KARVELO relies on them, the same on every host. dos.cc holds what all
// hosts share; dos_posix.cc and dos_windows.cc provide the rest, and the build
// picks one. Every other file of the program opens, tests, renames and deletes
// files only through this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Paths given to this layer are DOS paths ("C:\BBS\FILES.LST"): a drive letter
// X: maps to the host directory named by KARVELO_DRIVE_X, both separators are
// accepted, and each component is found whatever its case. A POSIX host
// searches the directories for it; on a Windows host the file system finds it,
// and a drive without a variable is the real drive.
namespace frame {

// Access of an open handle.
enum OpenMode : int {
  kRead = 0,       // reading only
  kWrite = 1,      // writing only
  kReadWrite = 2,  // reading and writing
  kAppend = 3,     // writing, every write at the end
};

// Flags of DosOpen, or-ed together.
enum OpenFlag : int {
  kBinary = 0,           // byte for byte (the default)
  kText = 1,             // CR LF reads as LF, Ctrl-Z ends a read, LF writes as CR LF
  kCreate = 2,           // create the file when it does not exist
  kTruncate = 4,         // empty the file when it exists
  kCreateExclusive = 8,  // with kCreate: fail when the file exists
  kNoWait = 16,          // a conflicting sharing mode fails the open at once (queries)
};

// How an open waits for a file that another process holds in a conflicting
// sharing mode, by the rule of region locks: tried again up to ten more
// times, one second apart, then the open fails. The wait is said once per
// open on standard error. Tests shorten it.
constexpr int kHeldRetries = 10;     // further tries after the first
constexpr int kHeldPauseMs = 1000;   // between two tries
constexpr int kHeldWaitSeconds = kHeldRetries * kHeldPauseMs / 1000;  // the longest wait, as texts say
struct HeldRetry {
  int retries = kHeldRetries;
  int pause_ms = kHeldPauseMs;
};
extern HeldRetry g_held_retry;

// Sharing modes, checked at open without waiting: whole-file advisory locks on
// a POSIX host, the open's share flags on a Windows host.
enum Share : int {
  kShareCompat = 0,     // the default compatibility mode: no lock (Windows: read and write shared)
  kShareDenyNone = 1,   // no lock (Windows: read, write and delete shared)
  kShareDenyWrite = 2,  // shared lock: a holder of kShareExclusive cannot open (Windows: read shared)
  kShareExclusive = 3,  // exclusive lock: fails while anybody holds one (Windows: nothing shared)
};

// Access tests of DosAccess.
enum Access : int {
  kExists = 0,
  kMayRead = 4,
  kMayReadWrite = 6,  // fails for a read-only file: the owner write bit clear (also
                      // for root), or the read-only attribute set; and for a
                      // symbolic link (a file to move, copy or replace is never
                      // taken through one: kFailLink)
  kMayOpenToWrite = 2,  // an open for writing that creates a missing file would
                        // succeed: the file may be written as the host rules it
                        // (root may), or it is missing and its directory takes files
};

// Size of the read-ahead of a text-mode handle.
constexpr std::size_t kTextBuffer = 4096;

// The host's handle of an open file (a descriptor or a Windows HANDLE), and
// the value of none.
using HostHandle = std::intptr_t;
constexpr HostHandle kNoHandle = -1;

// An open file. Closes itself when it goes out of scope; DosClose closes it
// earlier and reports whether the close succeeded.
struct DosFile {
  HostHandle handle = kNoHandle;
  int mode = kRead;                      // the OpenMode it was opened with
  bool text = false;
  bool append = false;
  bool ctrl_z = false;                   // text mode: a Ctrl-Z ended the data
  // Read-ahead: always for text mode; for binary mode only line reads fill it,
  // and every other operation first accounts for what it still holds.
  std::unique_ptr<char[]> buffer;
  std::size_t buffer_pos = 0;            // next unread byte
  std::size_t buffer_len = 0;            // bytes held
  std::string dos_path;                  // the path it was opened by, for the cause of a failure

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();
  bool IsOpen() const { return handle != kNoHandle; }
};

// Turns a DOS path into the host path that it names. A path with a drive
// letter is first resolved as DOS resolves it (see DosResolvedPath). POSIX
// host: returns false for a path on a drive without a mapping (the first time
// in a run, one line on standard error names the variable to set) and when a
// directory on the way cannot be read; a component that does not exist is kept
// as written, an existing one is found case-insensitively (exact match first,
// else the smallest candidate in byte order); in a host path (no drive letter)
// "." and ".." are kept as written. Windows
// host: the mapped root as given, or the real drive, then the components,
// separated by backslashes, in UTF-8 and with ASCII letters in upper case, the
// form in which the file system compares names (two paths name one file when
// their answers are equal).
bool HostPath(const char* dos_path, std::string* host_path);

// A path with a drive letter as DOS resolves it: "X:" (the letter as written),
// then "\" and each component, "." dropped and ".." taking away the component
// before it (".." at the drive's root stays at the root: C:\..\X is C:\X);
// "C:X" is taken from the root and a separator at the end is kept. Any other
// path (a host path) comes back as given.
std::string DosResolvedPath(const char* dos_path);

// --- Confinement. The board's DOS side (the board, its doors, anything that
// runs in the emulator) can write every file of the mapped drives; a path
// read from such a file must not lead out of them.

// True when the file at the path lies inside a mapped drive, where the DOS
// side can write it: its drive is mapped, or its host path, links followed,
// lies under the real path of a mapped root. False when no drive is mapped.
bool LiesInsideDrives(const char* dos_path);

// Checks a path read from a file that lies inside the mapped drives: it must
// name a drive (a path without a drive letter is a host path) that is mapped
// (on Windows: once any drive is mapped, a real drive is refused), and its
// host path, links followed, must lie under the real path of some mapped root
// (a link from one mapped drive into another is fine). Returns 0, also when no
// drive is mapped at all (nothing to stay inside) or when the path cannot be
// looked at (the operation on it then fails with its own cause); -1 with the
// failure recorded (kFailOutside, see frame/hint.h) when it leads out.
int ConfinePath(const char* dos_path);

// Set when the configuration lies inside the mapped drives, so that every
// path it leads to is the board's: then every call of this layer that names a
// file holds its path to ConfinePath and fails as the refusal records, except
// within an OwnPaths scope. Set by LoadConfig; tests reset it.
extern bool g_confine_paths;

// While it lives, the paths given to this layer are the program's own, never
// read from a board file ("debug.msg", the spool that the environment names),
// and g_confine_paths does not hold them.
struct OwnPaths {
  OwnPaths() : saved(g_confine_paths) { g_confine_paths = false; }
  ~OwnPaths() { g_confine_paths = saved; }
  OwnPaths(const OwnPaths&) = delete;
  OwnPaths& operator=(const OwnPaths&) = delete;
  bool saved;
};

// --- Drives: the one place that reads the KARVELO_DRIVE_X variables.

// The host directory of drive X: (either case): the value of KARVELO_DRIVE_X
// with X in upper case, "" when it is unset or empty (or not a letter). On
// Windows the value comes in UTF-8.
std::string DriveRoot(char letter);

// True when at least one KARVELO_DRIVE_X is set and not empty.
bool AnyDriveMapped();

// True when drive X: names a directory of this host: it is mapped, or (on
// Windows, a board in the NTVDM) no drive is mapped at all and X: is a real
// drive.
bool DriveAvailable(char letter);

// Opens a regular file (a directory or a device fails). A file that the open
// creates gets, when the program runs as root on a POSIX host, the owner and
// group of its directory, so that the board's own user can still write it.
// Returns 0 with the
// handle in *file, or -1 (the file is missing, cannot be opened in that mode,
// or the sharing mode still conflicts after the tries of g_held_retry; errno
// tells which).
//
// Every call here that names a file forgets the failure recorded before (see
// frame/hint.h) and records its own when it fails; a call on an open handle
// records its failure and keeps the record when it succeeds. A handle that *file held
// before is closed first. Under a sharing mode, kTruncate empties the file only
// once the lock is held.
int DosOpen(const char* dos_path, int mode, int flags, int share, DosFile* file);

// Reads up to n bytes; loops over short reads. Returns the count read (0 at the
// end of the file) or -1 on error.
long DosRead(DosFile& file, void* data, std::size_t n);

// Writes n bytes (text mode: LF as CR LF). Returns n, or -1 when the write
// failed or came up short.
long DosWrite(DosFile& file, const void* data, std::size_t n);

// Line read of at most n - 1 bytes, stopping just after a line feed, followed
// by a terminating zero. Returns the count of bytes stored, 0 at the end of the
// file, -1 on error.
int DosReadLine(DosFile& file, char* line, int n);

// Sets the position (whence: SEEK_SET, SEEK_CUR, SEEK_END). Returns the new
// position or -1.
long DosSeek(DosFile& file, long offset, int whence);

// The current position, or -1.
long DosTell(DosFile& file);

// The length of the open file, or -1.
long DosLength(DosFile& file);

// Cuts the open file to length bytes. Returns 0 or -1.
int DosTruncate(DosFile& file, long length);

// Flushes the file's data to the disk. Returns 0 or -1.
int DosSync(DosFile& file);

// Closes the handle. Returns 0, or -1 when the close reported an error.
int DosClose(DosFile& file);

// Gives the file open in *to the mode of the file open in from and, when the
// program runs as root on a POSIX host, its owner and group: a copy stands
// for its source. Nothing on Windows. Returns 0 or -1.
int DosKeepAttributes(DosFile& from, DosFile& to);

// Region lock from offset over length bytes (length 0: to the end, whatever it
// becomes): a write lock on a handle that may write, a read lock otherwise. A
// conflicting lock is tried again up to ten more times, one second apart.
// Returns 0 when the lock is held, -1 otherwise; the callers go on either way.
int DosLock(DosFile& file, long offset, long length);

// Exclusive whole-file lock that waits as long as another process holds it.
// Released when the handle closes. Returns 0 or -1.
int DosLockWait(DosFile& file);

// True when another handle holds a region lock on part of the file at the
// path; only asks, takes no lock and creates nothing. False also when the
// file cannot be opened for reading.
bool DosLockHeld(const char* dos_path);

// True when another handle holds the file at the path in a sharing mode that
// keeps out an open with this mode and share, so that such an open would wait
// and then fail while the holder stays. Only asks: a POSIX host reads the
// system's table of locks and takes none; Windows has no such query, so the
// open is tried once, without waiting, and let go at once. False also when
// the file cannot be looked at.
bool DosShareHeld(const char* dos_path, int mode, int share);

// The names of the regular files in the directory at the path, sorted in
// byte order. Returns 0, or -1 when the directory cannot be read.
int DosListDir(const char* dos_path, std::vector<std::string>* names);

// Access test. Returns 0 when it passes, -1 otherwise.
int DosAccess(const char* dos_path, int what);

// The time of the file's last change, in seconds since 1970-01-01 00:00 UTC.
// Returns 0 with *time set, or -1 when the file cannot be looked at.
int DosFileTime(const char* dos_path, std::uint32_t* time);

// Renames a file; fails when the new path exists. Returns 0, -1, or
// kRenameOtherDrive when the host refuses because the paths lie on different
// file systems (the callers then copy and delete).
constexpr int kRenameOtherDrive = -2;
int DosRename(const char* from, const char* to);

// Renames a file over an existing one in a single step (the target is
// replaced atomically). The new file first takes the mode of the one it
// replaces and, when the program runs as root on a POSIX host, its owner and
// group, so that a list stays the board's. Returns 0, -1 or kRenameOtherDrive.
int DosReplace(const char* from, const char* to);

// True when the directories that hold both paths lie on one file system of
// the host, so that a rename between them does not need a copy; false also
// when either cannot be looked at.
bool DosSameFileSystem(const char* a, const char* b);

// Makes a second name for a file (a hard link). Returns 0, -1 when the host
// refuses (another file system, no links there, or the new name exists).
int DosLink(const char* from, const char* to);

// Deletes a file. Returns 0 or -1.
int DosDelete(const char* dos_path);

// Records that the file at the path exists where a move would have to write
// it, as the cause that the hint after the next error line names.
void NoteTargetExists(const char* dos_path);

// Proves that the directory of dos_path (a helper's name in it) takes a new
// file and lets one go, for the user that runs the program whoever it is:
// creates a file there and lets it go again, leaving no name in the
// directory where the host offers anonymous files, else (with may_name)
// under dos_path, deleted again. Without may_name, where the host has no
// anonymous file, asks the host's access test instead, so that nothing of
// the directory changes. Returns 0, or -1 with the cause recorded.
int DosProveDirectory(const char* dos_path, bool may_name = true);

// Proves that the file at dos_path can be renamed or replaced now: on a
// Windows host no other process holds it open without sharing its deletion
// (a node reading it), tried again by the rule of g_held_retry while it is
// held; on a POSIX host a holder never stops a rename, and this answers 0.
// Returns 0, or -1 with the cause recorded.
int DosProveMovable(const char* dos_path);

// The name of the user that owns the file at dos_path when that is not the
// user that runs the program (a POSIX host); false otherwise, on Windows
// too, and when the file is missing.
bool DosOtherOwner(const char* dos_path, std::string* owner);

// Flushes the directory that holds the path to the disk, so that a rename or
// a creation in it survives a power loss. Returns 0 or -1.
int DosSyncDir(const char* dos_path);

// The current calendar time in seconds since 1970-01-01 00:00 UTC.
std::uint32_t DosTime();

// A calendar time converted to the local date and time.
struct DosDateTime {
  int day;      // 1 to 31
  int month;    // 0 = January to 11
  int year;     // in full, e.g. 1994
  int weekday;  // 0 = Sunday to 6
  int hour;     // 0 to 23
  int minute;
  int second;
};
DosDateTime DosLocalTime(std::uint32_t time);

// The major version of the DOS services; at least 3 on every host.
int DosVersionMajor();

// A path that DosOpen takes to the program's own executable file, for the
// self-check.
std::string OwnExecutablePath();

// Forgets which unmapped drives were already reported (for tests).
void ResetDriveHints();

}  // namespace frame
