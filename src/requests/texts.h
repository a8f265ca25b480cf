// The texts that the request handling writes itself, in English and French
// (code page 437 bytes, listed in requests/text_list.h). Each is used as a
// format with the message's own values as arguments.
#pragma once

namespace requests {

// The texts by name (requests/text_list.h).
enum RequestTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "requests/text_list.h"
#undef KARVELO_TEXT
  kRequestTexts,
};

// Text id in French or English, used as a format; "" for another id.
const char* RequestText(int id, bool french);

}  // namespace requests
