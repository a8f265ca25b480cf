// Shared set-up of the fuzz targets: one temporary board directory per process
// (drive C:), console output to /dev/null, the program-wide state put back
// before every input, and the small fixed board that moves and replies use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates the directory once, makes it the current directory and drive C:,
// and sends standard output to /dev/null. Returns the host directory.
const std::string& Dir();

// Host path of a name inside the directory.
std::string HostPath(const char* name);

// Writes bytes to a file of the directory (created or emptied).
void WriteBytes(const char* name, const void* data, std::size_t size);
std::string ReadBytes(const char* name);

// Puts the configuration, the move request and the language back as at
// program start.
void ResetGlobals();

// ResetGlobals, then points every configuration path at the directory:
// area list C:\AREAS.DAT, base C:\MAIN.MSG, user base C:\USERS.DAT, templates
// C:\T*.TPL, logs and temporary files, ToField MOVER, debugging off. Removes
// the logs and the debug copy of the input before.
void ResetState();

// Writes the fixed board: three areas (lists C:\A1.LST .. C:\A3.LST, directories
// C:\A1 .. C:\A3) with a few entries and their files, the six templates with
// every placeholder, and a user base where JOHN DOE has level 100.
void WriteBoard();

// Stops the process in a way libFuzzer reports as a crash.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzz
