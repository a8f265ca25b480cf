// The list of the hint texts, in English and French (code page 437 bytes):
// the advice of each failure kind, in the order of FailureKind, then the
// configuration hints and the wait for a held file. Included by frame/hint.h
// (the ids) and frame/hint.cc (the table), each defining KARVELO_TEXT(id,
// "english", "french") first.
// No include guard. The advice of a kind takes the program's name (%s), the
// drive twice (%c), or the list (%s); an unmapped drive's is not printed after
// an error line: the layer over the host names the drive once per run.

KARVELO_TEXT(kAdviceOther,
    "check the disk and the file, then run again.",
    "v\x82rifiez le disque et le fichier, puis relancez.")
KARVELO_TEXT(kAdviceMissing,
    "check the path in the configuration or in the area list.",
    "v\x82rifiez le chemin dans la configuration ou dans la liste des areas.")
KARVELO_TEXT(kAdviceDenied,
    "check the permissions of the file and its directory for the user who runs %s,"
    " and that the file is not read-only.",
    "v\x82rifiez les droits du fichier et de son r\x82pertoire pour l'utilisateur qui lance %s,"
    " et que le fichier n'est pas en lecture seule.")
KARVELO_TEXT(kAdviceHeld,
    "another process holds this file; run again once it has let go of it.",
    "un autre processus tient ce fichier ; relancez quand il l'aura lib\x82r\x82.")
KARVELO_TEXT(kAdviceExists,
    "this file already exists in the target and is never written over;"
    " move or rename one of the two, then run again.",
    "ce fichier existe d\x82j\x85 dans la cible et n'est jamais \x82" "cras\x82 ;"
    " d\x82placez ou renommez l'un des deux, puis relancez.")
KARVELO_TEXT(kAdviceUnmapped,
    "drive %c: is not mapped; set KARVELO_DRIVE_%c to the directory that holds it.",
    "le lecteur %c: n'est pas associ\x82 ; donnez \x85 KARVELO_DRIVE_%c le r\x82pertoire qui le contient.")
KARVELO_TEXT(kAdviceOutside,
    "leaves the mapped drives; a file that the DOS side can write names it:"
    " give a path on a mapped drive, with no link leading out of it.",
    "sort des lecteurs associ\x82s ; un fichier que le c\x93t\x82 DOS peut \x82" "crire le nomme :"
    " donnez un chemin sur un lecteur associ\x82, sans lien qui en sorte.")
KARVELO_TEXT(kAdviceLink,
    "is a symbolic link; a file of the board is never moved, copied or replaced through a link:"
    " put the file itself in its place.",
    "est un lien symbolique ; un fichier du BBS n'est jamais d\x82plac\x82, copi\x82 ni remplac\x82"
    " \x85 travers un lien : mettez le fichier lui-m\x88me \x85 sa place.")
KARVELO_TEXT(kAdviceUnlisted,
    "the list %s names this file, but its directory does not hold it;"
    " put the file back, or take its description out of the list.",
    "la liste %s nomme ce fichier, mais son r\x82pertoire ne le contient pas ;"
    " remettez le fichier en place, ou retirez sa description de la liste.")

// The advice for a missing path that the command line gave.
KARVELO_TEXT(kAdviceGivenPath,
    "check the path you gave.",
    "v\x82rifiez le chemin que vous avez donn\x82.")

// A refused configuration (program, path, lines counted, path), or where
// its reading stopped (program, path, line, lines counted, path).
KARVELO_TEXT(kHintConfigCounted,
    KARVELO_JOIN("%s: %s: %d lines counted where ", kDigits<kConfigKeys>,
                 " are needed; run karvelo-check %s to see which.\n"),
    KARVELO_JOIN("%s: %s : %d lignes compt\x82" "es au lieu de ", kDigits<kConfigKeys>,
                 " ; lancez karvelo-check %s pour voir lesquelles.\n"))
KARVELO_TEXT(kHintConfigStopped,
    "%s: %s: reading stopped at line %d, after %d lines counted; run karvelo-check %s to see why.\n",
    "%s: %s : lecture arr\x88t\x82" "e \x85 la ligne %d, apr\x8As %d lignes compt\x82" "es ;"
    " lancez karvelo-check %s pour voir pourquoi.\n")

// A protection that no line sets (program, path, key, key).
KARVELO_TEXT(kHintConfigUnset,
    "%s: %s: no line sets %s, and without it this protection would be off;"
    " add the line %s=value (an empty NotAreaOri or NotAreaTar forbids nothing), then run again.\n",
    "%s: %s : aucune ligne ne donne %s, et sans elle cette protection serait coup\x82" "e ;"
    " ajoutez la ligne %s=valeur (NotAreaOri ou NotAreaTar vide n'interdit rien), puis relancez.\n")

// The wait for a file that another process holds (program, DOS path, the
// longest wait in seconds).
KARVELO_TEXT(kHintHeldWait,
    "%s: %s is held by another process; waiting up to %d s\n",
    "%s: %s est tenu par un autre processus ; attente de %d s au plus\n")
