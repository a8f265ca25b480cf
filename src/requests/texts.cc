// The text table of the request handling, laid out from the list in
// requests/text_list.h.
#include "requests/texts.h"

#include "frame/bilingual.h"
#include "requests/process.h"

namespace requests {

namespace {

using frame::kDigits;

constexpr frame::BilingualText kTexts[kRequestTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "requests/text_list.h"
#undef KARVELO_TEXT
};

}  // namespace

const char* RequestText(int id, bool french) {
  if (id < 0 || id >= kRequestTexts) return "";
  return french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace requests
