// Start-up and the run modes: the entry point's steps from the errorlevel list
// to the mode chosen by the argument count, and the executable's self-check.
#pragma once

namespace entry {

// Runs the program for argc/argv as if the DOS services reported the major
// version dos_major. Returns the exit status as a signed value: -1 for every
// start-up refusal and system error, else the result of the mode (0 or 10 to
// 13); the caller passes on its low 8 bits.
int StartUp(int argc, char** argv, int dos_major);

}  // namespace entry
