// The text table of karvelo's entry, laid out from the list in
// entry/text_list.h.
#include "entry/texts.h"

#include "entry/mail_scan.h"
#include "frame/bilingual.h"

namespace entry {

namespace {

using frame::kDigits;

constexpr frame::BilingualText kTexts[kEntryTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "entry/text_list.h"
#undef KARVELO_TEXT
};

}  // namespace

const char* EntryText(int id, bool french) {
  if (id < 0 || id >= kEntryTexts) return "";
  return french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace entry
