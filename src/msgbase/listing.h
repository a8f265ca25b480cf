// Read-only listing of a message base for the companion viewer: the headers of
// every message from the first to the end of the file, and the text of one
// message. The base is opened for reading only and shared; nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/dos.h"
#include "msgbase/formats.h"

namespace msgbase {

// One message as its header describes it.
struct ListedMessage {
  long offset = 0;                // header offset in the base file
  std::int32_t number = 0;        // message number (MBF real truncated)
  int blocks = 1;                 // block count as stored, 0 read as 1
  char date[9] = {};              // "MM-DD-YY" as stored
  char time[6] = {};              // "HH:MM" as stored
  char to[kNameField + 1] = {};   // recipient, trailing spaces removed
  char from[kNameField + 1] = {}; // sender, trailing spaces removed
  char subject[kNameField + 1] = {};  // subject, trailing spaces removed
  bool retired = false;           // active flag 226
};

// Results of the listing operations.
enum ListingStatus : int {
  kListingOk = 0,
  kListingNoMessage = 1,     // no message has the number asked for
  kListingUnreadable = -1,   // the base cannot be opened or has no base header
};

// A walk over the headers of a base, one message at a time, so that a base
// of any size is read in the same memory.
struct BaseWalk {
  frame::DosFile file;
  long offset = static_cast<long>(kBlock);  // header offset of the next message
  long length = 0;                          // of the file when it was opened
  unsigned char base_header[kBlock] = {};
  std::vector<unsigned char> ahead;         // read-ahead: file bytes from ahead_start
  long ahead_start = 0;
};

// What a file looks like as a message base, judged by its base header and its
// size before any message is read (a message base is told by nothing else).
enum BaseShape : int {
  kShapeBase = 0,        // a base header of whole numbers, a count that the file can hold
  kShapeCut = 1,         // shorter than a base header
  kShapeNoNumbers = 2,   // highest number, lowest number or count is no whole number
                         // from 0 to 2^31 - 1 (text, user records ...)
  kShapeCountTooHigh = 3,  // each message takes a block at least: the count needs more
};

// What the base header and the length of the file at path say of it: a
// BaseShape, or kListingUnreadable when the file cannot be opened. Fills
// *length with the file's length and *count with the header's count (when
// the header is whole).
int ExamineBase(const char* path, long* length, long* count);

// Opens the base at path for reading, shared, and reads its base header.
// Returns kListingOk or kListingUnreadable.
int OpenBaseWalk(const char* path, BaseWalk* walk);

// Reads the next message's header into header and *message and moves on by
// its block count (headers come through a read-ahead, so that a base of many
// small messages costs few reads). Returns 1, 0 at the end of the file or at
// a header cut short by it, -1 on a read error.
int NextMessage(BaseWalk& walk, unsigned char* header, ListedMessage* message);

// Reads the header of every message of the base at path (a DOS path or a host
// path). Stops at the end of the file or at a header cut short by it. Returns
// kListingOk or kListingUnreadable.
int ListMessages(const char* path, std::vector<ListedMessage>* messages);

// Reads the first message numbered number: its header into *message and its
// body into *text, with byte 227 as "\n" and the space fill at the end
// removed. A body cut short by the end of the file gives what is there.
// Returns kListingOk, kListingNoMessage or kListingUnreadable.
int ReadMessage(const char* path, std::int32_t number, ListedMessage* message, std::string* text);

// The text of a stored body: byte 227 as "\n", trailing spaces removed.
std::string BodyText(const char* body, std::size_t n);

}  // namespace msgbase
