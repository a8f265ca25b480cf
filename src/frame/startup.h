// Start-up and the run modes: the entry point's steps from the errorlevel list
// to the mode chosen by the argument count, and the executable's self-check.
#pragma once

namespace frame {

// Runs the program for argc/argv as if the DOS services reported the major
// version dos_major. Returns the exit status (-1, 0, 10 to 13).
int StartUp(int argc, char** argv, int dos_major);

}  // namespace frame
