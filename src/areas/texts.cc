// The text table of the move's own lines, laid out from the list in
// areas/text_list.h.
#include "areas/texts.h"

#include "frame/bilingual.h"

namespace areas {

namespace {

constexpr frame::BilingualText kTexts[kAreaTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "areas/text_list.h"
#undef KARVELO_TEXT
};

}  // namespace

const char* AreaText(int id, bool french) {
  if (id < 0 || id >= kAreaTexts) return "";
  return french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace areas
