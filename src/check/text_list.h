// The list of the texts of karvelo-check, in English and French (code page
// 437 bytes): the report's labels, every problem with what to do about it,
// and the lines of a move preview. Included by check/texts.h (the ids) and
// check/texts.cc (the table), each defining KARVELO_TEXT(id, "english",
// "french") first. No include guard. Each text is a format of the program's
// own arguments; a what-to-do text is formatted with its problem's argument
// list, so it may use only a leading part of them.

// Labels and frame of the report.
KARVELO_TEXT(kLabelError,
    "ERROR",
    "ERREUR")
KARVELO_TEXT(kLabelWarning,
    "WARNING",
    "AVERTISSEMENT")
KARVELO_TEXT(kLabelTodo,
    "What to do",
    "Que faire")
KARVELO_TEXT(kPlaceLine,
    "line",
    "ligne")
KARVELO_TEXT(kPlaceRecord,
    "record",
    "enregistrement")
KARVELO_TEXT(kPlaceMessage,
    "message",
    "message")
KARVELO_TEXT(kPlaceOffset,
    "offset",
    "position")
KARVELO_TEXT(kSummary,
    "karvelo-check: %d error(s), %d warning(s) in the board of %s",
    "karvelo-check : %d erreur(s), %d avertissement(s) pour le BBS de %s")
KARVELO_TEXT(kRepeatsHidden,
    "   (more problems of this kind are counted, not shown)",
    "   (les autres probl\x8Ames de ce genre sont compt\x82s, pas affich\x82s)")
KARVELO_TEXT(kRepeatsCounted,
    "%d problems of the kinds above were counted but not shown.",
    "%d probl\x8Ames des genres ci-dessus ont \x82t\x82 compt\x82s sans \x88tre affich\x82s.")
KARVELO_TEXT(kNotChecked,
    "The rest of the board is not checked: the configuration could not be read through.",
    "Le reste du BBS n'est pas v\x82rifi\x82 : la configuration n'a pas pu \x88tre lue jusqu'au bout.")
KARVELO_TEXT(kConfigPathTooLong,
    KARVELO_JOIN("the configuration path holds at most ", kDigits<kConfigPathMax>,
                 " characters: karvelo refuses this one."),
    KARVELO_JOIN("le chemin de la configuration a au plus ", kDigits<kConfigPathMax>,
                 " caract\x8Ares : karvelo refuse celui-ci."))
KARVELO_TEXT(kUsage,
    "usage: karvelo-check CONFIG                        check the whole board\n       karvelo-check CONFIG FILE ORIGIN TARGET    preview that batch move\n       karvelo-check --help, -h                   show this help\n       karvelo-check --version                    show the version and build date\nNothing is changed: no file is written, no log line, no lock.\nExit status of a check: 0 nothing found, 1 warnings only, 2 errors, 3 wrong\narguments. A preview ends with the status that karvelo would end with.\nCONFIG and the paths it holds are DOS paths: the drive X: is the directory\nnamed by the environment variable KARVELO_DRIVE_X, as for karvelo.\nManual page: man karvelo-check (karvelo-check.txt on Windows).\n",
    "usage : karvelo-check CONFIG                        v\x82rifie tout le BBS\n        karvelo-check CONFIG FICHIER ORIGINE CIBLE  montre ce move sans le faire\n        karvelo-check --help, -h                    affiche cette aide\n        karvelo-check --version                     version et date de compilation\nRien n'est modifi\x82 : aucun fichier \x82" "crit, aucune ligne de log, aucun verrou.\nStatut d'une v\x82rification : 0 rien trouv\x82, 1 avertissements, 2 erreurs,\n3 arguments incorrects. Un aper\x87u finit avec le statut que donnerait karvelo.\nCONFIG et ses chemins sont des chemins DOS : le lecteur X: est le r\x82pertoire\nnomm\x82 par la variable d'environnement KARVELO_DRIVE_X, comme pour karvelo.\nPage de manuel : man karvelo-check (karvelo-check.txt sous Windows).\n")
KARVELO_TEXT(kFieldList,
    "list path",
    "chemin de la liste")
KARVELO_TEXT(kFieldDirectory,
    "directory",
    "r\x82pertoire")
KARVELO_TEXT(kFieldDescription,
    "description",
    "description")

// Configuration.
KARVELO_TEXT(kCfgCannotOpen,
    "the configuration file cannot be read: %s: %s.",
    "le fichier de configuration ne peut pas \x88tre lu : %s : %s.")
KARVELO_TEXT(kDoCfgCannotOpen,
    "check its path and that it may be read.",
    "v\x82rifiez son chemin et qu'il peut \x88tre lu.")
KARVELO_TEXT(kCfgReadError,
    "the configuration file cannot be read to its end.",
    "le fichier de configuration ne peut pas \x88tre lu jusqu'au bout.")
KARVELO_TEXT(kCfgNoEquals,
    "this line has no \"=\" after its first character: the configuration is refused here.",
    "cette ligne n'a pas de \"=\" apr\x8As son premier caract\x8Are : la configuration est refus\x82" "e ici.")
KARVELO_TEXT(kDoCfgNoEquals,
    "write it as Key=Value, or begin it with # to make it a comment.",
    "\x82" "crivez-la sous la forme Cl\x82=Valeur, ou commencez-la par # pour en faire un commentaire.")
KARVELO_TEXT(kCfgTooLong,
    "the value of %s is longer than %d characters: the configuration is refused.",
    "la valeur de %s d\x82passe %d caract\x8Ares : la configuration est refus\x82" "e.")
KARVELO_TEXT(kDoCfgTooLong,
    "shorten the value of %s.",
    "raccourcissez la valeur de %s.")
KARVELO_TEXT(kCfgPieces,
    KARVELO_JOIN("this line is longer than ", kDigits<kConfigPiece>, " characters and is read as two lines."),
    KARVELO_JOIN("cette ligne d\x82passe ", kDigits<kConfigPiece>, " caract\x8Ares et est lue comme deux lignes."))
KARVELO_TEXT(kDoCfgPieces,
    KARVELO_JOIN("shorten it to ", kDigits<kConfigPiece>,
                 " characters at most (a shorter path for the file, for instance)."),
    KARVELO_JOIN("raccourcissez-la \x85 ", kDigits<kConfigPiece>,
                 " caract\x8Ares au plus (un chemin plus court, par exemple)."))
KARVELO_TEXT(kCfgNoSuchKey,
    "\"%s\" is no key: this line sets nothing.",
    "\"%s\" n'est pas une cl\x82 : cette ligne ne r\x8Agle rien.")
KARVELO_TEXT(kDoCfgNoSuchKey,
    "write the key exactly as listed in the manual: keys are case-sensitive, and spaces around \"=\" belong to the key.",
    "\x82" "crivez la cl\x82 exactement comme dans le manuel : la casse compte, et les espaces autour de \"=\" font partie de la cl\x82.")
KARVELO_TEXT(kCfgNearKey,
    "the key %s is written \"%s\" here: this line sets nothing.",
    "la cl\x82 %s est \x82" "crite \"%s\" ici : cette ligne ne r\x8Agle rien.")
