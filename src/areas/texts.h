// The texts that the move prints on standard error itself, in English and
// French (code page 437 bytes, listed in areas/text_list.h). Each is used as
// a format with the move's values as arguments.
#pragma once

namespace areas {

// The texts by name (areas/text_list.h).
enum AreaTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "areas/text_list.h"
#undef KARVELO_TEXT
  kAreaTexts,
};

// Text id in French or English, used as a format; "" for another id.
const char* AreaText(int id, bool french);

}  // namespace areas
