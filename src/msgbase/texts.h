// The message base's own error lines in English and French (code page 437
// bytes, listed in msgbase/text_list.h). Each is used as a format with paths
// as arguments.
#pragma once

namespace msgbase {

// The texts by name (msgbase/text_list.h).
enum MsgbaseTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "msgbase/text_list.h"
#undef KARVELO_TEXT
  kMsgbaseTexts,
};

// Text id in French or English, used as a format; "" for another id.
const char* MsgbaseText(int id, bool french);

}  // namespace msgbase
