// The host calls on host paths and handles that the layers above may make
// themselves, beside the DOS services of dos.h: karvelo-bridge works on its
// spool by host path, karvelo-check reads the host's variables. They are the
// same calls that the DOS services are built on, so that each is written once
// per host, in dos_posix.cc and dos_windows.cc.
#pragma once

#include <cstddef>
#include <string>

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

}  // namespace frame
