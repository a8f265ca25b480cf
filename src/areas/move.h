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

// Decides whether the move of g_move may go ahead and resolves its paths and
// source entry offset. Returns 0, 10 to 13 (user log) or -1 (error log). A
// file name that cannot name a list entry (a directory part, a drive, "." or
// "..") gives 10; a target file that already exists gives -1 (message 27), and
// so do two areas whose lists are one file (message 21 with the list path).
// Changes nothing on disk.
std::int16_t CheckMove();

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
