// The list of the texts of karvelo's entry, in English and French (code page
// 437 bytes): why a batch move was not made, the lines of a mail scan that
// stopped or left a request, and the full help. Included by entry/texts.h
// (the ids) and entry/texts.cc (the table), each defining KARVELO_TEXT(id,
// "english", "french") first. No include guard. The refusals and the scan's
// lines are formats of the run's own values, never of outside text; the
// help is printed as it stands.

// A batch move refused (program, file, list path, origin area).
KARVELO_TEXT(kRefusalNotListed,
    "%s: %s not moved: the list %s of area %d does not hold it;"
    " check the name and the area number (karvelo-view shows the list).\n",
    "%s: %s non d\x82plac\x82 : la liste %s de l'area %d ne le contient pas ;"
    " v\x82rifiez le nom et le num\x82ro d'area (karvelo-view montre la liste).\n")
// (program, file, area, area list, records, records)
KARVELO_TEXT(kRefusalNoArea,
    "%s: %s not moved: area %d does not exist, the area list %s has %d areas;"
    " give an area from 1 to %d.\n",
    "%s: %s non d\x82plac\x82 : l'area %d n'existe pas, la liste des areas %s en a %d ;"
    " donnez une area de 1 \x85 %d.\n")
// (program, file, configuration path, area, area)
KARVELO_TEXT(kRefusalOriginForbidden,
    "%s: %s not moved: NotAreaOri in %s forbids moves out of area %d;"
    " move it out of another area, or take %d out of NotAreaOri.\n",
    "%s: %s non d\x82plac\x82 : NotAreaOri de %s interdit les moves depuis l'area %d ;"
    " d\x82placez-le depuis une autre area, ou retirez %d de NotAreaOri.\n")
KARVELO_TEXT(kRefusalTargetForbidden,
    "%s: %s not moved: NotAreaTar in %s forbids moves into area %d;"
    " choose another area, or take %d out of NotAreaTar.\n",
    "%s: %s non d\x82plac\x82 : NotAreaTar de %s interdit les moves vers l'area %d ;"
    " choisissez une autre area, ou retirez %d de NotAreaTar.\n")
// (program, file, area)
KARVELO_TEXT(kRefusalSameArea,
    "%s: %s not moved: the origin and the target are both area %d; give two different areas.\n",
    "%s: %s non d\x82plac\x82 : l'origine et la cible sont la m\x88me area %d ;"
    " donnez deux areas diff\x82rentes.\n")
// A file name with no DOS spelling: before the name as typed (program), and
// after it.
KARVELO_TEXT(kRefusalNoDosNameBefore,
    "%s: ",
    "%s: ")
KARVELO_TEXT(kRefusalNoDosNameAfter,
    " not moved: the name has characters that code page 437, the DOS names' character set, lacks;"
    " type the name as the list spells it.\n",
    " non d\x82plac\x82 : ce nom a des caract\x8Ares que la page de code 437 des noms DOS n'a pas ;"
    " tapez le nom tel que la liste l'\x82" "crit.\n")
// A wrong command line (program, program).
KARVELO_TEXT(kHelpPointer,
    "%s: type %s --help for the full help.\n",
    "%s: tapez %s --help pour l'aide compl\x8Ate.\n")

// The usage-log line of a scan that stopped at its limit, with how many
// selected messages it left.
KARVELO_TEXT(kScanPostingsLimit,
    KARVELO_JOIN("Limit of ", kDigits<kMostPostings>,
                 " messages posted by one scan reached: %ld message(s) left for the next scan"),
    KARVELO_JOIN("Limite de ", kDigits<kMostPostings>,
                 " messages post\x82s par scan atteinte : %ld message(s) laiss\x82(s) au scan suivant"))
// A request left for the next scan (message number, sender, the line it
// stopped at).
KARVELO_TEXT(kScanDeferred,
    "Request of message %ld from %s deferred at line %d: fix the cause above, the next scan"
    " takes it up there",
    "Demande du message %ld de %s report\x82" "e \x85 la ligne %d : corrigez la cause ci-dessus,"
    " le prochain scan la reprendra l\x85")
// A scan that stops because a log took nothing.
KARVELO_TEXT(kScanLogLost,
    "A log did not take its line: the scan stops, the requests left wait for the next scan",
    "Un journal n'a pas pris sa ligne : le scan s'arr\x88te, les demandes restantes attendent le"
    " prochain scan")

// The answer to --help.
KARVELO_TEXT(kHelpText,
    "usage: karvelo CONFIG                      mail scan of the message base\n"
    "       karvelo CONFIG FILE ORIGIN TARGET   move FILE from area ORIGIN to TARGET\n"
    "       karvelo ?                           list the exit statuses (errorlevels)\n"
    "       karvelo --help, -h                  show this help\n"
    "       karvelo --version                   show the version and build date\n"
    "CONFIG and the paths it holds are DOS paths such as C:\\KARVELO\\KARVELO.CFG:\n"
    "the drive X: is the directory named by the environment variable\n"
    "KARVELO_DRIVE_X (on Windows when it is set, else the drive itself).\n"
    "Check a board with karvelo-check CONFIG before its first move.\n"
    "Manual page: man karvelo (karvelo.txt beside karvelo.exe on Windows).\n",
    "usage : karvelo CONFIG                       scan du courrier\n"
    "        karvelo CONFIG FICHIER ORIGINE CIBLE d\x82place FICHIER de ORIGINE \x85 CIBLE\n"
    "        karvelo ?                            liste des errorlevels\n"
    "        karvelo --help, -h                   affiche cette aide\n"
    "        karvelo --version                    version et date de compilation\n"
    "CONFIG et les chemins qu'il contient sont des chemins DOS comme\n"
    "C:\\KARVELO\\KARVELO.CFG : le lecteur X: est le r\x82pertoire nomm\x82 par la\n"
    "variable d'environnement KARVELO_DRIVE_X (sous Windows si elle existe, sinon\n"
    "le lecteur lui-m\x88me).\n"
    "V\x82rifiez un BBS avec karvelo-check CONFIG avant son premier move.\n"
    "Page de manuel : man karvelo (karvelo.txt \x85 c\x93t\x82 de karvelo.exe sous Windows).\n")
