// Posting a message: appending a message and its index record to the base
// under locks, and the body-block and time-stamp steps it uses.
#pragma once

#include <cstdint>

namespace msgbase {

// Messages that PostMessage has written since the program started (the scan
// counts its postings with it).
extern long g_posted;

// Appends one message. Returns 0 when written; -1 when abandoned (logged), in
// which case the base and the index hold exactly what they held before. The
// sender, recipient and subject are cut to their 25-character fields.
int PostMessage(unsigned char status, unsigned char status2, const char* sender,
                const char* recipient, const char* subject, const char* text,
                const char* base_path);

// Writes the padded body blocks of text into buffer (at least kPostingBuffer
// bytes) and returns the block count, 1 + the number of body blocks. A text
// longer than the buffer can hold padded (12,543 bytes once carriage returns
// are dropped) is cut there.
int TextToBlocks(const char* text, unsigned char* buffer);

// Writes the local date and time of now into header offsets 10 to 22 and the
// day number into index record offset 59.
void StampDateTime(unsigned char* header, unsigned char* index_record, std::uint32_t now);

}  // namespace msgbase
