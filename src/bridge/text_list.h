// The list of the texts of karvelo-bridge, in English and French (code page
// 437 bytes). Included by bridge/texts.h (the ids) and bridge/texts.cc (the
// table), each defining KARVELO_TEXT(id, "english", "french") first. No
// include guard. Each text is a format of the service's own values.

// The command line.
KARVELO_TEXT(kUsage,
    "Usage: karvelo-bridge [--once] SPOOL\n"
    "  answers the calls that KARVELO.COM leaves in the directory SPOOL\n"
    "  (a host path, or a DOS path on a drive set by KARVELO_DRIVE_X);\n"
    "  --once: answers what waits, then stops.\n"
    "  --version: the version and build date. Manual page: man karvelo-bridge.",
    "Usage : karvelo-bridge [--once] SPOOL\n"
    "  r\x82" "pond aux appels de KARVELO.COM d\x82" "pos\x82" "s dans le r\x82" "pertoire SPOOL\n"
    "  (chemin de l'h\x93" "te, ou chemin DOS d'un lecteur KARVELO_DRIVE_X) ;\n"
    "  --once : r\x82" "pond \x85" " ce qui attend, puis s'arr\x88" "te.\n"
    "  --version : version et date de compilation. Page de manuel : man karvelo-bridge.")

// A refused request; %s: why, one of the kWhy texts that follow, in the
// order of RequestStatus from kRequestTooLong.
KARVELO_TEXT(kRefused,
    "karvelo-bridge: the request was refused (%s); nothing was run.\n"
    "What to do: call again; if it happens again, check that KARVELO.COM is the one\n"
    "that came with karvelo-bridge and that nothing else writes to the spool.",
    "karvelo-bridge : la demande est refus\x82" "e (%s) ; rien n'a \x82" "t\x82" " lanc\x82" ".\n"
    "Que faire : relancer l'appel ; si cela se r\x82" "p\x8A" "te, v\x82" "rifier que KARVELO.COM est celui\n"
    "livr\x82" " avec karvelo-bridge et que le spool ne sert qu'\x85" " eux.")
KARVELO_TEXT(kWhyTooLong,
    KARVELO_JOIN("over ", kDigits<kRequestMax>, " bytes"),
    KARVELO_JOIN("plus de ", kDigits<kRequestMax>, " octets"))
KARVELO_TEXT(kWhyBadByte,
    "a NUL byte or a control character",
    "octet nul ou caract\x8A" "re de contr\x93" "le")
KARVELO_TEXT(kWhyLineEnd,
    "a line without CR LF",
    "ligne sans CR LF")
KARVELO_TEXT(kWhyLineTooLong,
    KARVELO_JOIN("a line over ", kDigits<kLineMax>, " bytes"),
    KARVELO_JOIN("ligne de plus de ", kDigits<kLineMax>, " octets"))
KARVELO_TEXT(kWhyNoHeader,
    KARVELO_JOIN("not a ", kRequestMagic, " request"),
    KARVELO_JOIN("ce n'est pas une demande ", kRequestMagic))
KARVELO_TEXT(kWhyDirectory,
    "the current directory is malformed or too long",
    "r\x82" "pertoire courant mal form\x82 ou trop long")
KARVELO_TEXT(kWhyCount,
    "the argument count is unreadable",
    "nombre d'arguments illisible")
KARVELO_TEXT(kWhyWords,
    KARVELO_JOIN("too many or too few arguments, or no ", kRequestEnd),
    KARVELO_JOIN("trop ou trop peu d'arguments, ou pas de ", kRequestEnd))
KARVELO_TEXT(kWhyPathTooLong,
    KARVELO_JOIN("the configuration path is over ", kDigits<kConfigPathMax>, " characters"),
    KARVELO_JOIN("chemin de la configuration de plus de ", kDigits<kConfigPathMax>, " caract\x8A" "res"))

