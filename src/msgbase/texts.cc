// The text table of the message base, laid out from the list in
// msgbase/text_list.h.
#include "msgbase/texts.h"

#include "frame/bilingual.h"
#include "msgbase/scan_journal.h"

namespace msgbase {

namespace {

using frame::kDigits;

constexpr frame::BilingualText kTexts[kMsgbaseTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "msgbase/text_list.h"
#undef KARVELO_TEXT
};

}  // namespace

const char* MsgbaseText(int id, bool french) {
  if (id < 0 || id >= kMsgbaseTexts) return "";
  return french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace msgbase
