// The host calls on host paths and handles that the layers above may make
// themselves, beside the DOS services of dos.h: karvelo-bridge works on its
// spool by host path, karvelo-check reads the host's variables. They are the
// same calls that the DOS services are built on, so that each is written once
// per host: dos_posix.cc and dos_windows.cc, and for the files of a directory
// that another program shares (a spool) host_posix.cc and host_windows.cc.
// Host paths are UTF-8 on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/dos.h"

namespace frame {

// Writes all n bytes at the handle's position. Returns false on an error or
// a write that makes no progress (errno tells why; on Windows the last error
// too).
bool HostWriteAll(HostHandle handle, const char* data, std::size_t n);

// Renames a file by host path, never over an existing target. Where the file
// system cannot refuse in the rename itself, the file gets its new name as a
// second link before the old one goes: for a moment both names exist, never
// neither. Returns 0, -1 (errno tells why, EEXIST for a target that exists;
// on Windows the last error too), or kRenameOtherDrive when the paths lie on
// different file systems.
int HostRenameNew(const std::string& from, const std::string& to);

// Flushes the directory that holds a host path, so that a rename or a creation
// in it survives a power loss (a file system that cannot flush a directory has
// nothing to flush; on Windows the renames write through, and this only tells
// that the directory is there). Returns 0, or -1 with errno set.
int HostSyncDirectoryOf(const std::string& host_path);

// The host path of the named program in the directory that holds this
// executable (with ".exe" on Windows); the bare name when this executable
// cannot be found.
std::string ProgramBeside(const char* name);

// The value of an environment variable ("" when unset), in UTF-8 on Windows.
std::string HostEnvironment(const char* name);

// Nanoseconds since 1970, now.
std::int64_t HostNowNs();

// The system's text for the last failed call of this header: errno's on a
// POSIX host; on Windows the error that the failing call recorded (see
// HostRecordError).
std::string HostLastReason();

// Records the host's last error for HostLastReason, for a failed host call of
// the caller's own (Windows: GetLastError; a POSIX host keeps errno itself).
void HostRecordError();

#ifdef _WIN32
// UTF-8 as UTF-16, and back: Windows takes host paths as UTF-16.
std::wstring WideOfUtf8(const std::string& utf8);
std::string Utf8OfWide(const std::wstring& wide);
#endif

// --- The files of a shared directory, by host path ---------------------------
// The other program (a DOS emulator) may make any name there: a name is never
// followed through a link (on Windows a reparse point), an open never waits
// on a FIFO, and only a regular file is read or written.

// The host path of a name in a directory.
std::string HostJoinPath(const std::string& dir, const std::string& name);

// A name in a directory, with its modification time (nanoseconds since 1970)
// and its size, as the name itself shows them (a link is not followed).
struct HostEntry {
  std::string name;
  std::int64_t mtime_ns = 0;
  std::int64_t size = 0;
  bool directory = false;
  bool special = false;  // neither a regular file nor a directory: a symbolic
                         // link (Windows: a reparse point), a FIFO, a device
                         // or a socket, which is never opened
};

// The names of a directory, without "." and "..". Returns 0, or -1 when it
// cannot be read.
int HostListEntries(const std::string& dir, std::vector<HostEntry>* entries);

// Makes a directory that two users share through its group ready: a missing
// one is created with the missing directories above it (POSIX: mode 2770, so
// that every file made in it gets its group, or 0770 where setgid bits are
// forbidden). Returns 0; 1 when every user may write it (POSIX; its mode in
// *why, "0777"); -1 with the reason in *why.
int HostPrepareSharedDirectory(const std::string& dir, std::string* why);

// Opens an existing regular file, for reading or (write true) for writing,
// without following a link and without waiting for a FIFO's writer; anything
// but a regular file is refused, before it is opened and once more after.
// Returns the handle, not inherited by a started program, or kNoHandle.
HostHandle HostOpenRegular(const std::string& path, bool write);

// Makes a new regular file of that name for writing: a name there is deleted
// first (a link goes, its target stays untouched), and a directory there
// makes it fail. Returns the handle, not inherited by a started program, or
// kNoHandle.
HostHandle HostCreateFresh(const std::string& path);

// Reads up to max bytes of a regular file (opened as HostOpenRegular opens
// it). Returns 0, or -1 when it cannot be read or is no regular file.
int HostReadRegular(const std::string& path, std::size_t max, std::string* bytes);

// Writes the bytes into a new regular file of that name (made as
// HostCreateFresh makes it) and flushes it to the disk. Returns 0 or -1.
int HostWriteFresh(const std::string& path, const std::string& bytes);

// Writes the bytes over the start of an existing regular file (opened as
// HostOpenRegular opens it), when they fit in its present size, and flushes
// it: nothing needs new room on the disk. Returns 0, 1 when they do not fit,
// or -1.
int HostWriteInPlace(const std::string& path, const std::string& bytes);

// Renames over an existing target in one step, and only when the target
// still exists. Returns 0, 1 when the target is gone (from is then deleted),
// or -1.
int HostReplaceExisting(const std::string& from, const std::string& to);

// Deletes a file; a missing one counts as deleted. Returns 0 or -1.
int HostRemoveFile(const std::string& path);

// Removes an empty directory; a missing one counts as removed. Returns 0 or -1.
int HostRemoveDirectory(const std::string& path);

// True when the name exists (a link counts as it is, not followed).
bool HostNameExists(const std::string& path);

}  // namespace frame
