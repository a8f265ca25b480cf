// The text table of karvelo-check, laid out from the list in
// check/text_list.h, and the language in use.
#include "check/texts.h"

#include <cstddef>

#include "areas/area_list.h"
#include "areas/file_list_rewrite.h"
#include "areas/move_request.h"
#include "frame/bilingual.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "msgbase/formats.h"
#include "requests/user_base.h"

namespace check {

namespace {

using frame::kDigits;

// The longest configuration path that karvelo takes, and the pieces that a
// longer configuration line is read in.
constexpr std::size_t kConfigPathMax = frame::kPathValue - 1;
constexpr int kConfigPiece = frame::kConfigLine - 1;

constexpr frame::BilingualText kTexts[kCheckTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "check/text_list.h"
#undef KARVELO_TEXT
};

// Shared by the whole program and false from the start, so a text fetched before UseFrench is
// called comes out in English. It is a plain bool without locking, and one call of Problem reads
// it several times, through Text and through FrenchTexts. A change made from another thread in the
// middle of such a call could give one line in two languages, so the language is best settled
// before the report begins. ResetReport clears the counters but leaves this flag as it is, so a
// test that switches to French has to switch back itself.
bool g_french = false;

}  // namespace

// Takes effect from the next lookup on and can be called again in either direction. Nothing is
// translated afterwards: lines already printed stay as they are, and a pointer obtained earlier
// from Text still leads to the string of the former language. Problems are counted by text id and
// not by wording, so a switch in the middle of a report does not restart the limit of ten shown
// for each kind.
void UseFrench(bool french) { g_french = french; }

bool FrenchTexts() { return g_french; }

// Hands out a pointer to a string literal, with no copy and no allocation: it stays valid for the
// whole run and must be neither written to nor freed. Callers use the result in two ways. As a
// format, its conversions are filled and a doubled percent sign prints as one; as the argument of
// a %s, which is how Where inserts "line" or "record", it is copied as it stands, so texts used
// that way hold no conversions. Formatting into a buffer of 1024 bytes is done by the caller,
// which cuts a longer result at 1023.
const char* Text(int id) {
  // Both ends are tested because id is a signed int: a negative value would otherwise index in
  // front of the table, and kCheckTexts itself is already one past the last entry. The answer is
  // an empty string and not null, so the caller can still use it as a format or as a %s argument.
  // With such an id Say prints just a line end, and Problem, which tests the range itself before
  // it touches its counters, still counts the problem and prints its place with nothing after it.
  if (id < 0 || id >= kCheckTexts) return "";
  // The flag is read anew at each call, which is why a switch of language needs no other step. The
  // entry at index 3, for example, is the pair for kPlaceLine: it gives "ligne" while the flag is
  // set and "line" otherwise. There is no fallback from one language to the other, so a null
  // pointer in the chosen column would reach vsnprintf as its format; both columns of a pair
  // therefore have to be filled, even where the words are the same, as for "message".
  return g_french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace check
