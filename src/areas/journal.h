// The move journal: a small text file beside TempFile1 that names everything
// needed to finish a move whose commit has begun, so that a move stopped by a
// failure or a crash is completed by the next run. Writing, parsing (a pure
// function over the journal's bytes) and the recovery of a pending move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "areas/checksum.h"
#include "areas/move_request.h"
#include "areas/transfer.h"
#include "frame/text.h"

namespace areas {

// The journal lies at TempFile1 + this suffix, as the lock file lies at
// TempFile1 + ".LCK".
inline constexpr char kJournalSuffix[] = ".JNL";

// Longest journal read back: eleven lines of at most a key and a helper path
// each come to well under this; a longer file is damaged.
constexpr std::size_t kJournalText = 2048;

// What a move needs to be finished, as the journal records it.
struct Journal {
  char file_name[kFileName];           // the moved file's name
  std::int16_t origin_area;            // for the usage-log and recovery lines
  std::int16_t target_area;
  char requester[kUserName];           // "LOCAL", or the sender of the request
  MovePaths paths;                     // both lists, the file and its place in the target directory
  char new_source_list[kHelperPath];   // the file that replaces the source list (TempFile1 or a helper)
  char new_target_list[kHelperPath];   // the file that replaces the target list (TempFile2 or a helper)
  char file_copy[kHelperPath];         // the file's complete copy beside the target, "" for a rename
  // The evidence that a recovery goes by: the size and checksum
  // (areas/checksum.h) of each list's replacement and of the file's copy (0
  // and 0 for a rename). has_sums is false for a journal written before
  // these lines existed; its move is finished as such a journal always was.
  // sum_kind is the function they were taken with: the journal names it,
  // except a journal of the builds that knew only XXH64.
  bool has_sums;
  SumKind sum_kind;
  std::int64_t new_source_size;
  std::uint64_t new_source_sum;
  std::int64_t new_target_size;
  std::uint64_t new_target_sum;
  std::int64_t copy_size;
  std::uint64_t copy_sum;
};

// Results of ParseJournal.
enum JournalState : int {
  kJournalComplete = 0,  // every line and the end marker: the move can be finished
  kJournalTorn = 1,      // no end marker: cut short while written, nothing was replaced
  kJournalDamaged = -1,  // an end marker, but a line that is not what the journal holds
};

// The journal's text: one "Key=Value" line per field, CR LF ends, a first line
// that names the file and an "End" line as the end marker.
std::string FormatJournal(const Journal& journal);

// Reads a journal's bytes into *journal. Returns kJournalComplete with every
// field set (the evidence lines may all be missing: has_sums false);
// kJournalTorn when the bytes do not end with the end marker (a prefix of a
// journal, or nothing); kJournalDamaged when they do but a line is missing,
// out of order, unknown, too long, or an area, size or checksum is not one.
int ParseJournal(const char* bytes, std::size_t length, Journal* journal);

// Writes the path of the journal (TempFile1 + ".JNL") into out (kHelperPath bytes).
void JournalPath(char* out);

// True when a journal file exists.
bool JournalExists();

// Writes the journal: creates it empty, flushes its directory (which puts on
// the disk the names of the temporary files beside it too, so that a journal
// that is on the disk never names a file that is not), then writes and
// flushes its text. Returns 0, or -1 (message 23 with its path; no journal
// is left).
std::int16_t WriteJournal(const Journal& journal);

// Deletes the journal and flushes its directory. Returns 0, or -1 (message
// 27 with its path).
std::int16_t DeleteJournal();

// Looks at every step of the move that a complete journal describes, as its
// recovery does before it takes any, and changes nothing: 0 when each file is
// done or can be redone as the journal records it, else -1 with the path of
// the first file that is not (the one message 44 names) in shown
// (kHelperPath bytes). A journal without the evidence always gives 0: its
// recovery goes by the files' existence.
std::int16_t LookAtPendingMove(const Journal& journal, char* shown);

// Finishes the move that a journal describes; the caller holds the
// transaction lock. Each step is taken as done only when the file in place
// has the size and checksum that the journal records, and is redone only from
// a replacement or copy that has them: a list that is not yet the new one gets
// its replacement, the copy of the file gets its name, the source goes once
// the file stands whole in place. A file that is neither stops the recovery
// with message 44: the sysop completes the move by hand. (A journal without
// the evidence goes by the files' existence, as it always did.) Every
// directory a step changed is flushed, then come the usage-log line and the
// recovery line in the error log, and the journal goes. A torn journal is
// deleted. Returns 0 when there was nothing to do or the move is finished,
// -1 when a step failed, the journal cannot be read or is damaged, or a file
// is not as recorded (logged; the journal stays).
std::int16_t FinishPendingMove();

}  // namespace areas
