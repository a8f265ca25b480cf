// One move transaction: the checks that refuse or resolve a move, and the
// fixed sequence of search, rewrite, list replacement, file move and log.
#pragma once

#include <cstdint>

namespace areas {

// Move outcomes besides 0 and -1.
enum MoveStatus : int {
  kMoveDone = 0,
  kSystemError = -1,
  kNotInList = 10,      // the file is not in the origin area's list
  kNoSuchArea = 11,     // an area does not exist
  kOriginForbidden = 12,
  kTargetForbidden = 13,
};

// The checks of CheckMove in the order in which they run.
enum CheckStep : int {
  kStepCountAreas = 1,  // the area list can be read
  kStepForbidden,       // neither area is a forbidden one
  kStepListPaths,       // the list paths of both areas
  kStepFileName,        // the name can name a list entry
  kStepDirectories,     // the directories of both areas (both exist)
  kStepTargetDir,       // the target directory is there
  kStepSourceList,      // the source list may be read and written
  kStepTargetList,      // the target list may be read and written
  kStepTwoLists,        // the two lists are two files
  kStepEntry,           // the source list holds the file's entry
  kStepOnDisk,          // the file is on disk and may be moved
  kStepTargetFree,      // no file of that name in the target directory yet
  kStepsPassed,         // every check passed
};

// Decides whether the move of g_move may go ahead and resolves its paths and
// source entry offset. Returns 0, 10 to 13 (user log) or -1 (error log). A
// file name that cannot name a list entry (a directory part, a drive, "." or
// "..") gives 10; a target file that already exists gives -1 (message 27), and
// so do two areas whose lists are one file (message 21 with the list path).
// Changes nothing on disk. With decided, also tells the CheckStep that gave
// the status (kStepsPassed for 0).
std::int16_t CheckMove(int* decided = nullptr);

// Runs one complete move of g_move: first the pending move of a journal left
// by an earlier run (a failure there ends the transaction with -1), then
// checks, insertion point, rewrite, the preparation of every copy, the
// journal, both list replacements, the file move and the usage-log line. A
// failure before the journal changes nothing of the board; a failure after it
// leaves the journal, logged with message 42, for the next run to finish. The
// whole run holds an exclusive lock on the file TempFile1 + ".LCK" (created
// when missing, never deleted), waiting for another process that holds it.
// Returns 0, -1 or 10 to 13.
std::int16_t RunMove();

// Finishes a pending move before a mail scan walks the base: when a journal
// exists, takes the transaction lock and finishes it (see FinishPendingMove).
// Returns 0 when there was none or it is finished, -1 otherwise (logged).
std::int16_t RecoverPendingMove();

}  // namespace areas
