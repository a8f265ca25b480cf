// The scan journal: what a mail scan is about to do to the message base and
// its index (a posting, a retirement) and how far each message it began and
// could not finish got, so that the next scan finishes a torn step and goes
// on exactly where this one stopped: a reply is never posted twice, a
// retirement never lost, a request line never carried out twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "msgbase/formats.h"

namespace msgbase {

// The journal is TempFile1 followed by this, beside the move's journal.
inline constexpr char kScanJournalSuffix[] = ".SCN";
constexpr std::size_t kScanJournalPath = 96;

// Messages begun and not retired that one journal keeps. A scan that would
// leave more stops (the board is in trouble then, not one request).
constexpr int kMostTaken = 32;

// A message begun and not yet retired: where it is and how far it got.
struct TakenMessage {
  long offset = 0;          // its header's offset in the base
  std::int32_t number = 0;  // its message number
  int handled = 0;          // its steps carried out, in order (see requests/process.h)
  bool copy_due = false;    // its debug copy is still to be written
  bool seen = false;        // this scan's walk reached it
};

// The step under way, recorded before it starts.
enum ScanStepKind : int { kStepNone = 0, kStepPost = 1, kStepRetire = 2 };

struct ScanStep {
  int kind = kStepNone;
  long offset = 0;          // the message being handled
  std::int32_t number = 0;
  int line = 0;             // the step of that message that posts
  // A posting: the lengths of both files before it, what it appends to each
  // (length and checksum), and the base header's highest number and count.
  long base_length = 0;
  long message_length = 0;
  std::uint64_t message_sum = 0;
  long index_length = 0;
  std::uint64_t record_sum = 0;
  std::int32_t highest = 0;
  std::int32_t count = 0;
};

// The journal of the running scan. Inactive outside a mail scan: postings
// then record nothing.
struct ScanJournal {
  bool active = false;
  char path[kScanJournalPath] = {};
  char index_name[kIndexName] = {};  // the base's index, derived as the journal begins
  int taken_count = 0;
  TakenMessage taken[kMostTaken];
  ScanStep step;
  // The message being handled and its step, set by the scan and by request
  // processing before each step that may post.
  long current_offset = 0;
  std::int32_t current_number = 0;
  int current_line = 0;
};
extern ScanJournal g_scan_journal;

// A 64-bit checksum (FNV-1a) of bytes, as the journal records them.
std::uint64_t JournalSum(const void* data, std::size_t n);

// Before the walk: reads the journal that an earlier scan left, if any (it
// must name this scan's MessageBase and index), finishes the step it
// records (a torn posting rolled back or forward, a retirement completed),
// then writes the journal afresh, which proves that it can be written.
// Returns 0, or -1 (logged): the scan then does nothing.
int BeginScanJournal();

// Records the posting about to start (its message and step from current_*).
// Returns 0, or -1 (logged): the posting must not start.
int JournalPosting(const ScanStep& posting);

// Records the retirement of the message at offset about to start; the
// message leaves the taken list. Returns 0, or -1 (logged).
int JournalRetirement(long offset, std::int32_t number);

// Records how far a message that stays active got. Returns 0, or -1 (logged).
int JournalDeferral(long offset, std::int32_t number, int handled, bool copy_due);

// The taken entry of the message, marked seen; nullptr when it has none.
TakenMessage* FindTaken(long offset, std::int32_t number);

// After the walk (complete when walked_to_end; stopped when a fault of the
// board ended it, so that its last step may be torn): a stopped scan leaves
// the journal as it is; else it is deleted when no message stays taken, or
// written with no step under way, entries of messages that a complete walk
// did not reach dropped. Returns 0, or -1 (logged).
int EndScanJournal(bool walked_to_end, bool stopped);

}  // namespace msgbase
