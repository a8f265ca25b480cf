// The report of karvelo-check: problems found on a board, each with where it
// is, what is wrong and what to do, counted as errors or warnings, and the
// plain lines of a move preview. Printed with the console conventions of
// karvelo, in the language of the configuration.
#pragma once

#include "check/texts.h"

namespace check {

// Errors: a move or a scan would fail or do the wrong thing. Warnings: it
// works, but probably not as meant.
enum Severity : int {
  kWarning = 1,
  kError = 2,
};

// What the number of a place counts.
enum Place : int {
  kWholeFile = 0,  // the file as a whole
  kAtLine = 1,     // a line, from 1
  kAtRecord = 2,   // a record, from 1
  kAtMessage = 3,  // a message number
  kAtOffset = 4,   // a byte offset
};

// The problems counted so far.
struct Report {
  int errors = 0;
  int warnings = 0;
};
extern Report g_report;

// Forgets the problems counted (for tests).
void ResetReport();

// Prints one problem: where (file and place), then the text what and the text
// todo, both filled with the arguments (todo uses the first ones only).
void Problem(int severity, const char* file, int place, long number, int what, int todo, ...);

// Prints a text of the table filled with the arguments, then a line end.
void Say(int text, ...);

// Ends the report: how many problems were counted without being shown, and
// the summary line.
void EndReport(const char* config_path);

// The exit status of a board check: 0 nothing found, 1 warnings only, 2 errors.
int ReportStatus();

}  // namespace check
