// The walk over the message base: mail-scan mode opens the base, steps from one
// active message addressed to ToField to the next, reads its body and retires
// it in its header and its index record after handling it.
#pragma once

#include <cstddef>
#include <memory>

#include "frame/dos.h"
#include "msgbase/formats.h"

namespace msgbase {

// Read-ahead of the walk: holds a header and the largest body (255 blocks in
// all, 32,640 bytes) in one piece, and a run of small messages.
constexpr std::size_t kReadAhead = 65536;

// The state of one walk over the base. The read-ahead holds the bytes of the
// file from `start` on, `used` of them already walked past.
struct ScanWalk {
  frame::DosFile base;                   // the base, open for reading and writing
  std::unique_ptr<unsigned char[]> ahead;  // kReadAhead bytes
  long start = 0;
  std::size_t length = 0;
  std::size_t used = 0;
  bool failed = false;       // the last refill's read failed
  long file_at = -1;         // where the base's file position stands after the walk's own
                             // last read, -1 when something else may have moved it
  long initial_end = 0;      // the base's length when the walk started
  bool selected = false;     // header holds the message the walk stopped at
  long at = 0;               // offset of that message's header
  std::size_t stored_body = 0;  // length of its body as stored in the file
  bool overruns = false;     // its body runs past initial_end: the walk ends after it
  unsigned char header[kBlock] = {};  // its header, as read (and as retired)

  long Position() const { return start + static_cast<long>(used); }
};

// Opens the base named by MessageBase and reads the lowest message number into
// g_lowest. Returns 0, or -1 when the base cannot be opened (logged, message 28).
int OpenScan(ScanWalk& walk);

// Prepares the walk from the first message header on. Returns 0, or -1 when the
// read-ahead cannot be had (logged, message 31).
int StartWalk(ScanWalk& walk);

// Steps past the message the walk stopped at last (if any) to the next active
// message addressed to ToField. Returns 1 with its header in walk.header, 0 at
// the end of the walk (the file's end, a trailing piece shorter than a header,
// a message cut short at the initial end), or -1 when a read fails.
int NextSelected(ScanWalk& walk);

// Reads the processed part of the selected message's body into body (a buffer
// of kMessageText bytes); whatever the file does not hold reads as zero bytes,
// as does the rest of the buffer.
void ReadSelectedBody(ScanWalk& walk, unsigned char* body);

// Records the retirement in the scan journal, marks the selected message
// retired in its header, writes the header back and retires its index record.
// Returns 0, or -1 when the journal, the header (logged, message 28) or the
// index (logged, message 39) cannot be written.
int RetireSelected(ScanWalk& walk);

// Makes the header offset of the index record of the message whose header is
// given negative (lowest message number from the scan's start); an offset that
// is negative already stays as it is. Returns 0, also when the record lies
// outside the index file or names another message number (nothing is written
// then), or -1 when the index cannot be opened, read or written (logged,
// message 39).
int RetireIndexEntry(const unsigned char* header);

// The lowest message number read when the scan started.
extern long g_lowest;

}  // namespace msgbase
