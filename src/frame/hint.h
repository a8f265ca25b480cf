// Hints on standard error: the cause of the last failed host call (its DOS
// path, host path and the system's reason), kept by the layer over the host
// until the error line it leads to has been echoed, and the hint after a
// refused configuration. Hints never reach a log.
#pragma once

#include <string>

namespace frame {

// What a failure was; each kind has its own advice.
enum FailureKind : int {
  kFailOther = 0,     // another reason: the system's text says which
  kFailMissing = 1,   // the file, or a directory on its way, does not exist
  kFailDenied = 2,    // the host refuses the access (permissions, read-only)
  kFailHeld = 3,      // another process holds the file (sharing mode or lock)
  kFailExists = 4,    // a move's target file exists already
  kFailUnmapped = 5,  // the path's drive has no mapping
  kFailOutside = 6,   // a path that a board file names leads out of the mapped drives
  kFailLink = 7,      // a board file to move, copy or replace is a symbolic link
  kFailUnlisted = 8,  // a file that a list names is missing from its directory
};

// The hint texts by name (frame/hint_list.h): the advice of each failure
// kind is kAdviceOther + its kind.
enum HintTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "frame/hint_list.h"
#undef KARVELO_TEXT
  kHintTexts,
};
static_assert(kAdviceUnlisted - kAdviceOther == kFailUnlisted, "one advice per failure kind");

// Hint text id in French or English, used as a format; "" for another id.
const char* HintText(int id, bool french);

// The last failure of a host call that names a file. Each such call forgets
// it when it starts; the calls on an open handle keep it when they succeed,
// so that it still stands when its caller logs the error.
struct HostFailure {
  bool recorded = false;
  std::string dos_path;   // as the program wrote it (code page 437)
  std::string host_path;  // in the host's spelling; empty on an unmapped drive
  std::string reason;     // the system's text, in the host's spelling
  int kind = kFailOther;
  std::string list;       // kFailUnlisted: the list that names the file
};
extern HostFailure g_host_failure;

// The name that heads every hint: "karvelo" unless a companion program sets
// its own.
extern const char* g_program_name;

// Records a failure, replacing the one recorded before.
void NoteFailure(const char* dos_path, const std::string& host_path, const std::string& reason, int kind);

// Forgets the recorded failure.
void ForgetFailure();

// The recorded failure, which is forgotten.
HostFailure TakeFailure();

// Prints the hint of a failure on standard error, in the current language:
// nothing when none is recorded, nor for an unmapped drive, which the layer
// over the host names once per run when it first meets it. With given, the
// path came from the command line.
void PrintFailureHint(const HostFailure& failure, bool given = false);

// Prints the hint of the recorded failure and forgets it.
void PrintRecordedHint();

// The same for a failure on a path that the command line gave: a missing
// file asks to check the path given, not the configuration.
void PrintGivenPathHint();

// Turns a recorded missing file into a file that the list at list_path names
// but its directory does not hold; any other failure stays as it is.
void NoteListedButMissing(const char* list_path);

// The hint after a refused configuration: how many lines counted (and the
// line where the load stopped, 0 when it read to the end), and to run the
// board check on it.
void PrintConfigHint(const char* config_path, int counted, int stop_line);

// The hint after a configuration that leaves a protection unset: which key
// no line sets, and what to add.
void PrintUnsetKeyHint(const char* config_path, const char* key);

}  // namespace frame
