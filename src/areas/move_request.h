// The move request: the one program-wide record of the move being made, the
// paths and offsets that the steps of a move transaction hand on to each
// other as arguments, and the work buffer a transaction holds.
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
  std::int16_t good_area;                  // other-area search: area holding the file, for the reply
};

// The program-wide move request.
extern MoveRequest g_move;

// Clears the record (for tests; the program never clears it).
void ResetMoveRequest();

// The four paths of a move, as the checks resolve them through the area list
// and as the journal records them.
struct MovePaths {
  char source_list[frame::kPathSize];  // origin area's list path
  char target_list[frame::kPathSize];  // target area's list path
  char source_file[frame::kPathSize];  // origin directory + file name
  char target_file[frame::kPathSize];  // target directory + file name
};

// Where the description block leaves the source list and enters the target list.
struct ListOffsets {
  std::uint32_t source_offset;  // FindEntry: first byte of the entry line
  std::uint32_t insert_offset;  // FindInsertPoint: where the block goes
};

// Holds the work buffer of kWorkBytes bytes for its lifetime.
struct WorkBuffer {
  WorkBuffer();   // allocates; bytes stays null when that fails
  ~WorkBuffer();  // releases
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  bool Ok() const { return bytes != nullptr; }
  unsigned char* bytes;
};

}  // namespace areas
