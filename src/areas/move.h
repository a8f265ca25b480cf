// One move transaction: the checks that refuse or resolve a move, and the
// fixed sequence of search, rewrite, list replacement, file move and log.
#pragma once

#include <cstdint>

#include "areas/move_request.h"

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

// What the checks resolve for a move: its paths, and the offset of its entry
// in the source list (insert_offset stays 0; the transaction finds it).
struct MovePlan {
  MovePaths paths;
  ListOffsets offsets;
};

// Decides whether the move may go ahead and resolves its plan; work is the
// kWorkBytes bytes of a WorkBuffer. Returns 0, 10 to 13 (user log) or -1
// (error log). A file name that cannot name a list entry (a directory part, a
// drive, "." or "..") gives 10; a target file that already exists gives -1
// (message 27), and so do two areas whose lists are one file (message 21 with
// the list path). Changes nothing on disk. The plan holds what was resolved
// before the status was decided (the rest empty). With decided, also tells
// the CheckStep that gave the status (kStepsPassed for 0).
std::int16_t CheckMove(const MoveRequest& move, unsigned char* work, MovePlan* plan, int* decided = nullptr);

// Runs one complete move: first the pending move of a journal left
// by an earlier run (a failure there ends the transaction with -1), then
// checks, insertion point, rewrite, the preparation of every copy, the
// journal, both list replacements, the file move and the usage-log line. A
// failure before the journal changes nothing of the board; a failure after it
// leaves the journal, logged with message 42, for the next run to finish. The
// whole run holds an exclusive lock on the file TempFile1 + ".LCK" (created
// when missing, never deleted), waiting for another process that holds it.
// Returns 0, -1 or 10 to 13. With resolved, also gives the paths that the
// checks resolved (empty where they did not get to), for the caller's
// account of a refusal.
std::int16_t RunMove(const MoveRequest& move, MovePaths* resolved = nullptr);

// Finishes a pending move before a mail scan walks the base: when a journal
// exists, takes the transaction lock and finishes it (see FinishPendingMove).
// Returns 0 when there was none or it is finished, -1 otherwise (logged).
std::int16_t RecoverPendingMove();

}  // namespace areas
