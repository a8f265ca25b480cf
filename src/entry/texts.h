// The texts of karvelo's entry in English and French (code page 437 bytes,
// listed in entry/text_list.h): the refusals of a batch move, the mail scan's
// own log lines and the help.
#pragma once

namespace entry {

// The texts by name (entry/text_list.h).
enum EntryTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "entry/text_list.h"
#undef KARVELO_TEXT
  kEntryTexts,
};

// Text id in French or English; "" for another id.
const char* EntryText(int id, bool french);

}  // namespace entry