KARVELO_TEXT(kDoCfgNearKey,
    "write it exactly %s: keys are case-sensitive, and spaces around \"=\" belong to the key.",
    "\x82" "crivez-la exactement %s : la casse compte, et les espaces autour de \"=\" font partie de la cl\x82.")
KARVELO_TEXT(kCfgMoreKeys,
    "%d more lines set nothing.",
    "%d autres lignes ne r\x8Aglent rien.")
KARVELO_TEXT(kCfgRepeated,
    "%s is set again: this line changes nothing (line %d set it).",
    "%s est de nouveau r\x82gl\x82 : cette ligne ne change rien (la ligne %d l'a r\x82gl\x82).")
KARVELO_TEXT(kDoCfgRepeated,
    "keep one %s line and remove the other.",
    "gardez une seule ligne %s et supprimez l'autre.")
KARVELO_TEXT(kCfgMissing,
    "no line sets %s: its value is its own name.",
    "aucune ligne ne r\x8Agle %s : sa valeur est son propre nom.")
KARVELO_TEXT(kDoCfgMissing,
    "add a line %s=value.",
    "ajoutez une ligne %s=valeur.")
KARVELO_TEXT(kCfgCount,
    KARVELO_JOIN("%d lines count towards the ", kDigits<frame::kConfigKeys>,
                 " that make the configuration valid: karvelo refuses it."),
    KARVELO_JOIN("%d lignes comptent parmi les ", kDigits<frame::kConfigKeys>,
                 " qui rendent la configuration valide : karvelo la refuse."))
KARVELO_TEXT(kDoCfgCount,
    KARVELO_JOIN("keep exactly one Key=Value line for each of the ", kDigits<frame::kConfigKeys>,
                 " keys (comment lines and lines shorter than 3 characters do not count)."),
    KARVELO_JOIN("gardez exactement une ligne Cl\x82=Valeur pour chacune des ", kDigits<frame::kConfigKeys>,
                 " cl\x82s (les commentaires et les lignes de moins de 3 caract\x8Ares ne comptent pas)."))
KARVELO_TEXT(kCfgToFieldCase,
    "ToField \"%s\" is not in upper case: messages addressed to it in upper case are never selected.",
    "ToField \"%s\" n'est pas en majuscules : les messages qui lui sont adress\x82s en majuscules ne sont jamais pris.")
KARVELO_TEXT(kDoCfgToFieldCase,
    "write ToField in upper case, as the board stores names.",
    "\x82" "crivez ToField en majuscules, comme le BBS enregistre les noms.")
KARVELO_TEXT(kCfgToFieldEmpty,
    "ToField is empty: every active message of the base is taken as a request and retired.",
    "ToField est vide : chaque message actif de la base est pris comme une demande et retir\x82.")
KARVELO_TEXT(kDoCfgToFieldEmpty,
    "write the name to which the requests are addressed, in upper case.",
    "\x82" "crivez le nom auquel les demandes sont adress\x82" "es, en majuscules.")
KARVELO_TEXT(kCfgSecurity,
    "Security is \"%s\", which reads as %ld.",
    "Security vaut \"%s\", ce qui se lit %ld.")
KARVELO_TEXT(kCfgSecurityHigh,
    "Security %s is above 255: no user reaches it, every request is forwarded.",
    "Security %s d\x82passe 255 : aucun utilisateur ne l'atteint, toute demande est transmise.")
KARVELO_TEXT(kDoCfgSecurity,
    "write a level from 0 to 255, in digits only.",
    "\x82" "crivez un niveau de 0 \x85 255, en chiffres seulement.")
KARVELO_TEXT(kCfgDebugFlag,
    "DebugFlag is \"%s\": only ON switches debugging on, this value switches it off.",
    "DebugFlag vaut \"%s\" : seul ON met le d\x82" "bogage en marche, cette valeur l'arr\x88te.")
KARVELO_TEXT(kDoCfgDebugFlag,
    "write ON or OFF, without spaces.",
    "\x82" "crivez ON ou OFF, sans espaces.")
KARVELO_TEXT(kCfgLanguage,
    "Language is \"%s\": anything but FRENCH gives English.",
    "Language vaut \"%s\" : tout sauf FRENCH donne l'anglais.")
KARVELO_TEXT(kDoCfgLanguage,
    "write ENGLISH or FRENCH.",
    "\x82" "crivez ENGLISH ou FRENCH.")
KARVELO_TEXT(kCfgAreaIgnored,
    "%s holds \"%s\", which names no area and is skipped.",
    "%s contient \"%s\", qui ne d\x82signe aucune area et est ignor\x82.")
KARVELO_TEXT(kCfgAreaToken,
    "%s holds \"%s\", which is read as area %ld.",
    "%s contient \"%s\", qui est lu comme l'area %ld.")
KARVELO_TEXT(kDoCfgAreaToken,
    "write the areas of %s as numbers separated by spaces.",
    "\x82" "crivez les areas de %s en nombres s\x82par\x82s par des espaces.")
KARVELO_TEXT(kCfgAreaUnnamable,
    "%s names %ld, which matches no area: only areas 1 to 127 can be named.",
    "%s d\x82signe %ld, qui ne correspond \x85 aucune area : seules les areas 1 \x85 127 peuvent \x88tre d\x82sign\x82" "es.")
KARVELO_TEXT(kDoCfgAreaUnnamable,
    "use only area numbers from 1 to 127 in %s.",
    "n'utilisez que des num\x82ros d'area de 1 \x85 127 dans %s.")
KARVELO_TEXT(kCfgAreaNone,
    "%s names area %ld, but the area list holds %d areas.",
    "%s d\x82signe l'area %ld, mais la liste des areas en contient %d.")
KARVELO_TEXT(kDoCfgAreaNone,
    "correct %s, or add the area to the area list.",
    "corrigez %s, ou ajoutez l'area \x85 la liste des areas.")
KARVELO_TEXT(kCfgAreaTooMany,
    KARVELO_JOIN("%s names %d areas: only the first ", kDigits<frame::kAreaListValue>, " count."),
    KARVELO_JOIN("%s d\x82signe %d areas : seules les ", kDigits<frame::kAreaListValue>, " premi\x8Ares comptent."))
KARVELO_TEXT(kDoCfgAreaTooMany,
    KARVELO_JOIN("keep at most ", kDigits<frame::kAreaListValue>, " areas in %s."),
    KARVELO_JOIN("gardez au plus ", kDigits<frame::kAreaListValue>, " areas dans %s."))
KARVELO_TEXT(kCfgProtectionMissing,
    "no line sets %s: karvelo refuses to run without this protection.",
    "aucune ligne ne r\x8Agle %s : karvelo refuse de tourner sans cette protection.")
KARVELO_TEXT(kDoCfgProtectionMissing,
    "add a line %s=value (an empty NotAreaOri or NotAreaTar forbids nothing).",
    "ajoutez une ligne %s=valeur (NotAreaOri ou NotAreaTar vide n'interdit rien).")

// Paths.
KARVELO_TEXT(kPathUnmapped,
    "drive %c: is not mapped (%s: %s).",
    "le lecteur %c: n'est pas associ\x82 (%s : %s).")
