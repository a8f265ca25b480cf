// The message scan: mail-scan mode's walk over the message base, selecting the
// active messages addressed to ToField, handing them on and retiring them.
#pragma once

namespace msgbase {

// Walks the base. Returns 0 after a complete walk, -1 when the base cannot be
// opened or read, the body buffer cannot be had, or retiring a header fails.
int ScanMessages();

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
