// The rewrite of both file lists into the two temporary files: the source list
// without the description block, the target list with it.
#pragma once

#include <cstdint>

namespace areas {

constexpr int kBlockLimit = 2000;   // longest description block
constexpr int kBlockBuffer = 2020;  // buffer the block is held in

// Length of the description block at the start of held list bytes: it ends
// just after the first line feed followed by a byte other than a space, or
// with the bytes. 0 when it is longer than kBlockLimit.
long BlockLength(const unsigned char* bytes, long held);

// Writes TempFile1 and TempFile2 from the lists and offsets of g_move and sets
// g_move.block_length. Returns 0 when both are complete, -1 otherwise (logged).
std::int16_t RewriteLists();

}  // namespace areas
