// The move request: the one program-wide record of the move being made and the
// working state that the steps of a move transaction hand on to each other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/text.h"

namespace areas {

constexpr std::size_t kFileName = 13;   // a DOS 8.3 name and the terminator
constexpr std::size_t kUserName = 26;   // 25 characters and the terminator

// The work buffer of a transaction and of the other-area search: the
// searches' windows take kWorkBuffer bytes of it, the rewrite's copies all
// kWorkBytes, sixteen whole pages, so that every write but the few around
// the moved block fills whole pages of the file.
constexpr std::size_t kWorkBuffer = 65000;
constexpr std::size_t kWorkBytes = 65536;

struct MoveRequest {
  char file_name[kFileName];               // upper case, set by the caller
  std::int16_t origin_area;                // set by the caller
  std::int16_t target_area;                // set by the caller
  char requester[kUserName];               // "LOCAL", or the sender of the message
  char source_list[frame::kPathSize];      // CheckMove: origin area's list path
  char target_list[frame::kPathSize];      // CheckMove: target area's list path
  char source_file[frame::kPathSize];      // CheckMove: origin directory + file name
  char target_file[frame::kPathSize];      // CheckMove: target directory + file name
  std::uint32_t source_offset;             // FindEntry: first byte of the entry line
  std::uint32_t insert_offset;             // FindInsertPoint: where the block goes
  std::uint16_t block_length;              // RewriteLists: 1 to 2000
  std::int16_t good_area;                  // other-area search: area holding the file
  std::int64_t new_list_size[2];           // RewriteLists: bytes of TempFile1 and TempFile2
  std::uint64_t new_list_sum[2];           // RewriteLists: their checksums (areas/checksum.h)
  unsigned char* work;                     // kWorkBytes bytes while held, else null
};

// The program-wide move request.
extern MoveRequest g_move;

// Clears the record (for tests; the program never clears it).
void ResetMoveRequest();

// Holds the work buffer in g_move.work for its lifetime.
struct WorkBuffer {
  WorkBuffer();   // allocates; g_move.work stays null when that fails
  ~WorkBuffer();  // releases and sets g_move.work back to null
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  bool Ok() const { return g_move.work != nullptr; }
};

}  // namespace areas