KARVELO_TEXT(kDoPathUnmapped,
    "set KARVELO_DRIVE_%c to the directory that holds that drive.",
    "donnez \x85 KARVELO_DRIVE_%c le r\x82pertoire qui contient ce lecteur.")
KARVELO_TEXT(kPathMissing,
    "%s names %s, which does not exist.",
    "%s d\x82signe %s, qui n'existe pas.")
KARVELO_TEXT(kDoPathMissing,
    "create the file, or correct %s.",
    "cr\x82" "ez le fichier, ou corrigez %s.")
KARVELO_TEXT(kPathNoDirectory,
    "%s names %s, which cannot be created: its directory is missing or takes no new file.",
    "%s d\x82signe %s, qui ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire manque ou n'accepte pas de nouveau fichier.")
KARVELO_TEXT(kDoPathNoDirectory,
    "create the directory, or correct %s.",
    "cr\x82" "ez le r\x82pertoire, ou corrigez %s.")
KARVELO_TEXT(kPathUnreadable,
    "%s names %s, which cannot be read.",
    "%s d\x82signe %s, qui ne peut pas \x88tre lu.")
KARVELO_TEXT(kDoPathUnreadable,
    "give read access to the file of %s.",
    "donnez l'acc\x8As en lecture au fichier de %s.")
KARVELO_TEXT(kPathReadOnly,
    "%s names %s, which cannot be written (read-only).",
    "%s d\x82signe %s, qui ne peut pas \x88tre \x82" "crit (lecture seule).")
KARVELO_TEXT(kDoPathReadOnly,
    "clear the read-only attribute of the file of %s.",
    "retirez l'attribut lecture seule du fichier de %s.")
KARVELO_TEXT(kPathSpellings,
    "%s names %s, which answers to two files: %s.",
    "%s d\x82signe %s, qui r\x82pond \x85 deux fichiers : %s.")
KARVELO_TEXT(kDoPathSpellings,
    "keep only one of them, so that %s names one file.",
    "n'en gardez qu'un, pour que %s d\x82signe un seul fichier.")
KARVELO_TEXT(kPathLeaves,
    "%s names %s, which leaves the mapped drives: the board's DOS side can write this file, so its paths must stay on them.",
    "%s d\x82signe %s, qui sort des lecteurs associ\x82s : le c\x93t\x82 DOS du BBS peut \x82" "crire ce fichier, ses chemins doivent y rester.")
KARVELO_TEXT(kDoPathLeaves,
    "name a path on a mapped drive (with its drive letter), with no link leading out of it; karvelo refuses this one.",
    "donnez un chemin sur un lecteur associ\x82 (avec sa lettre), sans lien qui en sorte ; karvelo refuse celui-ci.")

// Area list.
KARVELO_TEXT(kAreaNone,
    "the area list holds no area.",
    "la liste des areas ne contient aucune area.")
KARVELO_TEXT(kDoAreaNone,
    "add one 96-byte record for each file area.",
    "ajoutez un enregistrement de 96 octets pour chaque area.")
KARVELO_TEXT(kAreaCtrlZ,
    "this record holds a Ctrl-Z: the list paths of this area and the later ones are not read.",
    "cet enregistrement contient un Ctrl-Z : les chemins de liste de cette area et des suivantes ne sont pas lus.")
KARVELO_TEXT(kAreaCtrlZEnd,
    "the area list ends with a Ctrl-Z, which counts as one more, empty area.",
    "la liste des areas finit par un Ctrl-Z, qui compte comme une area vide de plus.")
KARVELO_TEXT(kDoAreaCtrlZ,
    "remove the Ctrl-Z byte.",
    "supprimez l'octet Ctrl-Z.")
KARVELO_TEXT(kAreaLineEnd,
    "a line end stands in the %s field of this record (%d bytes): the field is cut there.",
    "une fin de ligne se trouve dans le champ %s de cet enregistrement (%d octets) : le champ y est coup\x82.")
KARVELO_TEXT(kAreaShort,
    KARVELO_JOIN("this record is %d bytes long, not ", kDigits<areas::kAreaRecord>,
                 ": the records after it are read out of step."),
    KARVELO_JOIN("cet enregistrement fait %d octets, pas ", kDigits<areas::kAreaRecord>,
                 " : les suivants sont lus en d\x82" "calage."))
KARVELO_TEXT(kDoAreaRecord,
    "rewrite the record as 30 + 30 + 35 bytes of fields padded with spaces, then CR LF.",
    "r\x82\x82" "crivez l'enregistrement en champs de 30 + 30 + 35 octets compl\x82t\x82s d'espaces, puis CR LF.")
KARVELO_TEXT(kAreaNoListPath,
    "this area has no list path.",
    "cette area n'a pas de chemin de liste.")
KARVELO_TEXT(kDoAreaNoListPath,
    "write the path of the area's file list in bytes 1 to 30.",
    "\x82" "crivez le chemin de la liste de l'area dans les octets 1 \x85 30.")
KARVELO_TEXT(kAreaNoList,
    "the file list %s does not exist: no move into or out of this area can be made.",
    "la liste %s n'existe pas : aucun move vers ou depuis cette area n'est possible.")
KARVELO_TEXT(kDoAreaNoList,
    "create the list (an empty file will do), or correct the record.",
    "cr\x82" "ez la liste (un fichier vide suffit), ou corrigez l'enregistrement.")
KARVELO_TEXT(kAreaListReadOnly,
    "the file list %s cannot be read and written.",
    "la liste %s ne peut pas \x88tre lue et \x82" "crite.")
KARVELO_TEXT(kDoAreaListReadOnly,
    "clear its read-only attribute and give read and write access.",
    "retirez son attribut lecture seule et donnez les acc\x8As en lecture et \x82" "criture.")
KARVELO_TEXT(kAreaShared,
    "the file list %s is the list of area %d too: a move between them is refused.",
    "la liste %s est aussi celle de l'area %d : un move entre elles est refus\x82.")
KARVELO_TEXT(kDoAreaShared,
    "give each area its own file list.",
    "donnez \x85 chaque area sa propre liste.")
KARVELO_TEXT(kAreaNoBackslash,
    "the directory \"%s\" does not end with a backslash: file names are joined to it wrongly.",
    "le r\x82pertoire \"%s\" ne finit pas par une barre oblique inverse : les noms de fichier y sont mal joints.")
KARVELO_TEXT(kDoAreaNoBackslash,
    "end the directory field with \\, as in C:\\FILES\\.",
    "terminez le champ r\x82pertoire par \\, comme C:\\FILES\\.")
KARVELO_TEXT(kAreaNoDirectory,
    "the directory %s does not exist: moves into this area fail.",
    "le r\x82pertoire %s n'existe pas : les moves vers cette area \x82" "chouent.")
KARVELO_TEXT(kDoAreaNoDirectory,
    "create the directory, or correct the record.",
    "cr\x82" "ez le r\x82pertoire, ou corrigez l'enregistrement.")
KARVELO_TEXT(kAreaSpellings,
    "the file list %s answers to two files: %s.",
    "la liste %s r\x82pond \x85 deux fichiers : %s.")
