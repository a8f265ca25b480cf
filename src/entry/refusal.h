// The line on standard error that says why a batch move was not made, for
// the outcomes that the logs alone would leave unexplained on the console:
// the refusals 10 to 13, the same area given twice, and a name typed in a
// character set that has no code page 437 form. Never logged.
#pragma once

#include <cstdint>

namespace entry {

// Says why the batch move of areas::g_move ended with status (10 to 13) in
// the current language: the file, the area and the reason, and what to do.
// source_list: the origin area's list that the move read.
void SayRefusal(std::int16_t status, const char* source_list);

// Says that the origin and the target of the batch move are one area.
void SaySameArea();

// Says that the typed name has no code page 437 form; typed is its bytes as
// they came (UTF-8).
void SayNoDosName(const char* typed);

// Points to karvelo --help, after the usage text.
void SayHelpPointer();

}  // namespace entry
