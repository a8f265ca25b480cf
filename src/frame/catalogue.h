// The message catalogue: every text the program shows or logs, in French and
// English, with the month and day names of time stamps, and the current language.
#pragma once

namespace frame {

// The messages by name; each id is the message's number (0 to 44).
enum MessageId : int {
#define KARVELO_MESSAGE(id, english, french) id,
#define KARVELO_NAME(english, french)
#define KARVELO_ADDED(id, english, french) id,
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
};

// Entries per language: messages 0 to 40, 12 month names, 7 day names.
constexpr int kMessages = 0
#define KARVELO_MESSAGE(id, english, french) +1
#define KARVELO_NAME(english, french)
#define KARVELO_ADDED(id, english, french)
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
    ;
constexpr int kLanguageEntries = 60;
constexpr int kCatalogueEntries = 2 * kLanguageEntries;
static_assert(kMessages == 41, "messages 0 to 40 come before the names");

// The 120 texts: entries 0 to 59 in French, 60 to 119 in English (code page 437).
extern const char* const kMessageCatalogue[kCatalogueEntries];

// Messages numbered on from 41, kept apart so that the 120 entries above stay
// laid out as they are: 41 to 44 tell of the move journal.
constexpr int kAddedMessages = 0
#define KARVELO_MESSAGE(id, english, french)
#define KARVELO_NAME(english, french)
#define KARVELO_ADDED(id, english, french) +1
#include "frame/catalogue_list.h"
#undef KARVELO_MESSAGE
#undef KARVELO_NAME
#undef KARVELO_ADDED
    ;
constexpr int kLastMessage = kMessages + kAddedMessages - 1;  // 44

// The added messages: [0] French, [1] English (code page 437).
extern const char* const kAddedCatalogue[2][kAddedMessages];

// Makes the French tables current (at start-up, before anything is printed).
void MakeFrenchCurrent();

// Makes the English tables current (for a companion program that has no
// configuration and speaks English).
void MakeEnglishCurrent();

// Upper-cases the Language value in place and makes French current when it
// reads "FRENCH", English otherwise.
void SelectLanguage();

// True while the French tables are current.
bool FrenchCurrent();

// Message k (0 to 44, a MessageId) of the current language, used as a
// format; "" for another k.
const char* Msg(int k);

// Month name m (0 = January) and day name d (0 = Sunday) of the current language.
const char* MonthName(int m);
const char* DayName(int d);

}  // namespace frame