KARVELO_TEXT(kAreaDirNoFile,
    "the directory %s takes no new file for the user who runs this check: every move into or out of this area fails.",
    "le r\x82pertoire %s ne prend aucun nouveau fichier pour l'utilisateur qui lance cette v\x82rification : tout move vers ou depuis cette area \x82" "choue.")
KARVELO_TEXT(kAreaListDirNoFile,
    "the directory of the file list %s takes no new file for the user who runs this check: the list cannot be replaced, so every move into or out of this area fails.",
    "le r\x82pertoire de la liste %s ne prend aucun nouveau fichier pour l'utilisateur qui lance cette v\x82rification : la liste ne peut pas \x88tre remplac\x82" "e, donc tout move vers ou depuis cette area \x82" "choue.")
KARVELO_TEXT(kDoAreaDirNoFile,
    "let the user who runs karvelo create and delete files in that directory.",
    "permettez \x85 l'utilisateur qui lance karvelo de cr\x82" "er et de supprimer des fichiers dans ce r\x82pertoire.")
KARVELO_TEXT(kAreaListOwner,
    "the file list %s belongs to %s and cannot be written by the user who runs this check: every move into or out of this area fails.",
    "la liste %s appartient \x85 %s et ne peut pas \x88tre \x82" "crite par l'utilisateur qui lance cette v\x82rification : tout move vers ou depuis cette area \x82" "choue.")
KARVELO_TEXT(kDoAreaListOwner,
    "give the list to the user who runs karvelo (chown), or give that user write access to it.",
    "donnez la liste \x85 l'utilisateur qui lance karvelo (chown), ou donnez-lui l'acc\x8As en \x82" "criture.")

// File lists.
KARVELO_TEXT(kDirSpellings,
    "%s answers to two files: %s.",
    "%s r\x82pond \x85 deux fichiers : %s.")
KARVELO_TEXT(kListUnreadable,
    "the file list cannot be read.",
    "la liste ne peut pas \x88tre lue.")
KARVELO_TEXT(kDoListUnreadable,
    "check that the list may be read.",
    "v\x82rifiez que la liste peut \x88tre lue.")
KARVELO_TEXT(kListNotOnDisk,
    "%s is listed, but %s holds no such file: a move of it fails.",
    "%s est dans la liste, mais %s ne contient pas ce fichier : son move \x82" "choue.")
KARVELO_TEXT(kDoListNotOnDisk,
    "put %s back into the area's directory, or remove its entry.",
    "remettez %s dans le r\x82pertoire de l'area, ou supprimez sa ligne.")
KARVELO_TEXT(kListUnlisted,
    "%s is in the directory, but the list %s does not name it.",
    "%s est dans le r\x82pertoire, mais la liste %s ne le cite pas.")
KARVELO_TEXT(kDoListUnlisted,
    "add an entry for %s to the list, or remove the file.",
    "ajoutez une ligne pour %s \x85 la liste, ou supprimez le fichier.")
KARVELO_TEXT(kListFirstLine,
    "%s stands on the first line, which the search never looks at: it cannot be moved.",
    "%s est sur la premi\x8Are ligne, que la recherche ne regarde jamais : il ne peut pas \x88tre d\x82plac\x82.")
KARVELO_TEXT(kDoListFirstLine,
    "begin the list with a header line, or put the entry further down.",
    "commencez la liste par une ligne de titre, ou placez la ligne plus bas.")
KARVELO_TEXT(kListLowerCase,
    "%s is written in lower case: requests are upper-cased and never find it.",
    "%s est \x82" "crit en minuscules : les demandes sont mises en majuscules et ne le trouvent jamais.")
KARVELO_TEXT(kDoListLowerCase,
    "write the file name in upper case.",
    "\x82" "crivez le nom de fichier en majuscules.")
KARVELO_TEXT(kListOrder,
    "\"%s\" sorts before line %ld (\"%s\"): moved entries are inserted at the wrong place.",
    "\"%s\" se classe avant la ligne %ld (\"%s\") : les lignes d\x82plac\x82" "es sont ins\x82r\x82" "es au mauvais endroit.")
KARVELO_TEXT(kDoListOrder,
    "sort the entries by name (headers and footers count as entries when they begin in the first column).",
    "triez les lignes par nom (titres et pieds comptent quand ils commencent en premi\x8Are colonne).")
KARVELO_TEXT(kListBlockTooLong,
    KARVELO_JOIN("the description of %s is %ld bytes long, over ", kDigits<areas::kBlockLimit, ','>,
                 ": it cannot be moved."),
    KARVELO_JOIN("la description de %s fait %ld octets, plus de ", kDigits<areas::kBlockLimit, ' '>,
                 " : il ne peut pas \x88tre d\x82plac\x82."))
KARVELO_TEXT(kDoListBlockTooLong,
    "shorten the description of %s.",
    "raccourcissez la description de %s.")
KARVELO_TEXT(kListNoLineEnd,
    "the last line has no line end.",
    "la derni\x8Are ligne n'a pas de fin de ligne.")
KARVELO_TEXT(kDoListNoLineEnd,
    "end the list with CR LF.",
    "terminez la liste par CR LF.")
KARVELO_TEXT(kListNul,
    "the list holds a NUL byte: the insertion search takes it for the end of the list.",
    "la liste contient un octet NUL : la recherche d'insertion le prend pour la fin de la liste.")
KARVELO_TEXT(kDoListNul,
    "remove the NUL bytes from the list.",
    "supprimez les octets NUL de la liste.")

// Templates.
KARVELO_TEXT(kTemplateUnknown,
    "%%%s%% is no placeholder and is left out of the reply (%d such names).",
    "%%%s%% n'est pas un param\x8Atre et est retir\x82 de la r\x82ponse (%d noms de ce genre).")
KARVELO_TEXT(kDoTemplateUnknown,
    "use the placeholders of the manual, such as %%FILE_TO_MOVE%%; a single %% cannot be written.",
    "utilisez les param\x8Atres du manuel, comme %%FILE_TO_MOVE%% ; un %% seul ne peut pas \x88tre \x82" "crit.")
KARVELO_TEXT(kTemplateUnclosed,
    "a %% that no second %% closes: the rest of the template is left out of the reply.",
    "un %% qu'aucun second %% ne ferme : le reste du mod\x8Ale est retir\x82 de la r\x82ponse.")
KARVELO_TEXT(kDoTemplateUnclosed,
    "close the placeholder with %%, or remove the %%.",
    "fermez le param\x8Atre par %%, ou supprimez le %%.")
KARVELO_TEXT(kTemplateTooLong,
    KARVELO_JOIN("the reply of %s grows past ", kDigits<msgbase::kMessageText, ','>,
                 " characters: it is never sent."),
    KARVELO_JOIN("la r\x82ponse de %s d\x82passe ", kDigits<msgbase::kMessageText, ' '>,
                 " caract\x8Ares : elle n'est jamais envoy\x82" "e."))
KARVELO_TEXT(kDoTemplateTooLong,
    "shorten the template.",
    "raccourcissez le mod\x8Ale.")

// Message base and index.
KARVELO_TEXT(kBaseNoHeader,
    "the message base has no base header, or cannot be read.",
    "la base de messages n'a pas d'en-t\x88te, ou ne peut pas \x88tre lue.")
