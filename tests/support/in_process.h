// Set-up of the program-wide records for the tests that call the subsystems'
// operations in this process: text fields set as the program copies them, the
// move request's start state, and a work buffer to hand to the operations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frame/text.h"

namespace karvelo_test {

// Sets a fixed-size text field (a configuration value, a name of the move
// request ...) as the program copies texts: cut to the field's size.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& value) {
  frame::CopyText(field, value.c_str(), N);
}

// Puts the configuration and the move request back to their state at program
// start and points ErrorLogFile at dir/ERROR.LOG; answers that path.
std::string ResetMoveState(const std::string& dir);

// Fills work with the work buffer's size of garbage bytes (an operation must
// not rely on what the buffer held); answers its first byte.
unsigned char* LendWorkBuffer(std::vector<unsigned char>* work);

}  // namespace karvelo_test
