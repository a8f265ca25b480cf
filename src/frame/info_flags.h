// The flags that every KARVELO program answers before anything else, whatever
// follows them: --help (or -h) and --version. Also the language that these
// answers take from the locale, since no configuration has been read yet.
#pragma once

#include <string>

namespace frame {

// What the first argument asks for.
enum InfoFlag : int {
  kNoInfoFlag = 0,   // none of the flags: the program goes on as usual
  kHelpFlag = 1,     // "--help" or "-h"
  kVersionFlag = 2,  // "--version"
};

// The flag that argv[1] is exactly (kNoInfoFlag without arguments).
InfoFlag ReadInfoFlag(int argc, char** argv);

// True when the locale asks for French: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty starts with "fr" (POSIX's order of
// precedence for message texts).
bool LocaleIsFrench();

// "PROGRAM VERSION, built YYYY-MM-DD HH:MM UTC" with a line end (in French
// with french), code page 437 bytes.
std::string VersionLine(const char* program, bool french);

}  // namespace frame