KARVELO_TEXT(kDoBaseNoHeader,
    "restore the message base from a backup, or let the board rebuild it.",
    "restaurez la base depuis une sauvegarde, ou faites-la reconstruire par le BBS.")
KARVELO_TEXT(kBaseUnreadable,
    "the message base cannot be read here.",
    "la base de messages ne peut pas \x88tre lue ici.")
KARVELO_TEXT(kBaseOverrun,
    "its block count %d runs past the end of the base (header at offset %ld).",
    "son nombre de blocs %d d\x82passe la fin de la base (en-t\x88te \x85 la position %ld).")
KARVELO_TEXT(kDoBaseOverrun,
    "let the board repair the message base; a scan stops at this message.",
    "faites r\x82parer la base par le BBS ; un scan s'arr\x88te \x85 ce message.")
KARVELO_TEXT(kBaseTrailing,
    "the base ends with a piece of %ld bytes that is no whole message: messages posted behind it are out of step.",
    "la base finit par un morceau de %ld octets qui n'est pas un message entier : les messages post\x82s derri\x8Are sont d\x82" "cal\x82s.")
KARVELO_TEXT(kDoBaseTrailing,
    "let the board repair the message base before the next scan.",
    "faites r\x82parer la base par le BBS avant le prochain scan.")
KARVELO_TEXT(kBaseHighest,
    "the base header gives %ld as the highest number, but message %ld is there: new messages would repeat numbers.",
    "l'en-t\x88te donne %ld comme plus grand num\x82ro, mais le message %ld existe : les nouveaux messages r\x82p\x82teraient des num\x82ros.")
KARVELO_TEXT(kBaseHighestAbove,
    "the base header gives %ld as the highest number, but the highest message is %ld.",
    "l'en-t\x88te donne %ld comme plus grand num\x82ro, mais le plus grand message est %ld.")
KARVELO_TEXT(kBaseLowest,
    "the base header gives %ld as the lowest number, but the first message is %ld: index records are looked for at the wrong place.",
    "l'en-t\x88te donne %ld comme plus petit num\x82ro, mais le premier message est %ld : les entr\x82" "es de l'index sont cherch\x82" "es au mauvais endroit.")
KARVELO_TEXT(kBaseCount,
    "the base header counts %ld messages, the base holds %ld.",
    "l'en-t\x88te compte %ld messages, la base en contient %ld.")
KARVELO_TEXT(kDoBaseHeader,
    "let the board repair the message base header.",
    "faites r\x82parer l'en-t\x88te de la base par le BBS.")
KARVELO_TEXT(kBaseToCase,
    "it is addressed to \"%s\", which differs from ToField \"%s\" only in case: it is never taken.",
    "il est adress\x82 \x85 \"%s\", qui ne diff\x8Are de ToField \"%s\" que par la casse : il n'est jamais pris.")
KARVELO_TEXT(kDoBaseToCase,
    "write ToField exactly as the messages are addressed (in upper case).",
    "\x82" "crivez ToField exactement comme les messages sont adress\x82s (en majuscules).")
KARVELO_TEXT(kIndexPartial,
    "the index ends with a piece of %ld bytes that is no whole record.",
    "l'index finit par un morceau de %ld octets qui n'est pas une entr\x82" "e enti\x8Are.")
KARVELO_TEXT(kIndexNoRecord,
    "this message has no record in the index %s: the scan cannot mark it there.",
    "ce message n'a pas d'entr\x82" "e dans l'index %s : le scan ne peut pas l'y marquer.")
KARVELO_TEXT(kIndexOtherNumber,
    "this index record names message %ld where message %ld belongs.",
    "cette entr\x82" "e de l'index d\x82signe le message %ld \x85 la place du message %ld.")
KARVELO_TEXT(kIndexPointer,
    "the index record of message %ld points at offset %ld, but its header is at %ld.",
    "l'entr\x82" "e d'index du message %ld pointe sur la position %ld, mais son en-t\x88te est en %ld.")
KARVELO_TEXT(kDoIndexRebuild,
    "let the board rebuild the index.",
    "faites reconstruire l'index par le BBS.")
KARVELO_TEXT(kIndexNotRetired,
    "it is retired in its header but not in its index record.",
    "il est retir\x82 dans son en-t\x88te mais pas dans son entr\x82" "e d'index.")
KARVELO_TEXT(kHeaderNotRetired,
    "it is retired in its index record but not in its header: the next scan takes it again.",
    "il est retir\x82 dans son entr\x82" "e d'index mais pas dans son en-t\x88te : le prochain scan le reprend.")
KARVELO_TEXT(kDoRetireMarks,
    "let the board rebuild the index, or retire the message on the board.",
    "faites reconstruire l'index par le BBS, ou retirez le message sur le BBS.")

// User base.
KARVELO_TEXT(kUserSize,
    KARVELO_JOIN("the user base is %ld bytes long, not a multiple of ", kDigits<requests::kUserRecord>,
                 ": it is damaged (%ld bytes over), and no sender can be checked against it."),
    KARVELO_JOIN("la base des utilisateurs fait %ld octets, pas un multiple de ", kDigits<requests::kUserRecord>,
                 " : elle est ab\x8Cm\x82" "e (%ld octets de trop), et aucun exp\x82" "diteur ne peut y \x88tre v\x82rifi\x82."))
KARVELO_TEXT(kDoUserSize,
    "let the board repair its user base.",
    "faites r\x82parer la base des utilisateurs par le BBS.")
KARVELO_TEXT(kUserNoValidator,
    "ForwardUser %s is not in the user base: the requests forwarded to it are never validated.",
    "ForwardUser %s n'est pas dans la base des utilisateurs : les demandes qui lui sont transmises ne sont jamais valid\x82" "es.")
KARVELO_TEXT(kUserValidatorLow,
    "ForwardUser %s has level %d, below Security %ld: its own requests are forwarded again.",
    "ForwardUser %s a le niveau %d, sous Security %ld : ses propres demandes sont de nouveau transmises.")
KARVELO_TEXT(kDoUserValidator,
    "make %s a user of the board with at least the Security level, or correct ForwardUser.",
    "faites de %s un utilisateur du BBS ayant au moins le niveau Security, ou corrigez ForwardUser.")
KARVELO_TEXT(kSenderUnknown,
    "its sender %s is not in the user base %s: the request will be refused.",
    "son exp\x82" "diteur %s n'est pas dans la base des utilisateurs %s : la demande sera refus\x82" "e.")
KARVELO_TEXT(kDoSenderUnknown,
    "check the spelling of %s in the user base.",
    "v\x82rifiez l'orthographe de %s dans la base des utilisateurs.")

// Leftovers.
KARVELO_TEXT(kLeftTemporary,
    "this temporary file was left by an interrupted move; the next move writes over it.",
    "ce fichier temporaire a \x82t\x82 laiss\x82 par un move interrompu ; le prochain move l'\x82" "crase.")
KARVELO_TEXT(kLeftHelper,
    "this helper file was left by an interrupted copy; the next copy empties it.",
    "ce fichier auxiliaire a \x82t\x82 laiss\x82 par une copie interrompue ; la prochaine copie le vide.")
KARVELO_TEXT(kDoLeftover,
    "delete it while no move is running.",
    "supprimez-le quand aucun move n'est en cours.")
