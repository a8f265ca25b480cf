// The list of the message catalogue, in the order of its entries within a
// language: messages 0 to 40, the 12 month names, the 7 day names, then the
// messages numbered on from 41. Included by frame/catalogue.h (the ids) and
// frame/catalogue.cc (the tables), each defining first:
//   KARVELO_MESSAGE(id, "english", "french")  message 0 to 40
//   KARVELO_NAME("english", "french")         a month or day name
//   KARVELO_ADDED(id, "english", "french")    message 41 on
// No include guard. Code page 437 bytes. Each text is a format, and both
// languages of a message take the same arguments in the same order (the
// English message 39 shows none of them).

// Messages 0 to 5: start-up, the banner and the command line.
KARVELO_MESSAGE(kMsgOldDos,
    "Sorry! This program needs DOS version\n"
    "3.0 or later to run... Bailing out!\n",
    "D\x82sol\x82! Ce programme n\x82" "cessite une version DOS\n"
    "3.0 ou sup\x82rieure pour fonctionner... Bye!\n")
KARVELO_MESSAGE(kMsgBanner,
    "\xFE KARVELO Version %s ---- compiled: %s \xFE\n"
    "\n",
    "\xFE KARVELO Ver %s --- date de compilation: %s \xFE\n")
KARVELO_MESSAGE(kMsgUsage,
    "Sorry! Correct syntax is:\n"
    "\n"
    "  . karvelo config_file zip_file area_original area_target (batch)\n"
    "    E.g. : karvelo karvelo.cfg HB2.GIF 72 45\n"
    "or\n"
    "  . karvelo config_file                                    (scan mail)\n"
    "\n"
    "------------\n"
    "KARVELO ?   to list errorlevel return codes.\n",
    "D\x82sol\x82! La commande doit \x88tre de la forme:\n"
    "\n"
    "  . KARVELO config_file zip_file area_ori area_targ (batch)\n"
    "    Ex: KARVELO karvelo.cfg HB2.GIF 72 45\n"
    "ou bien:\n"
    "  . KARVELO config_file                             (scan mail)\n"
    "\n"
    "------------\n"
    "Tapez:   KARVELO ?   pour obtenir les \"errorlevels\"\n")
KARVELO_MESSAGE(kMsgErrorlevels,
    "-1   : System Error. See system log file.\n"
    " 0   : No error detected, move is OK.\n"
    "10   : Specified file to move is not in area.\n"
    "11   : Areas do not exist.\n"
    "12   : Move not allowed from specified area.\n"
    "13   : Move not allowed to specified area.\n",
    "-1   : Erreur syst\x8Ame. Voir le fichier de log syst\x8Ame\n"
    " 0   : Pas d'erreur d\x82tect\x82" "e, le move s'est bien pass\x82\n"
    "10   : Le fichier n'a pas \x82t\x82 trouv\x82 dans la filelist de l'area\n"
    "11   : Un des r\x82pertoire sp\x82" "cifi\x82 n'existe pas\n"
    "12   : Interdit de faire un move depuis le r\x82pertoire sp\x82" "cifi\x82\n"
    "13   : Interdit de faire un move vers le r\x82pertoire sp\x82" "cifi\x82\n")
KARVELO_MESSAGE(kMsgNoConfig,
    "Sorry ! Could not find the configuration file: %s\n"
    ".",
    "D\x82sol\x82! Je ne trouve pas le fichier de configuration\n"
    "suivant : %s !\n")
KARVELO_MESSAGE(kMsgBadConfig,
    "Sorry ! the configuration file: %s\n"
    "is not valid. Please look it over.",
    "D\x82sol\x82! Le fichier de configuration %s \n"
    "n'est pas valide. V\x82rifiez le contenu.\n")

// Messages 6 to 27: the move, its checks and the file lists.
KARVELO_MESSAGE(kMsgNoWorkBuffer,
    "Fatal : 65 K malloc failed.",
    " Fatal: on ne peut faire un malloc de 65 K")
KARVELO_MESSAGE(kMsgChecking,
    "Checking presence of specified file...\n",
    "On v\x82rifie que le fichier demand\x82 est bien pr\x82sent...\n")
KARVELO_MESSAGE(kMsgSeeking,
    "Seeking placement of description in target area...\n",
    "On cherche l'endroit o\x97 ins\x82rer la description...\n")
