// The texts of karvelo-check in English and French (code page 437 bytes): the
// report's labels, every problem with what to do about it, and the lines of a
// move preview. Each is used as a format with the program's own arguments.
#pragma once

namespace check {

// The texts by name (check/text_list.h).
enum CheckTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "check/text_list.h"
#undef KARVELO_TEXT
  kCheckTexts,
};

// Makes the French texts current (else the English ones).
void UseFrench(bool french);

// True while the French texts are current.
bool FrenchTexts();

// Text id of the current language, used as a format.
const char* Text(int id);

}  // namespace check