KARVELO_TEXT(kLeftLock,
    "a running move holds this lock: what this check read may change meanwhile.",
    "un move en cours tient ce verrou : ce que cette v\x82rification a lu peut changer entre-temps.")
KARVELO_TEXT(kDoLeftLock,
    "run the check again once the move has ended.",
    "relancez la v\x82rification quand le move est fini.")
KARVELO_TEXT(kLockUnusable,
    "the move lock %s cannot be opened for reading and writing: every move fails.",
    "le verrou des moves %s ne peut pas \x88tre ouvert en lecture et \x82" "criture : tout move \x82" "choue.")
KARVELO_TEXT(kLockOwner,
    "the move lock %s belongs to %s and cannot be written by the user who runs this check: every move fails.",
    "le verrou des moves %s appartient \x85 %s et ne peut pas \x88tre \x82" "crit par l'utilisateur qui lance cette v\x82rification : tout move \x82" "choue.")
KARVELO_TEXT(kDoLockUnusable,
    "delete it while no move runs (karvelo creates it again), or give it to the user who runs karvelo.",
    "supprimez-le quand aucun move ne tourne (karvelo le recr\x82" "e), ou donnez-le \x85 l'utilisateur qui lance karvelo.")
KARVELO_TEXT(kLeftJournal,
    "the move of %s from area %d to area %d was stopped during its commit: the next run of karvelo finishes it first, with the steps below.",
    "le move de %s de l'area %d vers l'area %d a \x82t\x82 arr\x88t\x82 pendant sa validation : la prochaine ex\x82" "cution de karvelo le termine d'abord, par les \x82tapes ci-dessous.")
KARVELO_TEXT(kDoLeftJournal,
    "run karvelo (or wait for the next mail scan); move none of these files by hand meanwhile.",
    "lancez karvelo (ou attendez le prochain scan) ; ne d\x82placez aucun de ces fichiers \x85 la main d'ici l\x85.")
KARVELO_TEXT(kLeftJournalTorn,
    "this journal was cut short while it was written: nothing was replaced, and the next run deletes it.",
    "ce journal a \x82t\x82 coup\x82 pendant son \x82" "criture : rien n'a \x82t\x82 remplac\x82, et la prochaine ex\x82" "cution le supprime.")
KARVELO_TEXT(kLeftJournalDamaged,
    "this journal ends with its end marker but cannot be read: every run of karvelo stops with status 255 until it is gone.",
    "ce journal finit par sa marque de fin mais ne peut pas \x88tre lu : chaque ex\x82" "cution de karvelo s'arr\x88te avec le statut 255 tant qu'il est l\x85.")
KARVELO_TEXT(kDoLeftJournalDamaged,
    "compare the lists and directories with what the journal names, finish that move by hand, then delete the journal.",
    "comparez les listes et les r\x82pertoires avec ce que nomme le journal, terminez ce move \x85 la main, puis supprimez le journal.")
KARVELO_TEXT(kLeftJournalNotAsRecorded,
    "this file is not as the journal %s records it (missing, or of another size or checksum): every run of karvelo stops with status 255 until that move is finished by hand.",
    "ce fichier n'est pas tel que le journal %s l'indique (absent, ou d'une autre taille ou somme de contr\x93le) : chaque ex\x82" "cution de karvelo s'arr\x88te avec le statut 255 tant que ce move n'est pas termin\x82 \x85 la main.")
KARVELO_TEXT(kJournalStepList,
    "     - %s replaces the list %s",
    "     - %s remplace la liste %s")
KARVELO_TEXT(kJournalStepFile,
    "     - %s becomes %s",
    "     - %s devient %s")
KARVELO_TEXT(kJournalStepDelete,
    "     - %s is deleted (its copy stands in place)",
    "     - %s est supprim\x82 (sa copie est en place)")
KARVELO_TEXT(kJournalStepLogs,
    "     - the usage-log line, a line in the error log, and the journal is deleted",
    "     - la ligne du log d'utilisation, une ligne dans le log d'erreurs, et le journal est supprim\x82")

// Move preview.
KARVELO_TEXT(kPvTitle,
    "Preview of the move of %s from area %d to area %d (nothing is changed):",
    "Aper\x87u du move de %s de l'area %d vers l'area %d (rien n'est modifi\x82) :")
KARVELO_TEXT(kPvPassed,
    "  passed   %s",
    "  pass\x82    %s")
KARVELO_TEXT(kPvRefused,
    "  REFUSED  %s: %s",
    "  REFUS\x90   %s : %s")
KARVELO_TEXT(kPvFailed,
    "  FAILED   %s: %s",
    "  \x90" "CHEC    %s : %s")
KARVELO_TEXT(kPvStepCountAreas,
    "area list readable",
    "liste des areas lisible")
KARVELO_TEXT(kPvStepForbidden,
    "forbidden areas (NotAreaOri, NotAreaTar)",
    "areas interdites (NotAreaOri, NotAreaTar)")
KARVELO_TEXT(kPvStepListPaths,
    "list paths of both areas",
    "chemins des listes des deux areas")
KARVELO_TEXT(kPvStepFileName,
    "file name",
    "nom du fichier")
KARVELO_TEXT(kPvStepDirectories,
    "both areas exist",
    "existence des deux areas")
KARVELO_TEXT(kPvStepTargetDir,
    "target directory",
    "r\x82pertoire cible")
KARVELO_TEXT(kPvStepSourceList,
    "source list readable and writable",
    "liste source lisible et modifiable")
KARVELO_TEXT(kPvStepTargetList,
    "target list readable and writable",
    "liste cible lisible et modifiable")
KARVELO_TEXT(kPvStepTwoLists,
    "two different lists",
    "deux listes distinctes")
KARVELO_TEXT(kPvStepEntry,
    "entry in the source list",
    "ligne dans la liste source")
KARVELO_TEXT(kPvStepOnDisk,
    "file on disk",
    "fichier sur le disque")
KARVELO_TEXT(kPvStepTargetFree,
    "name free in the target directory",
    "nom libre dans le r\x82pertoire cible")
KARVELO_TEXT(kPvWhyAreaList,
    "the area list %s cannot be read",
    "la liste des areas %s ne peut pas \x88tre lue")
KARVELO_TEXT(kPvWhyOrigin,
    "moves out of area %d are forbidden by NotAreaOri",
    "les moves depuis l'area %d sont interdits par NotAreaOri")
KARVELO_TEXT(kPvWhyTarget,
    "moves into area %d are forbidden by NotAreaTar",
    "les moves vers l'area %d sont interdits par NotAreaTar")
KARVELO_TEXT(kPvWhyNoArea,
    "area %d does not exist: the area list holds %d areas",
    "l'area %d n'existe pas : la liste des areas en contient %d")
KARVELO_TEXT(kPvWhyBadName,
    "%s cannot name a list entry",
    "%s ne peut pas d\x82signer une ligne de liste")
KARVELO_TEXT(kPvWhyTargetDir,
    "the directory %s does not exist",
    "le r\x82pertoire %s n'existe pas")
KARVELO_TEXT(kPvWhyListAccess,
    "%s cannot be read and written",
    "%s ne peut pas \x88tre lu et \x82" "crit")
