// Placeholder definitions until this file is written.
#include "areas/move_request.h"

#include <utility>

namespace areas {

MoveRequest g_move;
void ResetMoveRequest() {}
WorkBuffer::WorkBuffer() {}
WorkBuffer::~WorkBuffer() {}

}  // namespace areas
