// Request processing: one selected message turned into moves, with the sender
// tests, the other-area search and the replies, and the state it shares.
#pragma once

#include <cstddef>

namespace requests {

// Set when the message being processed must get a debug copy; the scan clears it.
extern bool g_request_failed;

// The date ("MM-DD-YY") and time ("HH:MM") of the message being processed.
extern char g_message_date[9];
extern char g_message_time[6];

// Handles one message: header is its 128-byte header, body a writable buffer
// of kMessageText bytes holding its body (msgbase::BodyLength bytes of it).
void ProcessRequest(const unsigned char* header, unsigned char* body);

}  // namespace requests