KARVELO_TEXT(kPvWhyTwoLists,
    "both areas use the list %s",
    "les deux areas utilisent la liste %s")
KARVELO_TEXT(kPvWhyNotListed,
    "%s is not in the list of area %d (%s)",
    "%s n'est pas dans la liste de l'area %d (%s)")
KARVELO_TEXT(kPvWhyNotOnDisk,
    "%s is listed but not on disk, or read-only",
    "%s est dans la liste mais pas sur le disque, ou en lecture seule")
KARVELO_TEXT(kPvWhyTargetExists,
    "%s already exists",
    "%s existe d\x82j\x85")
KARVELO_TEXT(kDoPvAreaList,
    "   What to do: check DirList (run karvelo-check CONFIG).",
    "   Que faire : v\x82rifiez DirList (lancez karvelo-check CONFIG).")
KARVELO_TEXT(kDoPvOrigin,
    "   What to do: move the file out of another area, or remove area %d from NotAreaOri.",
    "   Que faire : partez d'une autre area, ou retirez l'area %d de NotAreaOri.")
KARVELO_TEXT(kDoPvTarget,
    "   What to do: choose another target area, or remove area %d from NotAreaTar.",
    "   Que faire : choisissez une autre area cible, ou retirez l'area %d de NotAreaTar.")
KARVELO_TEXT(kDoPvNoArea,
    "   What to do: use an area number from 1 to %d.",
    "   Que faire : utilisez un num\x82ro d'area de 1 \x85 %d.")
KARVELO_TEXT(kDoPvBadName,
    "   What to do: give the file name alone, without drive or directory.",
    "   Que faire : donnez le nom du fichier seul, sans lecteur ni r\x82pertoire.")
KARVELO_TEXT(kDoPvTargetDir,
    "   What to do: create the directory %s, or correct the target area's record.",
    "   Que faire : cr\x82" "ez le r\x82pertoire %s, ou corrigez l'enregistrement de l'area cible.")
KARVELO_TEXT(kDoPvListAccess,
    "   What to do: create %s or clear its read-only attribute.",
    "   Que faire : cr\x82" "ez %s ou retirez son attribut lecture seule.")
KARVELO_TEXT(kDoPvTwoLists,
    "   What to do: give each area its own file list.",
    "   Que faire : donnez \x85 chaque area sa propre liste.")
KARVELO_TEXT(kDoPvNotListed,
    "   What to do: check the name; the file may be listed in another area.",
    "   Que faire : v\x82rifiez le nom ; le fichier est peut-\x88tre dans une autre area.")
KARVELO_TEXT(kDoPvNotOnDisk,
    "   What to do: put %s back, or clear its read-only attribute.",
    "   Que faire : remettez %s en place, ou retirez son attribut lecture seule.")
KARVELO_TEXT(kDoPvTargetExists,
    "   What to do: remove or rename %s first; a move never writes over a file.",
    "   Que faire : supprimez ou renommez d'abord %s ; un move n'\x82" "crase jamais un fichier.")
KARVELO_TEXT(kPvEntry,
    "Entry at offset %lu of %s: \"%s\"",
    "Ligne \x85 la position %lu de %s : \"%s\"")
KARVELO_TEXT(kPvInsert,
    "The description block (%ld bytes) would go to offset %lu of %s:",
    "Le bloc de description (%ld octets) irait \x85 la position %lu de %s :")
KARVELO_TEXT(kPvAfter,
    "  after   \"%s\"",
    "  apr\x8As   \"%s\"")
KARVELO_TEXT(kPvBefore,
    "  before  \"%s\"",
    "  avant   \"%s\"")
KARVELO_TEXT(kPvAtEnd,
    "  at the end of the list",
    "  \x85 la fin de la liste")
KARVELO_TEXT(kPvFiles,
    "The file: %s -> %s (%s)",
    "Le fichier : %s -> %s (%s)")
KARVELO_TEXT(kPvRenamed,
    "renamed",
    "renomm\x82")
KARVELO_TEXT(kPvCopied,
    "copied to the other drive, then deleted",
    "copi\x82 sur l'autre lecteur, puis supprim\x82")
KARVELO_TEXT(kPvStatus,
    "karvelo would end with status %d.",
    "karvelo finirait avec le statut %d.")
KARVELO_TEXT(kPvArguments,
    KARVELO_JOIN("the arguments do not fit: the configuration path holds at most ", kDigits<kConfigPathMax>,
                 " characters, the file name ", kDigits<areas::kFileName - 1>, "."),
    KARVELO_JOIN("les arguments ne tiennent pas : le chemin de configuration a au plus ", kDigits<kConfigPathMax>,
                 " caract\x8Ares, le nom de fichier ", kDigits<areas::kFileName - 1>, "."))
KARVELO_TEXT(kPvNoConfig,
    "the configuration file %s cannot be read: %s: %s.",
    "le fichier de configuration %s ne peut pas \x88tre lu : %s : %s.")
KARVELO_TEXT(kPvBadConfig,
    "the configuration %s is not valid: karvelo refuses it (run karvelo-check %s).",
    "la configuration %s n'est pas valide : karvelo la refuse (lancez karvelo-check %s).")
KARVELO_TEXT(kPvSameArea,
    "origin and target are the same area: karvelo does nothing.",
    "l'origine et la cible sont la m\x88me area : karvelo ne fait rien.")
KARVELO_TEXT(kPvNoLock,
    "the lock file %s cannot be created: its directory (that of TempFile1) is missing.",
    "le fichier verrou %s ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire (celui de TempFile1) manque.")
KARVELO_TEXT(kPvLockHeld,
    "a running move holds %s: karvelo would wait for it to end first.",
    "un move en cours tient %s : karvelo attendrait d'abord sa fin.")
KARVELO_TEXT(kPvBlockTooLong,
    KARVELO_JOIN("the description of %s is longer than ", kDigits<areas::kBlockLimit, ','>,
                 " bytes: the rewrite refuses it."),
    KARVELO_JOIN("la description de %s d\x82passe ", kDigits<areas::kBlockLimit, ' '>,
                 " octets : la r\x82\x82" "criture la refuse."))
KARVELO_TEXT(kPvNoTemporary,
    "the temporary file %s cannot be created: its directory is missing or it is read-only.",
    "le fichier temporaire %s ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire manque ou il est en lecture seule.")
KARVELO_TEXT(kPvNoListDirectory,
    "the directory of %s takes no new file: the new list cannot be put in its place.",
    "le r\x82pertoire de %s n'accepte pas de nouveau fichier : la nouvelle liste ne peut pas prendre sa place.")
KARVELO_TEXT(kPvNoTargetFile,
    "%s cannot be created: the target directory takes no new file.",
    "%s ne peut pas \x88tre cr\x82\x82 : le r\x82pertoire cible n'accepte pas de nouveau fichier.")
KARVELO_TEXT(kPvNoSourceChange,
    "%s cannot be renamed out of its directory, which takes no change.",
    "%s ne peut pas \x88tre renomm\x82 hors de son r\x82pertoire, qui n'accepte pas de modification.")
