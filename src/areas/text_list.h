// The list of the texts of the move's own lines on standard error, in
// English and French (code page 437 bytes). Included by areas/texts.h (the
// ids) and areas/texts.cc (the table), each defining KARVELO_TEXT(id,
// "english", "french") first. No include guard. Each text is a format of the
// move's values; they are never logged.

// This run's move, not made because the pending move of an earlier run could
// not be finished (program, file, origin area, target area).
KARVELO_TEXT(kNotMadeForPending,
    "%s: %s not moved from area %d to area %d: the unfinished move above must be completed first;"
    " nothing of this move was done.\n",
    "%s: %s non d\x82plac\x82 de l'area %d vers l'area %d : le move inachev\x82 ci-dessus doit d'abord"
    " \x88tre termin\x82 ; rien de ce move n'a \x82t\x82 fait.\n")