KARVELO_MESSAGE(kMsgOffsets,
    "Debug information : The offset result is :\n"
    "   offset in source area : %lu, offset in target area : %lu\n",
    "Pour info : voil\x85 ce qui a \x82t\x82 trouv\x82:\n"
    "    position origine: %lu position destination: %lu\n")
KARVELO_MESSAGE(kMsgRewriting,
    "Writing modifications to temporary filelist ....\n",
    "On fait la modification des \"filelists\" dans les fichiers temporaires...\n")
KARVELO_MESSAGE(kMsgReplacing,
    "Replacing file lists %d ....\n",
    "On remplace la \"filelist\" de l'area %d ...\n")
KARVELO_MESSAGE(kMsgMoving,
    "Physically moving %s ....\n",
    "On d\x82place physiquement le fichier %s ...\n")
KARVELO_MESSAGE(kMsgMoved,
    "MOVE %s source: %d target: %d  (%s)",
    "MOVE %12s origine: %2d destination: %2d  (%s)")
KARVELO_MESSAGE(kMsgUnreadableProgram,
    "Sorry! Could not read the program file %s.\n",
    "D\x82sol\x82! Je ne peux pas lire le programme %s.\n")
KARVELO_MESSAGE(kMsgDamagedProgram,
    "Sorry! The program file %s is damaged... Bailing out!\n",
    "D\x82sol\x82! Le programme %s est endommag\x82... Bye!\n")
KARVELO_MESSAGE(kMsgOriginForbidden,
    "Trying to move from %d area  (%s)",
    "Tentative de move depuis %d  (%s)")
KARVELO_MESSAGE(kMsgTargetForbidden,
    "Trying to move to %d area  (%s)",
    "Tentative de move vers %d  (%s)")
KARVELO_MESSAGE(kMsgNotInList,
    "%s is not in %d file list  (%s)",
    "%s n'est pas dans le r\x82pertoire %d  (%s)")
KARVELO_MESSAGE(kMsgNotOnDisk,
    "%s not on disk but present in file list",
    "%s absent bien que dans la \"filelist\"")
KARVELO_MESSAGE(kMsgNoDirectory,
    "%s directory does not exist",
    "Le r\x82pertoire %s n'existe pas.")
KARVELO_MESSAGE(kMsgCannotRead,
    "Could not open %s in read mode",
    "On ne peut pas ouvrir en lecture %s")
KARVELO_MESSAGE(kMsgNoArea,
    "Area %d does not exist  (%s)",
    "Le r\x82pertoire %d n'existe pas  (%s)")
KARVELO_MESSAGE(kMsgNoTemp,
    "Could not create temporary file %s",
    "On ne peut pas cr\x82" "er le fichier temporaire %s")
KARVELO_MESSAGE(kMsgNoBlockBuffer,
    "Fatal : 2 K malloc failed",
    "Fatal: on ne peut faire un malloc de 2 K.")
KARVELO_MESSAGE(kMsgBlockTooLong,
    "Description of %s is too long (more than 2000 characters)",
    "La description de %s est trop longue (plus de 2000 caract\x8Ares).")
KARVELO_MESSAGE(kMsgCannotOpen,
    "Could not open %s for moving",
    "On ne peut ouvrir en lecture %s pour le d\x82placer.")
KARVELO_MESSAGE(kMsgCopyFailed,
    "Problem moving %s",
    "Probl\x8Ame lors du d\x82placement de %s")

// Messages 28 to 40: the mail scan, its requests and replies.
KARVELO_MESSAGE(kMsgNoBase,
    "Could not access message base %s",
    "Impossible d'acc\x82" "der \x85 la base message %s")
KARVELO_MESSAGE(kMsgScanBanner,
    "Halbrun by Q.Fendrel & TK, Scanning %s\n",
    "Halbrun par Q.Fendrel & TK, scrutation de %s\n")
KARVELO_MESSAGE(kMsgScanStart,
    "============= SCAN %s ============",
    "============= SCAN %s ============")
KARVELO_MESSAGE(kMsgNoMemory,
    "Fatal : %d malloc failed",
    "Pas de place pour un malloc de %d")
KARVELO_MESSAGE(kMsgUnknownUser,
    "User %s unknown in user base",
    "Utilisateur %s inconnu dans la base.")
