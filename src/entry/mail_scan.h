// Mail-scan mode: the walk over the message base, with every selected message
// handed to request processing before it is retired.
#pragma once

namespace entry {

// A scan posts at most this many messages: replies that set off requests (a
// template that holds a request line, a ToField the scan does not recognise
// as its own) cannot grow the base without end. A message is begun only while
// its postings still fit; the messages after it stay for the next scan.
constexpr long kMostPostings = 1000;

// Runs one mail scan, after finishing a move that an earlier run left pending.
// Returns 0 after a complete walk, -1 when the pending move cannot be finished
// (nothing else is done then), the base cannot be opened or read, a buffer
// cannot be had, or retiring a header fails.
int ScanMessages();

}  // namespace entry
