// The message catalogue: the 120 texts of both languages (code page 437 bytes)
// and the three current references that select the language in use. Each
// language holds messages 0 to 40, then 12 month names, then 7 day names; the
// messages numbered on from 41 follow in a table of their own.
#include "frame/catalogue.h"

#include <cstring>

#include "frame/config.h"
#include "frame/text.h"

namespace frame {

// Stores both languages in one flat array, so that switching language only means moving three
// pointers into it. Position is the only key: the numbers in the comments are indexes within a
// language, and English message 4 is entry 60 + 4 = 64. An entry added, dropped or joined to its
// neighbour by a missing comma shifts everything after it. Many texts are printf-style formats,
// and callers pass one argument list whichever language is current, so both versions must take the
// same types in the same order: 13 has %12s, %2d, %2d, %s in French and %s, %d, %d, %s in English.
const char* const kMessageCatalogue[kCatalogueEntries] = {
    // French: messages 0 to 40.
    /* 0 */ "D\x82sol\x82! Ce programme n\x82" "cessite une version DOS\n"
        "3.0 ou sup\x82rieure pour fonctionner... Bye!\n",
    /* 1 */ "\xFE KARVELO Ver %s --- date de compilation: %s \xFE\n",
    /* 2 */ "D\x82sol\x82! La commande doit \x88tre de la forme:\n"
        "\n"
        "  . KARVELO config_file zip_file area_ori area_targ (batch)\n"
        "    Ex: KARVELO karvelo.cfg HB2.GIF 72 45\n"
        "ou bien:\n"
        "  . KARVELO config_file                             (scan mail)\n"
        "\n"
        "------------\n"
        "Tapez:   KARVELO ?   pour obtenir les \"errorlevels\"\n",
    /* 3 */ "-1   : Erreur syst\x8Ame. Voir le fichier de log syst\x8Ame\n"
        " 0   : Pas d'erreur d\x82tect\x82" "e, le move s'est bien pass\x82\n"
        "10   : Le fichier n'a pas \x82t\x82 trouv\x82 dans la filelist de l'area\n"
        "11   : Un des r\x82pertoire sp\x82" "cifi\x82 n'existe pas\n"
        "12   : Interdit de faire un move depuis le r\x82pertoire sp\x82" "cifi\x82\n"
        "13   : Interdit de faire un move vers le r\x82pertoire sp\x82" "cifi\x82\n",
    /* 4 */ "D\x82sol\x82! Je ne trouve pas le fichier de configuration\n"
        "suivant : %s !\n",
    /* 5 */ "D\x82sol\x82! Le fichier de configuration %s \n"
        "n'est pas valide. V\x82rifiez le contenu.\n",
    /* 6 */ " Fatal: on ne peut faire un malloc de 65 K",
    /* 7 */ "On v\x82rifie que le fichier demand\x82 est bien pr\x82sent...\n",
    /* 8 */ "On cherche l'endroit o\x97 ins\x82rer la description...\n",
    /* 9 */ "Pour info : voil\x85 ce qui a \x82t\x82 trouv\x82:\n"
        "    position origine: %lu position destination: %lu\n",
    /* 10 */ "On fait la modification des \"filelists\" dans les fichiers temporaires...\n",
    /* 11 */ "On remplace la \"filelist\" de l'area %d ...\n",
    /* 12 */ "On d\x82place physiquement le fichier %s ...\n",
    /* 13 */ "MOVE %12s origine: %2d destination: %2d  (%s)",
    /* 14 */ "D\x82sol\x82! Je ne peux pas lire le programme %s.\n",
    /* 15 */ "D\x82sol\x82! Le programme %s est endommag\x82... Bye!\n",
    /* 16 */ "Tentative de move depuis %d  (%s)",
    /* 17 */ "Tentative de move vers %d  (%s)",
    /* 18 */ "%s n'est pas dans le r\x82pertoire %d  (%s)",
    /* 19 */ "%s absent bien que dans la \"filelist\"",
    /* 20 */ "Le r\x82pertoire %s n'existe pas.",
    /* 21 */ "On ne peut pas ouvrir en lecture %s",
    /* 22 */ "Le r\x82pertoire %d n'existe pas  (%s)",
    /* 23 */ "On ne peut pas cr\x82" "er le fichier temporaire %s",
    /* 24 */ "Fatal: on ne peut faire un malloc de 2 K.",
    /* 25 */ "La description de %s est trop longue (plus de 2000 caract\x8Ares).",
    /* 26 */ "On ne peut ouvrir en lecture %s pour le d\x82placer.",
    /* 27 */ "Probl\x8Ame lors du d\x82placement de %s",
    /* 28 */ "Impossible d'acc\x82" "der \x85 la base message %s",
    /* 29 */ "Halbrun par Q.Fendrel & TK, scrutation de %s\n",
    /* 30 */ "============= SCAN %s ============",
    /* 31 */ "Pas de place pour un malloc de %d",
    /* 32 */ "Utilisateur %s inconnu dans la base.",
    /* 33 */ "Move de %s transmis \x85 %s",
    /* 34 */ "De %s fichier: %s, origine: %d, destination: %d\n",
    /* 35 */ "Le message ci-dessous a \x82t\x82 exp\x82" "di\x82 par la personne indiqu\x82" "e dans le\n"
        "sujet dans le but de d\x82placer un ou plusieurs fichiers.\n"
        "Cette personne n'a pas le niveau de s\x82" "curit\x82 requis pour effectuer ces\n"
        "d\x82placements directement.\n"
        "\n"
        "Vous avez \x82t\x82 d\x82sign\x82 par le gourou des lieux pour valider cette\n"
        "op\x82ration. Pour ce faire, il vous suffit de r\x82pondre \x85 ce message\n"
        "en prenant soin d'effacer les lignes de texte inutiles, ainsi que les\n"
        "caract\x8Ares que votre \"reader\" pourrait ajouter.\n"
        "==========================================================================\n",
    /* 36 */ "Ouverture du fichier debug impossible.\n",
    /* 37 */ "De: %s\n",
    /* 38 */ "Date: %s    heure: %s\n",
    /* 39 */ "Ouverture du fichier index %s impossible.\n",
    /* 40 */ "Fichier trop grand pour tenir dans un seul message.",
    // French month names, January to December.
    "Jan", "Fev", "Mar", "Avr", "Mai", "Jun", "Jul", "Aou", "Sep", "Oct", "Nov", "Dec",
    // French day names, Sunday to Saturday.
    "Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam",
    // English: messages 0 to 40.
    /* 0 */ "Sorry! This program needs DOS version\n"
        "3.0 or later to run... Bailing out!\n",
    /* 1 */ "\xFE KARVELO Version %s ---- compiled: %s \xFE\n"
        "\n",
    /* 2 */ "Sorry! Correct syntax is:\n"
        "\n"
        "  . karvelo config_file zip_file area_original area_target (batch)\n"
        "    E.g. : karvelo karvelo.cfg HB2.GIF 72 45\n"
        "or\n"
        "  . karvelo config_file                                    (scan mail)\n"
        "\n"
        "------------\n"
        "KARVELO ?   to list errorlevel return codes.\n",
    /* 3 */ "-1   : System Error. See system log file.\n"
        " 0   : No error detected, move is OK.\n"
        "10   : Specified file to move is not in area.\n"
        "11   : Areas do not exist.\n"
        "12   : Move not allowed from specified area.\n"
        "13   : Move not allowed to specified area.\n",
    /* 4 */ "Sorry ! Could not find the configuration file: %s\n"
        ".",
    /* 5 */ "Sorry ! the configuration file: %s\n"
        "is not valid. Please look it over.",
    /* 6 */ "Fatal : 65 K malloc failed.",
    /* 7 */ "Checking presence of specified file...\n",
    /* 8 */ "Seeking placement of description in target area...\n",
    /* 9 */ "Debug information : The offset result is :\n"
        "   offset in source area : %lu, offset in target area : %lu\n",
    /* 10 */ "Writing modifications to temporary filelist ....\n",
    /* 11 */ "Replacing file lists %d ....\n",
    /* 12 */ "Physically moving %s ....\n",
    /* 13 */ "MOVE %s source: %d target: %d  (%s)",
    /* 14 */ "Sorry! Could not read the program file %s.\n",
    /* 15 */ "Sorry! The program file %s is damaged... Bailing out!\n",
    /* 16 */ "Trying to move from %d area  (%s)",
    /* 17 */ "Trying to move to %d area  (%s)",
    /* 18 */ "%s is not in %d file list  (%s)",
    /* 19 */ "%s not on disk but present in file list",
    /* 20 */ "%s directory does not exist",
    /* 21 */ "Could not open %s in read mode",
    /* 22 */ "Area %d does not exist  (%s)",
    /* 23 */ "Could not create temporary file %s",
    /* 24 */ "Fatal : 2 K malloc failed",
    /* 25 */ "Description of %s is too long (more than 2000 characters)",
    /* 26 */ "Could not open %s for moving",
    /* 27 */ "Problem moving %s",
    /* 28 */ "Could not access message base %s",
    /* 29 */ "Halbrun by Q.Fendrel & TK, Scanning %s\n",
    /* 30 */ "============= SCAN %s ============",
    /* 31 */ "Fatal : %d malloc failed",
    /* 32 */ "User %s unknown in user base",
    /* 33 */ "Move from %s forwarded to %s",
    /* 34 */ "From : %s file : %s, source: %d, target: %d\n",
    /* 35 */ "The following move request was sent to me by the person specified in\n"
        "the subject of this message.\n"
        "That person not having the required security level to move files around\n"
        "this board, I cannot process the command without prior confirmation.\n"
        "\n"
        "You have been appointed by the Sysop to validate these moves.\n"
        "To make the moves effective, simply reply to this message, deleting\n"
        "the unnecessary text and any quoting character your offline reader\n"
        "may have added. Thank you.\n"
        "==========================================================================\n",
    /* 36 */ "Could not open debug file",
    /* 37 */ "From : %s\n",
    /* 38 */ "Date : %s    time : %s\n",
    /* 39 */ "Could not open index message file.",
    /* 40 */ "File too big to turn it into a message",
    // English month names.
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    // English day names.
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
};

// Kept apart because entry 41 of a language block is already its first month name; putting these
// texts there would move the months, the days and the whole English block. The first index is 0
// for French and 1 for English, the second is the message number less kMessages, so 43 is found at
// index 2. The upper bound in Msg, kLastMessage, has to agree with the last number held here. As
// in the main table, both languages must take their arguments in the same order.
const char* const kAddedCatalogue[2][kAddedMessages] = {
    {
        /* 41 */ "Move interrompu de %s origine: %d destination: %d  (%s) termin\x82 par cette ex\x82" "cution",
        /* 42 */ "Move de %s inachev\x82: corrigez la cause ci-dessus, la prochaine ex\x82" "cution le terminera",
        /* 43 */ "Journal %s illisible: terminez le move \x85 la main puis effacez ce fichier",
        /* 44 */ "%s n'est pas tel que le journal %s l'indique: terminez le move \x85 la main puis effacez le journal",
    },
    {
        /* 41 */ "Interrupted MOVE %s source: %d target: %d  (%s) completed by this run",
        /* 42 */ "MOVE of %s unfinished: fix the cause above, the next run will complete it",
        /* 43 */ "Journal %s unreadable: complete that move by hand, then delete the file",
        /* 44 */ "%s is not as journal %s records it: complete that move by hand, then delete the journal",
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
