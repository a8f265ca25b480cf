// The list of the message base's own error lines, in English and French
// (code page 437 bytes): a file that is no base, and the scan journal's.
// Included by msgbase/texts.h (the ids) and msgbase/texts.cc (the table),
// each defining KARVELO_TEXT(id, "english", "french") first. No include
// guard. Each text is a format of paths; its limits come from their
// constants.

// A file that is no message base (its path).
KARVELO_TEXT(kScanNotABase,
    "%s is not a message base (its header or its length do not make one): check MessageBase;"
    " the scan changed nothing",
    "%s n'est pas une base de messages (son en-t\x88te ou sa longueur n'en font pas une) :"
    " v\x82rifiez MessageBase ; le scan n'a rien chang\x82")

// The scan journal's error lines (its path; the base's path after it where
// the journal names another).
KARVELO_TEXT(kJournalCannotWrite,
    "Scan journal %s cannot be written: the scan carries out nothing",
    "Journal de scan %s impossible \x85 \x82" "crire : le scan n'ex\x82" "cute rien")
KARVELO_TEXT(kJournalUnreadable,
    "Scan journal %s unreadable: compare it with the base, then delete it",
    "Journal de scan %s illisible : comparez-le \x85 la base, puis effacez-le")
KARVELO_TEXT(kJournalOtherBase,
    "Scan journal %s names another base than MessageBase %s: delete it if it belongs to"
    " another board",
    "Le journal de scan %s nomme une autre base que MessageBase %s : effacez-le s'il est"
    " celui d'un autre BBS")
KARVELO_TEXT(kJournalBaseChanged,
    "Scan journal %s: the base changed after the posting it records was cut short;"
    " check the base's last messages, then delete the journal",
    "Journal de scan %s : la base a chang\x82 apr\x8As le message interrompu qu'il d\x82" "crit ;"
    " v\x82rifiez les derniers messages de la base, puis effacez le journal")
KARVELO_TEXT(kJournalFull,
    KARVELO_JOIN("Scan journal %s is full: more than ", kDigits<kMostTaken>,
                 " messages wait; fix the cause above"),
    KARVELO_JOIN("Journal de scan %s plein : plus de ", kDigits<kMostTaken>,
                 " messages attendent ; corrigez la cause ci-dessus"))
