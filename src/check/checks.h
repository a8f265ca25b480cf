// The board checks of karvelo-check, one function per group, and the two run
// modes that put them together. Every check only reads: the logs are silenced
// and nothing is created, locked or written.
#pragma once

#include <string>
#include <vector>

#include "areas/journal.h"
#include "areas/transfer.h"
#include "frame/config.h"
#include "frame/text.h"

namespace check {

// Exit status when karvelo-check could not run (wrong arguments).
constexpr int kExitUsage = 3;

// Upper-cases the path as karvelo does, loads the configuration with its
// diagnostic and selects the language of the report (English unless the file
// was read through and says FRENCH). Returns what LoadConfig returns.
int LoadBoardConfig(const char* config_path, frame::ConfigDiagnostic* diagnostic);

// The configuration's lines and values (config_checks.cc).
void CheckConfigLines(const frame::ConfigDiagnostic& diagnostic);
void CheckConfigValues(const frame::ConfigDiagnostic& diagnostic, int area_count);

// Every configured path: drive, existence, access, one spelling (config_checks.cc).
void CheckConfigPaths(const frame::ConfigDiagnostic& diagnostic);

// One area as the area list gives it, and what the check found of it.
struct AreaPaths {
  char list[frame::kPathSize] = {};       // list path field
  char directory[frame::kPathSize] = {};  // directory field
  bool list_usable = false;  // the list is there and may be read and written
  bool directory_usable = false;  // the directory is there
  int same_list_as = 0;      // an earlier area with the same list, 0 none
};

// True when two texts differ at most in the case of ASCII letters
// (config_checks.cc).
bool SameIgnoringCase(const char* a, const char* b);

// True when the drive of the path is mapped or the path has none; reports the
// first path on each unmapped drive, naming what it is, at the configuration
// or, for a field of the area list, at its record (config_checks.cc).
bool DriveMapped(const char* what, const char* path, int area_record = 0);

// The path up to its last separator: "." when it has none, the drive for
// "C:NAME" (config_checks.cc).
void DirectoryOf(const char* path, char* dir, std::size_t size);

// The area list and every area's list and directory. Fills areas with the
// areas in order; answers their number, or -1 when the list cannot be read
// (list_checks.cc).
int CheckAreaList(std::vector<AreaPaths>* areas);

// Each file list against its directory, its order and its blocks (list_checks.cc).
void CheckFileLists(const std::vector<AreaPaths>& areas);

// The message base and its index; the pending requests' senders are checked
// against the user base (base_checks.cc).
void CheckMessageBase();

// The user base's size and the validating user (base_checks.cc).
void CheckUserBase();

// The six templates (board_checks.cc).
void CheckTemplates();

// Reports the file at path when another process holds it now in a sharing
// mode that keeps out karvelo's open with mode and share: that open would
// wait, then fail. Only asks; takes nothing (board_checks.cc).
void CheckHeld(const char* path, int mode, int share);

// Temporary, helper and lock files left on the board (board_checks.cc).
void CheckLeftovers(const std::vector<AreaPaths>& areas);

// Requests and answers of the board's DOS side left for more than an hour in
// the spool that the host variable KARVELO_SPOOL names (nothing when it is
// unset) (board_checks.cc).
void CheckSpool();

// No journal is there (ReadPendingJournal).
constexpr int kNoJournal = -2;

// Reads the move journal (TempFile1 + ".JNL", its path into path) as the next
// run of karvelo will. Returns kNoJournal, or what ParseJournal answers
// (board_checks.cc).
int ReadPendingJournal(areas::Journal* journal, char* path);

// True when the last component of an existing DOS path answers to two files
// of its directory (names that differ only in case); writes both names into
// names (board_checks.cc).
bool TwoSpellings(const char* dos_path, char* names, std::size_t size);

// The run modes. Each answers the exit status.
int CheckBoard(const char* config_path);
int PreviewMove(const char* config_path, const char* file, const char* origin, const char* target);

}  // namespace check
