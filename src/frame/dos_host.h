// The host half of the layer over the host, for the layer's own files only:
// the few primitives on an open handle that dos.cc builds its text and
// byte-for-byte handles on (beside the public ones of frame/host.h), which
// dos_posix.cc and dos_windows.cc define, and what dos.cc offers the host
// files in return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "frame/dos.h"
#include "frame/host.h"

namespace frame {

// One read of at most n bytes. Returns the count read, 0 at the end of the
// file, -1 on error.
long HostRead(HostHandle handle, char* data, std::size_t n);

// Sets the position (whence: SEEK_SET, SEEK_CUR, SEEK_END). Returns the new
// position or -1.
long HostSeek(HostHandle handle, long offset, int whence);

// Cuts the file to length bytes; the position stays where it was. Returns 0
// or -1.
int HostTruncate(HostHandle handle, long length);

// Closes the handle. Returns 0, or -1 when the close reported an error.
int HostClose(HostHandle handle);

// Makes *file the handle of a file just opened with mode and flags (see
// DosOpen): text mode gets its read-ahead.
void AdoptHandle(HostHandle handle, int mode, int flags, DosFile* file);

// Records the host's last error (errno, or GetLastError on Windows) as the
// failure of a call on the file at the DOS path.
void NoteHostError(const char* dos_path);

// Says on standard error, in the current language, that the file at the DOS
// path is held by another process and that the open waits for it.
void ReportHeldFile(const char* dos_path);

// Converts a calendar time to the local date and time of the TZ setting (or
// the system's zone). Returns false when the time cannot be converted. The
// time is 64 bits wide, as a 32-bit host's time_t may be too narrow for the
// program's unsigned 32-bit times (past 2038).
bool HostLocalTime(std::int64_t time, std::tm* local);

// Where the host path of a DOS path leads once its links are followed, for
// the confinement: kLeadsInside when under the real path of some mapped root,
// kLeadsOut when elsewhere (also a link that leads nowhere), kCannotTell when
// the path or its drive's root cannot be looked at. *where is the host path
// it leads to, for the hint.
constexpr int kLeadsInside = 1;
constexpr int kLeadsOut = 0;
constexpr int kCannotTell = -1;
int HostLeadsInside(const char* dos_path, std::string* where);

// True when the host has a real drive of that letter (Windows); false on a
// POSIX host, which has none.
bool HostRealDrive(char letter);

#ifdef _WIN32
// The system's text for a Windows error, without its line end and closing
// period ("error N" when the system has none).
std::string ErrorText(unsigned long error);
#endif

}  // namespace frame
