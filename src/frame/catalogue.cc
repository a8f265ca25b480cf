// The message catalogue: the 120 texts of both languages, laid out from the
// list in frame/catalogue_list.h, and the three current references that
// select the language in use. Each language holds messages 0 to 40, then 12
// month names, then 7 day names; the messages numbered on from 41 follow in a
// table of their own.
#include "frame/catalogue.h"

#include <cstring>

#include "frame/config.h"
#include "frame/text.h"

namespace frame {

namespace {

// The month and day names of one language (12 and 7).
constexpr int kNames = 0
#define KARVELO_MESSAGE(id, english, french)
#define KARVELO_NAME(english, french) +1
#define KARVELO_ADDED(id, english, french)
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
    ;
static_assert(kMessages + kNames == kLanguageEntries, "the list fills one language exactly");

}  // namespace

const char* const kMessageCatalogue[kCatalogueEntries] = {
#define KARVELO_MESSAGE(id, english, french) french,
#define KARVELO_NAME(english, french) french,
#define KARVELO_ADDED(id, english, french)
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
#define KARVELO_MESSAGE(id, english, french) english,
#define KARVELO_NAME(english, french) english,
#define KARVELO_ADDED(id, english, french)
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
};

const char* const kAddedCatalogue[2][kAddedMessages] = {
    {
#define KARVELO_MESSAGE(id, english, french)
#define KARVELO_NAME(english, french)
#define KARVELO_ADDED(id, english, french) french,
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
    },
    {
#define KARVELO_MESSAGE(id, english, french)
#define KARVELO_NAME(english, french)
#define KARVELO_ADDED(id, english, french) english,
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
    },
};

namespace {

// Offsets of the month and day tables within a language.
constexpr int kMonthOffset = kMessages;          // 41
// Counted from the start of a language block, past the 41 messages and 12 months. English Sunday
// is therefore entry 60 + 53 = 113 of the whole array.
constexpr int kDayOffset = kMessages + 12;       // 53
// Start of the English block, just past the French one: 41 messages + 12 months + 7 days = 60. The
// French block starts at 0.
constexpr int kEnglish = kLanguageEntries;       // 60

// The three current references; always set together, into one language.
const char* const* g_messages = kMessageCatalogue;
// The starting values are constant addresses in the French block, so lookups work before any
// function here has run.
const char* const* g_months = kMessageCatalogue + kMonthOffset;
const char* const* g_days = kMessageCatalogue + kDayOffset;

// The argument is an entry offset into kMessageCatalogue, 0 or kEnglish, and not a language
// number: passing 1 would make Msg(0) return French message 1. All three pointers move together
// because FrenchCurrent looks at g_messages alone and answers for the months and days as well.
void MakeCurrent(int language) {
  g_messages = kMessageCatalogue + language;
  g_months = kMessageCatalogue + language + kMonthOffset;
  g_days = kMessageCatalogue + language + kDayOffset;
}

}  // namespace

// StartUp calls this before its first catalogue text, so the errorlevel list and the refusals that
// come before the configuration is loaded are in French.
void MakeFrenchCurrent() { MakeCurrent(0); }

// Switches to English without reading or changing g_config.Language, unlike SelectLanguage.
void MakeEnglishCurrent() { MakeCurrent(kEnglish); }

// Needs g_config.Language to be filled in first. The value is upper-cased in place, so later
// readers of the field see capitals too.
void SelectLanguage() {
  UpperCase(g_config.Language);
  // Only an exact match gives French: "french" becomes "FRENCH" and selects offset 0, while "fr"
  // becomes "FR" and selects English, as does any other value. An unknown language is not reported
  // here.
  MakeCurrent(std::strcmp(g_config.Language, "FRENCH") == 0 ? 0 : kEnglish);
}

// No separate flag is kept: the French block starts at offset 0, so g_messages equals the start of
// the array exactly when French is current. Placing another block first would break this test.
bool FrenchCurrent() { return g_messages == kMessageCatalogue; }

// Returns a pointer to a constant text that stays valid for the whole run. A pointer kept across a
// language switch still shows the old language, so ask again after switching.
const char* Msg(int k) {
  // The upper bound matters: g_messages[41] exists, but it is the month name "Jan" and not message
  // 41.
  if (k >= 0 && k < kMessages) return g_messages[k];
  // The added table has no current pointer of its own, so the language is worked out on each call.
  // With English current, Msg(42) reads kAddedCatalogue[1][1].
  if (k >= kMessages && k <= kLastMessage) return kAddedCatalogue[FrenchCurrent() ? 0 : 1][k - kMessages];
  // A number outside both tables gives an empty text and not a null pointer, so the result can
  // still be handed on as a format or a string.
  return "";
}

// Months count from 0, as tm_mon does in the C library: 0 is January and 11 December. A caller
// with months 1 to 12 must subtract one, or January reads as February and December comes back
// empty.
const char* MonthName(int m) { return m >= 0 && m < 12 ? g_months[m] : ""; }

// Days count from 0 for Sunday, as tm_wday does. The range check also guards the end of the array:
// English Saturday is entry 113 + 6 = 119, the last one, so index 7 would read past it.
const char* DayName(int d) { return d >= 0 && d < 7 ? g_days[d] : ""; }

}  // namespace frame