// The caller's drive has no KARVELO_DRIVE_X (%c %c: the drive).
KARVELO_TEXT(kUnmapped,
    "karvelo-bridge: the drive %c: of the current directory has no mapping on the host;\n"
    "nothing was run.\n"
    "What to do: give karvelo-bridge the variable KARVELO_DRIVE_%c (the host directory\n"
    "that is this drive) and restart it; or call from a drive that it knows.",
    "karvelo-bridge : le lecteur %c: du r\x82" "pertoire courant n'a pas de correspondance sur l'h\x93" "te ;\n"
    "rien n'a \x82" "t\x82" " lanc\x82" ".\n"
    "Que faire : donner \x85" " karvelo-bridge la variable KARVELO_DRIVE_%c (le r\x82" "pertoire de\n"
    "l'h\x93" "te qui est ce lecteur), puis le relancer ; ou appeler depuis un lecteur qu'il conna\x8C" "t.")

// The current directory cannot be entered (%s %s %s: DOS directory, host
// directory, reason).
KARVELO_TEXT(kNoDirectory,
    "karvelo-bridge: the current directory %s (%s on the host) cannot be entered: %s;\n"
    "nothing was run.\n"
    "What to do: check that karvelo-bridge's KARVELO_DRIVE_X names the same directory\n"
    "as the emulator's mount.",
    "karvelo-bridge : le r\x82" "pertoire courant %s (%s sur l'h\x93" "te) est inaccessible : %s ;\n"
    "rien n'a \x82" "t\x82" " lanc\x82" ".\n"
    "Que faire : v\x82" "rifier que KARVELO_DRIVE_X de karvelo-bridge d\x82" "signe le m\x88" "me r\x82" "pertoire\n"
    "que le montage de l'\x82" "mulateur.")

// Karvelo cannot be started (%s %s: karvelo's path, reason).
KARVELO_TEXT(kCannotStart,
    "karvelo-bridge: cannot start %s: %s; nothing was run.\n"
    "What to do: install karvelo in the directory of karvelo-bridge.",
    "karvelo-bridge : impossible de lancer %s : %s ; rien n'a \x82" "t\x82" " lanc\x82" ".\n"
    "Que faire : installer karvelo dans le r\x82" "pertoire de karvelo-bridge.")

// Karvelo was stopped by a signal (%d: the signal).
KARVELO_TEXT(kSignalled,
    "karvelo-bridge: KARVELO was stopped by signal %d before it finished.\n"
    "What to do: run karvelo-check on the board; an interrupted move is completed from\n"
    "the journal at the next run of KARVELO.",
    "karvelo-bridge : KARVELO a \x82" "t\x82" " arr\x88" "t\x82" " par le signal %d avant sa fin.\n"
    "Que faire : lancer karvelo-check sur le BBS ; un d\x82" "placement interrompu est achev\x82" " par\n"
    "le journal au prochain lancement de KARVELO.")

// The service stopped while karvelo ran: no status.
KARVELO_TEXT(kInterrupted,
    "karvelo-bridge: the service stopped while KARVELO ran; how it ended is not known\n"
    "(what it printed is above).\n"
    "What to do: run karvelo-check on the board; an interrupted move is completed from\n"
    "the journal at the next run of KARVELO. Do not repeat the call without checking.",
    "karvelo-bridge : le service s'est arr\x88" "t\x82" " pendant que KARVELO travaillait ; son code de\n"
    "sortie est inconnu (ce qu'il a affich\x82" " est ci-dessus).\n"
    "Que faire : lancer karvelo-check sur le BBS ; un d\x82" "placement interrompu est achev\x82" " par\n"
    "le journal au prochain lancement de KARVELO. Ne pas relancer le m\x88" "me appel sans v\x82" "rifier.")

// The service stopped between claim and start.
KARVELO_TEXT(kNotStarted,
    "karvelo-bridge: the service stopped before it started KARVELO; nothing was done.\n"
    "What to do: call again.",
    "karvelo-bridge : le service s'est arr\x88" "t\x82" " avant de lancer KARVELO ; rien n'a \x82" "t\x82" " fait.\n"
    "Que faire : relancer l'appel.")

// The spool cannot be used (%s %s: spool, reason).
KARVELO_TEXT(kSpoolCannot,
    "karvelo-bridge: the spool %s cannot be used: %s.\n"
    "What to do: create that directory or make it writable, or give another path.",
    "karvelo-bridge : le spool %s est inutilisable : %s.\n"
    "Que faire : cr\x82" "er ce r\x82" "pertoire ou le rendre accessible en \x82" "criture, ou donner un autre chemin.")

