// Set-up of the program-wide records for in-process tests: the start state of
// the configuration and the move request, and a work buffer of garbage.
#include "support/in_process.h"

#include "areas/move_request.h"
#include "frame/config.h"

namespace karvelo_test {

std::string ResetMoveState(const std::string& dir) {
  frame::ResetConfig();
  areas::ResetMoveRequest();
  std::string error_log = dir + "/ERROR.LOG";
  SetText(frame::g_config.ErrorLogFile, error_log);
  return error_log;
}

unsigned char* LendWorkBuffer(std::vector<unsigned char>* work) {
  work->assign(areas::kWorkBytes, 0xA5);
  return work->data();
}

}  // namespace karvelo_test