KARVELO_MESSAGE(kMsgForwarded,
    "Move from %s forwarded to %s",
    "Move de %s transmis \x85 %s")
KARVELO_MESSAGE(kMsgRequestLine,
    "From : %s file : %s, source: %d, target: %d\n",
    "De %s fichier: %s, origine: %d, destination: %d\n")
KARVELO_MESSAGE(kMsgPreface,
    "The following move request was sent to me by the person specified in\n"
    "the subject of this message.\n"
    "That person not having the required security level to move files around\n"
    "this board, I cannot process the command without prior confirmation.\n"
    "\n"
    "You have been appointed by the Sysop to validate these moves.\n"
    "To make the moves effective, simply reply to this message, deleting\n"
    "the unnecessary text and any quoting character your offline reader\n"
    "may have added. Thank you.\n"
    "==========================================================================\n",
    "Le message ci-dessous a \x82t\x82 exp\x82" "di\x82 par la personne indiqu\x82" "e dans le\n"
    "sujet dans le but de d\x82placer un ou plusieurs fichiers.\n"
    "Cette personne n'a pas le niveau de s\x82" "curit\x82 requis pour effectuer ces\n"
    "d\x82placements directement.\n"
    "\n"
    "Vous avez \x82t\x82 d\x82sign\x82 par le gourou des lieux pour valider cette\n"
    "op\x82ration. Pour ce faire, il vous suffit de r\x82pondre \x85 ce message\n"
    "en prenant soin d'effacer les lignes de texte inutiles, ainsi que les\n"
    "caract\x8Ares que votre \"reader\" pourrait ajouter.\n"
    "==========================================================================\n")
KARVELO_MESSAGE(kMsgNoDebugFile,
    "Could not open debug file",
    "Ouverture du fichier debug impossible.\n")
KARVELO_MESSAGE(kMsgDebugFrom,
    "From : %s\n",
    "De: %s\n")
KARVELO_MESSAGE(kMsgDebugDate,
    "Date : %s    time : %s\n",
    "Date: %s    heure: %s\n")
KARVELO_MESSAGE(kMsgNoIndex,
    "Could not open index message file.",
    "Ouverture du fichier index %s impossible.\n")
KARVELO_MESSAGE(kMsgTooBig,
    "File too big to turn it into a message",
    "Fichier trop grand pour tenir dans un seul message.")

// The month names, January to December, then the day names, Sunday to Saturday.
KARVELO_NAME("Jan", "Jan")
KARVELO_NAME("Feb", "Fev")
KARVELO_NAME("Mar", "Mar")
KARVELO_NAME("Apr", "Avr")
KARVELO_NAME("May", "Mai")
KARVELO_NAME("Jun", "Jun")
KARVELO_NAME("Jul", "Jul")
KARVELO_NAME("Aug", "Aou")
KARVELO_NAME("Sep", "Sep")
KARVELO_NAME("Oct", "Oct")
KARVELO_NAME("Nov", "Nov")
KARVELO_NAME("Dec", "Dec")
KARVELO_NAME("Sun", "Dim")
KARVELO_NAME("Mon", "Lun")
KARVELO_NAME("Tue", "Mar")
KARVELO_NAME("Wed", "Mer")
KARVELO_NAME("Thu", "Jeu")
KARVELO_NAME("Fri", "Ven")
KARVELO_NAME("Sat", "Sam")

// Messages 41 to 44, kept out of the 120 entries: the move journal.
KARVELO_ADDED(kMsgRecovered,
    "Interrupted MOVE %s source: %d target: %d  (%s) completed by this run",
    "Move interrompu de %s origine: %d destination: %d  (%s) termin\x82 par cette ex\x82" "cution")
KARVELO_ADDED(kMsgUnfinished,
    "MOVE of %s unfinished: fix the cause above, the next run will complete it",
    "Move de %s inachev\x82: corrigez la cause ci-dessus, la prochaine ex\x82" "cution le terminera")
KARVELO_ADDED(kMsgJournalDamaged,
    "Journal %s unreadable: complete that move by hand, then delete the file",
    "Journal %s illisible: terminez le move \x85 la main puis effacez ce fichier")
KARVELO_ADDED(kMsgNotAsRecorded,
    "%s is not as journal %s records it: complete that move by hand, then delete the journal",
    "%s n'est pas tel que le journal %s l'indique: terminez le move \x85 la main puis effacez le journal")
