// The program-wide move request and the work buffer that a transaction (or
// the other-area search) holds for its duration.
#include "areas/move_request.h"

#include <cstring>
#include <new>

namespace areas {

MoveRequest g_move;

void ResetMoveRequest() { std::memset(&g_move, 0, sizeof g_move); }

WorkBuffer::WorkBuffer() : bytes(new (std::nothrow) unsigned char[kWorkBytes]) {}

WorkBuffer::~WorkBuffer() { delete[] bytes; }

}  // namespace areas
