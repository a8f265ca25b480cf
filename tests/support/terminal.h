// Running a program on a pseudo-terminal, for the checks of what a terminal
// receives (standard output and standard error both go to the terminal).
#pragma once

#include <string>
#include <vector>

#include "support/run.h"

namespace karvelo_test {

// Runs a program like RunProgram, with standard output and standard error on
// a pseudo-terminal in raw mode, so that its bytes arrive exactly as written
// (no CR added before LF). out holds everything the terminal received; err
// stays empty.
RunResult RunInTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& cwd);

}  // namespace karvelo_test