KARVELO_TEXT(kPvJournal,
    "the move of %s from area %d to area %d is pending (%s): karvelo would finish it first; what follows is the board as it is now.",
    "le move de %s de l'area %d vers l'area %d est en attente (%s) : karvelo le terminerait d'abord ; ce qui suit est le BBS tel qu'il est.")
KARVELO_TEXT(kPvJournalDamaged,
    "the journal %s is damaged: karvelo would stop before the move (run karvelo-check CONFIG).",
    "le journal %s est endommag\x82 : karvelo s'arr\x88terait avant le move (lancez karvelo-check CONFIG).")
KARVELO_TEXT(kPvJournalNotAsRecorded,
    "the journal %s names a move that karvelo cannot finish, as %s is not as it records it: karvelo would stop before the move (run karvelo-check CONFIG).",
    "le journal %s nomme un move que karvelo ne peut pas terminer, car %s n'est pas tel qu'il l'indique : karvelo s'arr\x88terait avant le move (lancez karvelo-check CONFIG).")
KARVELO_TEXT(kPvNoInsertPoint,
    "the target list %s cannot be read.",
    "la liste cible %s ne peut pas \x88tre lue.")
KARVELO_TEXT(kPvJournalTouches,
    "the pending move changes %s, which this move uses: the outcome may differ once it is finished; run karvelo once (any move or scan finishes it), then preview again.",
    "le move en attente modifie %s, que ce move utilise : le r\x82sultat peut changer une fois qu'il sera termin\x82 ; lancez karvelo une fois (tout move ou scan le termine), puis refaites l'aper\x87u.")
KARVELO_TEXT(kIndexMissing,
    "the index of the message base does not exist: the scan cannot mark the messages it answers.",
    "l'index de la base de messages n'existe pas : le scan ne peut pas y marquer les messages auxquels il r\x82pond.")
KARVELO_TEXT(kIndexAccess,
    "the index of the message base cannot be read and written: the scan cannot mark the messages it answers.",
    "l'index de la base de messages ne peut pas \x88tre lu et \x82" "crit : le scan ne peut pas y marquer les messages auxquels il r\x82pond.")
KARVELO_TEXT(kDoIndexAccess,
    "clear its read-only attribute and give read and write access.",
    "retirez son attribut lecture seule et donnez l'acc\x8As en lecture et en \x82" "criture.")
KARVELO_TEXT(kCfgNul,
    "this line holds a NUL byte: karvelo reads the line only up to it.",
    "cette ligne contient un octet NUL : karvelo ne lit la ligne que jusqu'\x85 lui.")
KARVELO_TEXT(kDoCfgNul,
    "remove the NUL byte (save the file as plain text).",
    "supprimez l'octet NUL (enregistrez le fichier en texte brut).")
KARVELO_TEXT(kBaseNoBlocks,
    "its block count is 0: it is read as one block, and its text as the messages after it.",
    "son nombre de blocs est 0 : il est lu comme un bloc, et son texte comme les messages qui le suivent.")
KARVELO_TEXT(kCfgValueBlanks,
    "the value of %s begins or ends with a space or tab, which is part of it: \"%s\".",
    "la valeur de %s commence ou finit par un espace ou une tabulation, qui en fait partie : \"%s\".")
KARVELO_TEXT(kDoCfgValueBlanks,
    "remove the blanks around the value of %s: nothing is trimmed.",
    "supprimez les blancs autour de la valeur de %s : rien n'est retir\x82.")
KARVELO_TEXT(kFileHeld,
    KARVELO_JOIN("another process holds this file open in a sharing mode that keeps karvelo out now:"
                 " karvelo would wait up to ", kDigits<frame::kHeldWaitSeconds>, " s for it, then fail if it is still held."),
    KARVELO_JOIN("un autre processus tient ce fichier ouvert dans un mode de partage qui exclut karvelo en ce moment :"
                 " karvelo l'attendrait ", kDigits<frame::kHeldWaitSeconds>,
                 " s au plus, puis \x82" "chouerait s'il est encore tenu."))
KARVELO_TEXT(kDoFileHeld,
    "find the node or program that keeps it open (on a Linux host, fuser or lsof on the file names it), let it close the file, then run the check again.",
    "trouvez le noeud ou le programme qui le garde ouvert (sur un h\x93te Linux, fuser ou lsof sur le fichier le nomme), laissez-le fermer le fichier, puis relancez la v\x82rification.")
KARVELO_TEXT(kPvHeld,
    KARVELO_JOIN("%s is held by another process now: karvelo would wait up to ", kDigits<frame::kHeldWaitSeconds>,
                 " s for it, then fail if it is still held."),
    KARVELO_JOIN("%s est tenu par un autre processus en ce moment : karvelo l'attendrait ",
                 kDigits<frame::kHeldWaitSeconds>, " s au plus, puis \x82" "chouerait s'il est encore tenu."))
KARVELO_TEXT(kDoPvHeld,
    "   What to do: let the node or program that holds %s close it (on a Linux host, fuser or lsof on the file names it), then run the move.",
    "   Que faire : laissez le noeud ou le programme qui tient %s le fermer (sur un h\x93te Linux, fuser ou lsof sur le fichier le nomme), puis lancez le move.")
KARVELO_TEXT(kPvStatusHeld,
    KARVELO_JOIN("karvelo would end with status %d if %s is let go within ", kDigits<frame::kHeldWaitSeconds>,
                 " s; if it is still held then, karvelo would wait ", kDigits<frame::kHeldWaitSeconds>,
                 " s and end with status 255."),
    KARVELO_JOIN("karvelo finirait avec le statut %d si %s est lib\x82r\x82 dans les ", kDigits<frame::kHeldWaitSeconds>,
                 " s ; s'il est encore tenu alors, karvelo attendrait ", kDigits<frame::kHeldWaitSeconds>,
                 " s et finirait avec le statut 255."))

// The spool of the board's DOS side (KARVELO_SPOOL).
KARVELO_TEXT(kSpoolUnreadable,
    "the spool named by KARVELO_SPOOL cannot be read: its requests and answers were not checked.",
    "le spool d\x82sign\x82 par KARVELO_SPOOL est illisible : ses demandes et r\x82ponses n'ont pas \x82t\x82 v\x82rifi\x82" "es.")
KARVELO_TEXT(kDoSpoolUnreadable,
    "set KARVELO_SPOOL to the spool directory that karvelo-bridge serves, or unset it.",
    "donnez \x85 KARVELO_SPOOL le r\x82pertoire du spool que sert karvelo-bridge, ou supprimez-la.")
KARVELO_TEXT(kSpoolOld,
    "this request or answer of KARVELO.COM has been in the spool for more than an hour: its caller no longer waits for it.",
    "cette demande ou r\x82ponse de KARVELO.COM est dans le spool depuis plus d'une heure : son appelant ne l'attend plus.")
KARVELO_TEXT(kDoSpoolOld,
    "start karvelo-bridge on this spool (it answers what waits and deletes what is left over an hour), or delete the file while no node calls KARVELO.",
    "lancez karvelo-bridge sur ce spool (il r\x82pond \x85 ce qui attend et supprime ce qui reste depuis une heure), ou supprimez le fichier quand aucun noeud n'appelle KARVELO.")
