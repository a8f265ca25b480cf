// The rewrite of both file lists into the two temporary files: the source list
// without the description block, the target list with it.
#pragma once

#include <cstdint>

#include "areas/move_request.h"

namespace areas {

constexpr int kBlockLimit = 2000;   // longest description block
constexpr int kBlockBuffer = 2020;  // buffer the block is held in

// Length of the description block at the start of held list bytes: it ends
// just after the first line feed followed by a byte other than a space, or
// with the bytes. 0 when it is longer than kBlockLimit.
long BlockLength(const unsigned char* bytes, long held);

// What the rewrite wrote, for the journal: the block moved, and the size and
// checksum (areas/checksum.h) of each temporary file.
struct RewrittenLists {
  std::uint16_t block_length;     // 1 to kBlockLimit
  std::int64_t new_list_size[2];  // bytes of TempFile1 and TempFile2
  std::uint64_t new_list_sum[2];  // their checksums
};

// Writes TempFile1, the source list without the description block of
// file_name at offsets.source_offset, and TempFile2, the target list with the
// block at offsets.insert_offset, copying through work (the kWorkBytes bytes
// of a WorkBuffer). Returns 0 with *out filled when both are complete, -1
// otherwise (logged).
std::int16_t RewriteLists(const MovePaths& paths, const char* file_name, ListOffsets offsets, unsigned char* work,
                          RewrittenLists* out);

}  // namespace areas
