// Request processing: one selected message turned into moves, with the sender
// tests, the other-area search and the replies, and the state it shares.
#pragma once

#include <cstddef>

#include "frame/text.h"

namespace requests {

// Set when the message being processed must get a debug copy; the scan clears it.
extern bool g_request_failed;

// The date ("MM-DD-YY") and time ("HH:MM") of the message being processed.
extern char g_message_date[9];
extern char g_message_time[6];

// The first word of the last request line when it was longer than a file name
// can be (kept upper-cased, at most 79 characters shown); empty otherwise.
extern char g_long_name[frame::kPathSize];

// Request lines of one message that are carried out; those after them are
// answered by one reply, so that one message cannot set off a flood of moves
// and replies.
constexpr int kMostRequestLines = 20;

// What became of a message's request.
constexpr int kRequestDone = 0;      // handled: the message may be retired
constexpr int kRequestDeferred = 1;  // a system error of this request stopped it: the scan goes on
constexpr int kRequestStopped = 2;   // a fault of the board (base, index, user base): the scan stops

// Handles one message: header is its 128-byte header, body a writable buffer
// of kMessageText bytes holding its body (msgbase::BodyLength bytes of it).
// Its steps are its lines, in order (a forwarded message: the forward, then
// the notice), then the reply about the lines left out; those up to
// resume_after were carried out by an earlier scan and are not again.
// Returns a request outcome; *step (when given) is the step that a deferred
// or stopped request stopped at (0: before the first), else the steps the
// message has.
int ProcessRequest(const unsigned char* header, unsigned char* body, int resume_after = 0,
                   int* step = nullptr);

// The file name of the last request line as replies and logs show it: the
// MoveRequest's file name, or the over-long first word that could be none.
const char* RequestFileName();

// One request line parsed like "%s %d %d" without overrunning anything: the
// word (up to its first blank), then two decimal integers. Returns how many
// fields parsed (0 to 3); word_length is the word's full length.
struct RequestLine {
  const char* word = nullptr;
  std::size_t word_length = 0;
  int origin = 0;
  int target = 0;
};
int ParseRequestLine(const char* line, std::size_t length, RequestLine* fields);

}  // namespace requests