// Another service holds the spool (%s: spool).
KARVELO_TEXT(kSpoolBusy,
    "karvelo-bridge: another karvelo-bridge already serves the spool %s.\n"
    "What to do: run only one per spool (stop the other first).",
    "karvelo-bridge : un autre karvelo-bridge sert d\x82" "j\x85" " le spool %s.\n"
    "Que faire : n'en lancer qu'un par spool (arr\x88" "ter l'autre d'abord).")

// Karvelo was stopped after KARVELO_BRIDGE_LIMIT (%d: its seconds).
KARVELO_TEXT(kOverLimit,
    "karvelo-bridge: KARVELO ran for more than %d s (KARVELO_BRIDGE_LIMIT) and was stopped.\n"
    "What to do: run karvelo-check on the board; an interrupted move is completed from\n"
    "the journal at the next run of KARVELO. If so long a run is normal, raise the\n"
    "service's KARVELO_BRIDGE_LIMIT.",
    "karvelo-bridge : KARVELO a d\x82" "pass\x82" " %d s (KARVELO_BRIDGE_LIMIT) et a \x82" "t\x82" " arr\x88" "t\x82" ".\n"
    "Que faire : lancer karvelo-check sur le BBS ; un d\x82" "placement interrompu est achev\x82" " par\n"
    "le journal au prochain lancement de KARVELO. Si une si longue dur\x82" "e est normale,\n"
    "augmenter KARVELO_BRIDGE_LIMIT du service.")

// Every user may write the spool (%s %s: spool, its mode).
KARVELO_TEXT(kSpoolOpen,
    "karvelo-bridge: every user may write the spool %s (mode %s);\n"
    "the service does not serve it.\n"
    "What to do: give it mode 2770 and a group that the service's user and the\n"
    "emulator's user share (chgrp GROUP, chmod 2770), then start the service again.",
    "karvelo-bridge : tout utilisateur peut \x82" "crire dans le spool %s (mode %s) ;\n"
    "le service refuse de le servir.\n"
    "Que faire : lui donner le mode 2770 et un groupe commun \x85" " l'utilisateur du service et\n"
    "\x85" " celui de l'\x82" "mulateur (chgrp GROUPE, chmod 2770), puis relancer le service.")

// A name in the spool that is no plain file (%s %s %s: name, spool, stem).
KARVELO_TEXT(kSpoolSpecial,
    "karvelo-bridge: %s in the spool %s is not a plain file (a link, a FIFO, a device\n"
    "or a directory); it is never opened and the call %s is not served.\n"
    "What to do: delete it; the DOS side cannot make one: check who else writes to\n"
    "the spool.",
    "karvelo-bridge : %s dans le spool %s n'est pas un simple fichier (un lien, un tube,\n"
    "un p\x82" "riph\x82" "rique ou un r\x82" "pertoire) ; il n'est jamais ouvert et l'appel %s n'est pas servi.\n"
    "Que faire : le supprimer ; le c\x93" "t\x82" " DOS ne peut pas en cr\x82" "er : v\x82" "rifier qui d'autre \x82" "crit\n"
    "dans le spool.")

// A KARVELO_BRIDGE_LIMIT that is no number of seconds (%s: its value).
KARVELO_TEXT(kLimitBad,
    KARVELO_JOIN("karvelo-bridge: KARVELO_BRIDGE_LIMIT must be a whole number of seconds from 1 to ",
                 kDigits<kLimitMax>, "\n"
                 "(not \"%.40s\").\n"
                 "What to do: correct it, or remove it for ", kDigits<kLimitDefault>, " s."),
    KARVELO_JOIN("karvelo-bridge : KARVELO_BRIDGE_LIMIT doit \x88" "tre un nombre entier de secondes de 1 \x85" " ",
                 kDigits<kLimitMax>, "\n"
                 "(et non \"%.40s\").\n"
                 "Que faire : le corriger, ou le retirer pour ", kDigits<kLimitDefault>, " s."))
