// The text table of karvelo-check: every text in English and in French, as
// code page 437 bytes, in the order of CheckTextId.
#include "check/texts.h"

namespace check {

namespace {

struct CheckText {
  const char* english;
  const char* french;
};

constexpr CheckText kTexts[] = {
    // kLabelError
    {"ERROR",
     "ERREUR"},
    // kLabelWarning
    {"WARNING",
     "AVERTISSEMENT"},
    // kLabelTodo
    {"What to do",
     "Que faire"},
    // kPlaceLine
    {"line",
     "ligne"},
    // kPlaceRecord
    {"record",
     "enregistrement"},
    // kPlaceMessage
    {"message",
     "message"},
    // kPlaceOffset
    {"offset",
     "position"},
    // kSummary
    {"karvelo-check: %d error(s), %d warning(s) in the board of %s",
     "karvelo-check : %d erreur(s), %d avertissement(s) pour le BBS de %s"},
    // kRepeatsHidden
    {"   (more problems of this kind are counted, not shown)",
     "   (les autres probl\x8Ames de ce genre sont compt\x82s, pas affich\x82s)"},
    // kRepeatsCounted
    {"%d problems of the kinds above were counted but not shown.",
     "%d probl\x8Ames des genres ci-dessus ont \x82t\x82 compt\x82s sans \x88tre affich\x82s."},
    // kNotChecked
    {"The rest of the board is not checked: the configuration could not be read through.",
     "Le reste du BBS n'est pas v\x82rifi\x82 : la configuration n'a pas pu \x88tre lue jusqu'au bout."},
    // kConfigPathTooLong
    {"the configuration path holds at most 79 characters: karvelo refuses this one.",
     "le chemin de la configuration a au plus 79 caract\x8Ares : karvelo refuse celui-ci."},
    // kUsage
    {"usage: karvelo-check CONFIG                        check the whole board\n       karvelo-check CONFIG FILE ORIGIN TARGET    preview that batch move\n       karvelo-check --help, -h                   show this help\n       karvelo-check --version                    show the version and build date\nNothing is changed: no file is written, no log line, no lock.\nExit status of a check: 0 nothing found, 1 warnings only, 2 errors, 3 wrong\narguments. A preview ends with the status that karvelo would end with.\nCONFIG and the paths it holds are DOS paths: the drive X: is the directory\nnamed by the environment variable KARVELO_DRIVE_X, as for karvelo.\nManual page: man karvelo-check (karvelo-check.txt on Windows).\n",
     "usage : karvelo-check CONFIG                        v\x82rifie tout le BBS\n        karvelo-check CONFIG FICHIER ORIGINE CIBLE  montre ce move sans le faire\n        karvelo-check --help, -h                    affiche cette aide\n        karvelo-check --version                     version et date de compilation\nRien n'est modifi\x82 : aucun fichier \x82" "crit, aucune ligne de log, aucun verrou.\nStatut d'une v\x82rification : 0 rien trouv\x82, 1 avertissements, 2 erreurs,\n3 arguments incorrects. Un aper\x87u finit avec le statut que donnerait karvelo.\nCONFIG et ses chemins sont des chemins DOS : le lecteur X: est le r\x82pertoire\nnomm\x82 par la variable d'environnement KARVELO_DRIVE_X, comme pour karvelo.\nPage de manuel : man karvelo-check (karvelo-check.txt sous Windows).\n"},
    // kFieldList
    {"list path",
     "chemin de la liste"},
    // kFieldDirectory
    {"directory",
     "r\x82pertoire"},
    // kFieldDescription
    {"description",
     "description"},
    // kCfgCannotOpen
    {"the configuration file cannot be read: %s: %s.",
     "le fichier de configuration ne peut pas \x88tre lu : %s : %s."},
    // kDoCfgCannotOpen
    {"check its path and that it may be read.",
     "v\x82rifiez son chemin et qu'il peut \x88tre lu."},
    // kCfgReadError
    {"the configuration file cannot be read to its end.",
     "le fichier de configuration ne peut pas \x88tre lu jusqu'au bout."},
    // kCfgNoEquals
    {"this line has no \"=\" after its first character: the configuration is refused here.",
     "cette ligne n'a pas de \"=\" apr\x8As son premier caract\x8Are : la configuration est refus\x82" "e ici."},
    // kDoCfgNoEquals
    {"write it as Key=Value, or begin it with # to make it a comment.",
     "\x82" "crivez-la sous la forme Cl\x82=Valeur, ou commencez-la par # pour en faire un commentaire."},
    // kCfgTooLong
    {"the value of %s is longer than %d characters: the configuration is refused.",
     "la valeur de %s d\x82passe %d caract\x8Ares : la configuration est refus\x82" "e."},
    // kDoCfgTooLong
    {"shorten the value of %s.",
     "raccourcissez la valeur de %s."},
    // kCfgPieces
    {"this line is longer than 89 characters and is read as two lines.",
     "cette ligne d\x82passe 89 caract\x8Ares et est lue comme deux lignes."},
    // kDoCfgPieces
    {"shorten it to 89 characters at most (a shorter path for the file, for instance).",
     "raccourcissez-la \x85 89 caract\x8Ares au plus (un chemin plus court, par exemple)."},
    // kCfgNoSuchKey
    {"\"%s\" is no key: this line sets nothing.",
     "\"%s\" n'est pas une cl\x82 : cette ligne ne r\x8Agle rien."},
    // kDoCfgNoSuchKey
    {"write the key exactly as listed in the manual: keys are case-sensitive, and spaces around \"=\" belong to the key.",
     "\x82" "crivez la cl\x82 exactement comme dans le manuel : la casse compte, et les espaces autour de \"=\" font partie de la cl\x82."},
    // kCfgNearKey
    {"the key %s is written \"%s\" here: this line sets nothing.",
     "la cl\x82 %s est \x82" "crite \"%s\" ici : cette ligne ne r\x8Agle rien."},
    // kDoCfgNearKey
    {"write it exactly %s: keys are case-sensitive, and spaces around \"=\" belong to the key.",
     "\x82" "crivez-la exactement %s : la casse compte, et les espaces autour de \"=\" font partie de la cl\x82."},
    // kCfgMoreKeys
    {"%d more lines set nothing.",
     "%d autres lignes ne r\x8Aglent rien."},
    // kCfgRepeated
    {"%s is set again: this line changes nothing (line %d set it).",
     "%s est de nouveau r\x82gl\x82 : cette ligne ne change rien (la ligne %d l'a r\x82gl\x82)."},
    // kDoCfgRepeated
    {"keep one %s line and remove the other.",
     "gardez une seule ligne %s et supprimez l'autre."},
    // kCfgMissing
    {"no line sets %s: its value is its own name.",
     "aucune ligne ne r\x8Agle %s : sa valeur est son propre nom."},
    // kDoCfgMissing
    {"add a line %s=value.",
     "ajoutez une ligne %s=valeur."},
    // kCfgCount
    {"%d lines count towards the 21 that make the configuration valid: karvelo refuses it.",
     "%d lignes comptent parmi les 21 qui rendent la configuration valide : karvelo la refuse."},
    // kDoCfgCount
    {"keep exactly one Key=Value line for each of the 21 keys (comment lines and lines shorter than 3 characters do not count).",
     "gardez exactement une ligne Cl\x82=Valeur pour chacune des 21 cl\x82s (les commentaires et les lignes de moins de 3 caract\x8Ares ne comptent pas)."},
    // kCfgToFieldCase
    {"ToField \"%s\" is not in upper case: messages addressed to it in upper case are never selected, and the program's own messages are not recognised as its own.",
     "ToField \"%s\" n'est pas en majuscules : les messages qui lui sont adress\x82s en majuscules ne sont jamais pris, et les propres messages du programme ne sont pas reconnus."},
    // kDoCfgToFieldCase
    {"write ToField in upper case, as the board stores names.",
     "\x82" "crivez ToField en majuscules, comme le BBS enregistre les noms."},
    // kCfgToFieldEmpty
    {"ToField is empty: every active message of the base is taken as a request and retired.",
     "ToField est vide : chaque message actif de la base est pris comme une demande et retir\x82."},
    // kDoCfgToFieldEmpty
    {"write the name to which the requests are addressed, in upper case.",
     "\x82" "crivez le nom auquel les demandes sont adress\x82" "es, en majuscules."},
    // kCfgSecurity
    {"Security is \"%s\", which reads as %ld.",
     "Security vaut \"%s\", ce qui se lit %ld."},
    // kCfgSecurityHigh
    {"Security %s is above 255: no user reaches it, every request is forwarded.",
     "Security %s d\x82passe 255 : aucun utilisateur ne l'atteint, toute demande est transmise."},
    // kDoCfgSecurity
    {"write a level from 0 to 255, in digits only.",
     "\x82" "crivez un niveau de 0 \x85 255, en chiffres seulement."},
    // kCfgDebugFlag
    {"DebugFlag is \"%s\": only ON switches debugging on, this value switches it off.",
     "DebugFlag vaut \"%s\" : seul ON met le d\x82" "bogage en marche, cette valeur l'arr\x88te."},
    // kDoCfgDebugFlag
    {"write ON or OFF, without spaces.",
     "\x82" "crivez ON ou OFF, sans espaces."},
    // kCfgLanguage
    {"Language is \"%s\": anything but FRENCH gives English.",
     "Language vaut \"%s\" : tout sauf FRENCH donne l'anglais."},
    // kDoCfgLanguage
    {"write ENGLISH or FRENCH.",
     "\x82" "crivez ENGLISH ou FRENCH."},
    // kCfgAreaIgnored
    {"%s holds \"%s\", which names no area and is skipped.",
     "%s contient \"%s\", qui ne d\x82signe aucune area et est ignor\x82."},
    // kCfgAreaToken
    {"%s holds \"%s\", which is read as area %ld.",
     "%s contient \"%s\", qui est lu comme l'area %ld."},
    // kDoCfgAreaToken
    {"write the areas of %s as numbers separated by spaces.",
     "\x82" "crivez les areas de %s en nombres s\x82par\x82s par des espaces."},
    // kCfgAreaUnnamable
    {"%s names %ld, which matches no area: only areas 1 to 127 can be named.",
     "%s d\x82signe %ld, qui ne correspond \x85 aucune area : seules les areas 1 \x85 127 peuvent \x88tre d\x82sign\x82" "es."},
    // kDoCfgAreaUnnamable
    {"use only area numbers from 1 to 127 in %s.",
     "n'utilisez que des num\x82ros d'area de 1 \x85 127 dans %s."},
    // kCfgAreaNone
    {"%s names area %ld, but the area list holds %d areas.",
     "%s d\x82signe l'area %ld, mais la liste des areas en contient %d."},
    // kDoCfgAreaNone
    {"correct %s, or add the area to the area list.",
     "corrigez %s, ou ajoutez l'area \x85 la liste des areas."},
    // kCfgAreaTooMany
    {"%s names %d areas: only the first 100 count.",
     "%s d\x82signe %d areas : seules les 100 premi\x8Ares comptent."},
    // kDoCfgAreaTooMany
    {"keep at most 100 areas in %s.",
     "gardez au plus 100 areas dans %s."},
    // kCfgProtectionMissing
    {"no line sets %s: karvelo refuses to run without this protection.",
     "aucune ligne ne r\x8Agle %s : karvelo refuse de tourner sans cette protection."},
    // kDoCfgProtectionMissing
    {"add a line %s=value (an empty NotAreaOri or NotAreaTar forbids nothing).",
     "ajoutez une ligne %s=valeur (NotAreaOri ou NotAreaTar vide n'interdit rien)."},
    // kPathUnmapped
    {"drive %c: is not mapped (%s: %s).",
     "le lecteur %c: n'est pas associ\x82 (%s : %s)."},
    // kDoPathUnmapped
    {"set KARVELO_DRIVE_%c to the directory that holds that drive.",
     "donnez \x85 KARVELO_DRIVE_%c le r\x82pertoire qui contient ce lecteur."},
    // kPathMissing
    {"%s names %s, which does not exist.",
     "%s d\x82signe %s, qui n'existe pas."},
    // kDoPathMissing
    {"create the file, or correct %s.",
     "cr\x82" "ez le fichier, ou corrigez %s."},
    // kPathNoDirectory
    {"%s names %s, which cannot be created: its directory is missing or takes no new file.",
     "%s d\x82signe %s, qui ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire manque ou n'accepte pas de nouveau fichier."},
    // kDoPathNoDirectory
    {"create the directory, or correct %s.",
     "cr\x82" "ez le r\x82pertoire, ou corrigez %s."},
    // kPathUnreadable
    {"%s names %s, which cannot be read.",
     "%s d\x82signe %s, qui ne peut pas \x88tre lu."},
    // kDoPathUnreadable
    {"give read access to the file of %s.",
     "donnez l'acc\x8As en lecture au fichier de %s."},
    // kPathReadOnly
    {"%s names %s, which cannot be written (read-only).",
     "%s d\x82signe %s, qui ne peut pas \x88tre \x82" "crit (lecture seule)."},
    // kDoPathReadOnly
    {"clear the read-only attribute of the file of %s.",
     "retirez l'attribut lecture seule du fichier de %s."},
    // kPathSpellings
    {"%s names %s, which answers to two files: %s.",
     "%s d\x82signe %s, qui r\x82pond \x85 deux fichiers : %s."},
    // kDoPathSpellings
    {"keep only one of them, so that %s names one file.",
     "n'en gardez qu'un, pour que %s d\x82signe un seul fichier."},
    // kPathLeaves
    {"%s names %s, which leaves the mapped drives: the board's DOS side can write this file, so its paths must stay on them.",
     "%s d\x82signe %s, qui sort des lecteurs associ\x82s : le c\x93t\x82 DOS du BBS peut \x82" "crire ce fichier, ses chemins doivent y rester."},
    // kDoPathLeaves
    {"name a path on a mapped drive (with its drive letter), with no link leading out of it; karvelo refuses this one.",
     "donnez un chemin sur un lecteur associ\x82 (avec sa lettre), sans lien qui en sorte ; karvelo refuse celui-ci."},
    // kAreaNone
    {"the area list holds no area.",
     "la liste des areas ne contient aucune area."},
    // kDoAreaNone
    {"add one 96-byte record for each file area.",
     "ajoutez un enregistrement de 96 octets pour chaque area."},
    // kAreaCtrlZ
    {"this record holds a Ctrl-Z: the list paths of this area and the later ones are not read.",
     "cet enregistrement contient un Ctrl-Z : les chemins de liste de cette area et des suivantes ne sont pas lus."},
    // kAreaCtrlZEnd
    {"the area list ends with a Ctrl-Z, which counts as one more, empty area.",
     "la liste des areas finit par un Ctrl-Z, qui compte comme une area vide de plus."},
    // kDoAreaCtrlZ
    {"remove the Ctrl-Z byte.",
     "supprimez l'octet Ctrl-Z."},
    // kAreaLineEnd
    {"a line end stands in the %s field of this record (%d bytes): the field is cut there.",
     "une fin de ligne se trouve dans le champ %s de cet enregistrement (%d octets) : le champ y est coup\x82."},
    // kAreaShort
    {"this record is %d bytes long, not 96: the records after it are read out of step.",
     "cet enregistrement fait %d octets, pas 96 : les suivants sont lus en d\x82" "calage."},
    // kDoAreaRecord
    {"rewrite the record as 30 + 30 + 35 bytes of fields padded with spaces, then CR LF.",
     "r\x82\x82" "crivez l'enregistrement en champs de 30 + 30 + 35 octets compl\x82t\x82s d'espaces, puis CR LF."},
    // kAreaNoListPath
    {"this area has no list path.",
     "cette area n'a pas de chemin de liste."},
    // kDoAreaNoListPath
    {"write the path of the area's file list in bytes 1 to 30.",
     "\x82" "crivez le chemin de la liste de l'area dans les octets 1 \x85 30."},
    // kAreaNoList
    {"the file list %s does not exist: no move into or out of this area can be made.",
     "la liste %s n'existe pas : aucun move vers ou depuis cette area n'est possible."},
    // kDoAreaNoList
    {"create the list (an empty file will do), or correct the record.",
     "cr\x82" "ez la liste (un fichier vide suffit), ou corrigez l'enregistrement."},
    // kAreaListReadOnly
    {"the file list %s cannot be read and written.",
     "la liste %s ne peut pas \x88tre lue et \x82" "crite."},
    // kDoAreaListReadOnly
    {"clear its read-only attribute and give read and write access.",
     "retirez son attribut lecture seule et donnez les acc\x8As en lecture et \x82" "criture."},
    // kAreaShared
    {"the file list %s is the list of area %d too: a move between them is refused.",
     "la liste %s est aussi celle de l'area %d : un move entre elles est refus\x82."},
    // kDoAreaShared
    {"give each area its own file list.",
     "donnez \x85 chaque area sa propre liste."},
    // kAreaNoBackslash
    {"the directory \"%s\" does not end with a backslash: file names are joined to it wrongly.",
     "le r\x82pertoire \"%s\" ne finit pas par une barre oblique inverse : les noms de fichier y sont mal joints."},
    // kDoAreaNoBackslash
    {"end the directory field with \\, as in C:\\FILES\\.",
     "terminez le champ r\x82pertoire par \\, comme C:\\FILES\\."},
    // kAreaNoDirectory
    {"the directory %s does not exist: moves into this area fail.",
     "le r\x82pertoire %s n'existe pas : les moves vers cette area \x82" "chouent."},
    // kDoAreaNoDirectory
    {"create the directory, or correct the record.",
     "cr\x82" "ez le r\x82pertoire, ou corrigez l'enregistrement."},
    // kAreaSpellings
    {"the file list %s answers to two files: %s.",
     "la liste %s r\x82pond \x85 deux fichiers : %s."},
    // kAreaDirNoFile
    {"the directory %s takes no new file for the user who runs this check: every move into or out of this area fails.",
     "le r\x82pertoire %s ne prend aucun nouveau fichier pour l'utilisateur qui lance cette v\x82rification : tout move vers ou depuis cette area \x82" "choue."},
    // kAreaListDirNoFile
    {"the directory of the file list %s takes no new file for the user who runs this check: the list cannot be replaced, so every move into or out of this area fails.",
     "le r\x82pertoire de la liste %s ne prend aucun nouveau fichier pour l'utilisateur qui lance cette v\x82rification : la liste ne peut pas \x88tre remplac\x82" "e, donc tout move vers ou depuis cette area \x82" "choue."},
    // kDoAreaDirNoFile
    {"let the user who runs karvelo create and delete files in that directory.",
     "permettez \x85 l'utilisateur qui lance karvelo de cr\x82" "er et de supprimer des fichiers dans ce r\x82pertoire."},
    // kAreaListOwner
    {"the file list %s belongs to %s and cannot be written by the user who runs this check: every move into or out of this area fails.",
     "la liste %s appartient \x85 %s et ne peut pas \x88tre \x82" "crite par l'utilisateur qui lance cette v\x82rification : tout move vers ou depuis cette area \x82" "choue."},
    // kDoAreaListOwner
    {"give the list to the user who runs karvelo (chown), or give that user write access to it.",
     "donnez la liste \x85 l'utilisateur qui lance karvelo (chown), ou donnez-lui l'acc\x8As en \x82" "criture."},
    // kDirSpellings
    {"%s answers to two files: %s.",
     "%s r\x82pond \x85 deux fichiers : %s."},
    // kListUnreadable
    {"the file list cannot be read.",
     "la liste ne peut pas \x88tre lue."},
    // kDoListUnreadable
    {"check that the list may be read.",
     "v\x82rifiez que la liste peut \x88tre lue."},
    // kListNotOnDisk
    {"%s is listed, but %s holds no such file: a move of it fails.",
     "%s est dans la liste, mais %s ne contient pas ce fichier : son move \x82" "choue."},
    // kDoListNotOnDisk
    {"put %s back into the area's directory, or remove its entry.",
     "remettez %s dans le r\x82pertoire de l'area, ou supprimez sa ligne."},
    // kListUnlisted
    {"%s is in the directory, but the list %s does not name it.",
     "%s est dans le r\x82pertoire, mais la liste %s ne le cite pas."},
    // kDoListUnlisted
    {"add an entry for %s to the list, or remove the file.",
     "ajoutez une ligne pour %s \x85 la liste, ou supprimez le fichier."},
    // kListFirstLine
    {"%s stands on the first line, which the search never looks at: it cannot be moved.",
     "%s est sur la premi\x8Are ligne, que la recherche ne regarde jamais : il ne peut pas \x88tre d\x82plac\x82."},
    // kDoListFirstLine
    {"begin the list with a header line, or put the entry further down.",
     "commencez la liste par une ligne de titre, ou placez la ligne plus bas."},
    // kListLowerCase
    {"%s is written in lower case: requests are upper-cased and never find it.",
     "%s est \x82" "crit en minuscules : les demandes sont mises en majuscules et ne le trouvent jamais."},
    // kDoListLowerCase
    {"write the file name in upper case.",
     "\x82" "crivez le nom de fichier en majuscules."},
    // kListOrder
    {"\"%s\" sorts before line %ld (\"%s\"): moved entries are inserted at the wrong place.",
     "\"%s\" se classe avant la ligne %ld (\"%s\") : les lignes d\x82plac\x82" "es sont ins\x82r\x82" "es au mauvais endroit."},
    // kDoListOrder
    {"sort the entries by name (headers and footers count as entries when they begin in the first column).",
     "triez les lignes par nom (titres et pieds comptent quand ils commencent en premi\x8Are colonne)."},
    // kListBlockTooLong
    {"the description of %s is %ld bytes long, over 2,000: it cannot be moved.",
     "la description de %s fait %ld octets, plus de 2 000 : il ne peut pas \x88tre d\x82plac\x82."},
    // kDoListBlockTooLong
    {"shorten the description of %s.",
     "raccourcissez la description de %s."},
    // kListNoLineEnd
    {"the last line has no line end.",
     "la derni\x8Are ligne n'a pas de fin de ligne."},
    // kDoListNoLineEnd
    {"end the list with CR LF.",
     "terminez la liste par CR LF."},
    // kListNul
    {"the list holds a NUL byte: the insertion search takes it for the end of the list.",
     "la liste contient un octet NUL : la recherche d'insertion le prend pour la fin de la liste."},
    // kDoListNul
    {"remove the NUL bytes from the list.",
     "supprimez les octets NUL de la liste."},
    // kTemplateUnknown
    {"%%%s%% is no placeholder and is left out of the reply (%d such names).",
     "%%%s%% n'est pas un param\x8Atre et est retir\x82 de la r\x82ponse (%d noms de ce genre)."},
    // kDoTemplateUnknown
    {"use the placeholders of the manual, such as %%FILE_TO_MOVE%%; a single %% cannot be written.",
     "utilisez les param\x8Atres du manuel, comme %%FILE_TO_MOVE%% ; un %% seul ne peut pas \x88tre \x82" "crit."},
    // kTemplateUnclosed
    {"a %% that no second %% closes: the rest of the template is left out of the reply.",
     "un %% qu'aucun second %% ne ferme : le reste du mod\x8Ale est retir\x82 de la r\x82ponse."},
    // kDoTemplateUnclosed
    {"close the placeholder with %%, or remove the %%.",
     "fermez le param\x8Atre par %%, ou supprimez le %%."},
    // kTemplateTooLong
    {"the reply of %s grows past 12,512 characters: it is never sent.",
     "la r\x82ponse de %s d\x82passe 12 512 caract\x8Ares : elle n'est jamais envoy\x82" "e."},
    // kDoTemplateTooLong
    {"shorten the template.",
     "raccourcissez le mod\x8Ale."},
    // kBaseNoHeader
    {"the message base has no base header, or cannot be read.",
     "la base de messages n'a pas d'en-t\x88te, ou ne peut pas \x88tre lue."},
    // kDoBaseNoHeader
    {"restore the message base from a backup, or let the board rebuild it.",
     "restaurez la base depuis une sauvegarde, ou faites-la reconstruire par le BBS."},
    // kBaseUnreadable
    {"the message base cannot be read here.",
     "la base de messages ne peut pas \x88tre lue ici."},
    // kBaseOverrun
    {"its block count %d runs past the end of the base (header at offset %ld).",
     "son nombre de blocs %d d\x82passe la fin de la base (en-t\x88te \x85 la position %ld)."},
    // kDoBaseOverrun
    {"let the board repair the message base; a scan stops at this message.",
     "faites r\x82parer la base par le BBS ; un scan s'arr\x88te \x85 ce message."},
    // kBaseTrailing
    {"the base ends with a piece of %ld bytes that is no whole message: messages posted behind it are out of step.",
     "la base finit par un morceau de %ld octets qui n'est pas un message entier : les messages post\x82s derri\x8Are sont d\x82" "cal\x82s."},
    // kDoBaseTrailing
    {"let the board repair the message base before the next scan.",
     "faites r\x82parer la base par le BBS avant le prochain scan."},
    // kBaseHighest
    {"the base header gives %ld as the highest number, but message %ld is there: new messages would repeat numbers.",
     "l'en-t\x88te donne %ld comme plus grand num\x82ro, mais le message %ld existe : les nouveaux messages r\x82p\x82teraient des num\x82ros."},
    // kBaseHighestAbove
    {"the base header gives %ld as the highest number, but the highest message is %ld.",
     "l'en-t\x88te donne %ld comme plus grand num\x82ro, mais le plus grand message est %ld."},
    // kBaseLowest
    {"the base header gives %ld as the lowest number, but the first message is %ld: index records are looked for at the wrong place.",
     "l'en-t\x88te donne %ld comme plus petit num\x82ro, mais le premier message est %ld : les entr\x82" "es de l'index sont cherch\x82" "es au mauvais endroit."},
    // kBaseCount
    {"the base header counts %ld messages, the base holds %ld.",
     "l'en-t\x88te compte %ld messages, la base en contient %ld."},
    // kDoBaseHeader
    {"let the board repair the message base header.",
     "faites r\x82parer l'en-t\x88te de la base par le BBS."},
    // kBaseToCase
    {"it is addressed to \"%s\", which differs from ToField \"%s\" only in case: it is never taken.",
     "il est adress\x82 \x85 \"%s\", qui ne diff\x8Are de ToField \"%s\" que par la casse : il n'est jamais pris."},
    // kDoBaseToCase
    {"write ToField exactly as the messages are addressed (in upper case).",
     "\x82" "crivez ToField exactement comme les messages sont adress\x82s (en majuscules)."},
    // kIndexPartial
    {"the index ends with a piece of %ld bytes that is no whole record.",
     "l'index finit par un morceau de %ld octets qui n'est pas une entr\x82" "e enti\x8Are."},
    // kIndexNoRecord
    {"this message has no record in the index %s: the scan cannot mark it there.",
     "ce message n'a pas d'entr\x82" "e dans l'index %s : le scan ne peut pas l'y marquer."},
    // kIndexOtherNumber
    {"this index record names message %ld where message %ld belongs.",
     "cette entr\x82" "e de l'index d\x82signe le message %ld \x85 la place du message %ld."},
    // kIndexPointer
    {"the index record of message %ld points at offset %ld, but its header is at %ld.",
     "l'entr\x82" "e d'index du message %ld pointe sur la position %ld, mais son en-t\x88te est en %ld."},
    // kDoIndexRebuild
    {"let the board rebuild the index.",
     "faites reconstruire l'index par le BBS."},
    // kIndexNotRetired
    {"it is retired in its header but not in its index record.",
     "il est retir\x82 dans son en-t\x88te mais pas dans son entr\x82" "e d'index."},
    // kHeaderNotRetired
    {"it is retired in its index record but not in its header: the next scan takes it again.",
     "il est retir\x82 dans son entr\x82" "e d'index mais pas dans son en-t\x88te : le prochain scan le reprend."},
    // kDoRetireMarks
    {"let the board rebuild the index, or retire the message on the board.",
     "faites reconstruire l'index par le BBS, ou retirez le message sur le BBS."},
    // kUserSize
    {"the user base is %ld bytes long, not a multiple of 400: it is damaged (%ld bytes over), and no sender can be checked against it.",
     "la base des utilisateurs fait %ld octets, pas un multiple de 400 : elle est ab\x8Cm\x82" "e (%ld octets de trop), et aucun exp\x82" "diteur ne peut y \x88tre v\x82rifi\x82."},
    // kDoUserSize
    {"let the board repair its user base.",
     "faites r\x82parer la base des utilisateurs par le BBS."},
    // kUserNoValidator
    {"ForwardUser %s is not in the user base: the requests forwarded to it are never validated.",
     "ForwardUser %s n'est pas dans la base des utilisateurs : les demandes qui lui sont transmises ne sont jamais valid\x82" "es."},
    // kUserValidatorLow
    {"ForwardUser %s has level %d, below Security %ld: its own requests are forwarded again.",
     "ForwardUser %s a le niveau %d, sous Security %ld : ses propres demandes sont de nouveau transmises."},
    // kDoUserValidator
    {"make %s a user of the board with at least the Security level, or correct ForwardUser.",
     "faites de %s un utilisateur du BBS ayant au moins le niveau Security, ou corrigez ForwardUser."},
    // kSenderUnknown
    {"its sender %s is not in the user base %s: the request will be refused.",
     "son exp\x82" "diteur %s n'est pas dans la base des utilisateurs %s : la demande sera refus\x82" "e."},
    // kDoSenderUnknown
    {"check the spelling of %s in the user base.",
     "v\x82rifiez l'orthographe de %s dans la base des utilisateurs."},
    // kLeftTemporary
    {"this temporary file was left by an interrupted move; the next move writes over it.",
     "ce fichier temporaire a \x82t\x82 laiss\x82 par un move interrompu ; le prochain move l'\x82" "crase."},
    // kLeftHelper
    {"this helper file was left by an interrupted copy; the next copy empties it.",
     "ce fichier auxiliaire a \x82t\x82 laiss\x82 par une copie interrompue ; la prochaine copie le vide."},
    // kDoLeftover
    {"delete it while no move is running.",
     "supprimez-le quand aucun move n'est en cours."},
    // kLeftLock
    {"a running move holds this lock: what this check read may change meanwhile.",
     "un move en cours tient ce verrou : ce que cette v\x82rification a lu peut changer entre-temps."},
    // kDoLeftLock
    {"run the check again once the move has ended.",
     "relancez la v\x82rification quand le move est fini."},
    // kLockUnusable
    {"the move lock %s cannot be opened for reading and writing: every move fails.",
     "le verrou des moves %s ne peut pas \x88tre ouvert en lecture et \x82" "criture : tout move \x82" "choue."},
    // kLockOwner
    {"the move lock %s belongs to %s and cannot be written by the user who runs this check: every move fails.",
     "le verrou des moves %s appartient \x85 %s et ne peut pas \x88tre \x82" "crit par l'utilisateur qui lance cette v\x82rification : tout move \x82" "choue."},
    // kDoLockUnusable
    {"delete it while no move runs (karvelo creates it again), or give it to the user who runs karvelo.",
     "supprimez-le quand aucun move ne tourne (karvelo le recr\x82" "e), ou donnez-le \x85 l'utilisateur qui lance karvelo."},
    // kLeftJournal
    {"the move of %s from area %d to area %d was stopped during its commit: the next run of karvelo finishes it first, with the steps below.",
     "le move de %s de l'area %d vers l'area %d a \x82t\x82 arr\x88t\x82 pendant sa validation : la prochaine ex\x82" "cution de karvelo le termine d'abord, par les \x82tapes ci-dessous."},
    // kDoLeftJournal
    {"run karvelo (or wait for the next mail scan); move none of these files by hand meanwhile.",
     "lancez karvelo (ou attendez le prochain scan) ; ne d\x82placez aucun de ces fichiers \x85 la main d'ici l\x85."},
    // kLeftJournalTorn
    {"this journal was cut short while it was written: nothing was replaced, and the next run deletes it.",
     "ce journal a \x82t\x82 coup\x82 pendant son \x82" "criture : rien n'a \x82t\x82 remplac\x82, et la prochaine ex\x82" "cution le supprime."},
    // kLeftJournalDamaged
    {"this journal ends with its end marker but cannot be read: every run of karvelo stops with status 255 until it is gone.",
     "ce journal finit par sa marque de fin mais ne peut pas \x88tre lu : chaque ex\x82" "cution de karvelo s'arr\x88te avec le statut 255 tant qu'il est l\x85."},
    // kDoLeftJournalDamaged
    {"compare the lists and directories with what the journal names, finish that move by hand, then delete the journal.",
     "comparez les listes et les r\x82pertoires avec ce que nomme le journal, terminez ce move \x85 la main, puis supprimez le journal."},
    // kLeftJournalNotAsRecorded
    {"this file is not as the journal %s records it (missing, or of another size or checksum): every run of karvelo stops with status 255 until that move is finished by hand.",
     "ce fichier n'est pas tel que le journal %s l'indique (absent, ou d'une autre taille ou somme de contr\x93le) : chaque ex\x82" "cution de karvelo s'arr\x88te avec le statut 255 tant que ce move n'est pas termin\x82 \x85 la main."},
    // kJournalStepList
    {"     - %s replaces the list %s",
     "     - %s remplace la liste %s"},
    // kJournalStepFile
    {"     - %s becomes %s",
     "     - %s devient %s"},
    // kJournalStepDelete
    {"     - %s is deleted (its copy stands in place)",
     "     - %s est supprim\x82 (sa copie est en place)"},
    // kJournalStepLogs
    {"     - the usage-log line, a line in the error log, and the journal is deleted",
     "     - la ligne du log d'utilisation, une ligne dans le log d'erreurs, et le journal est supprim\x82"},
    // kPvTitle
    {"Preview of the move of %s from area %d to area %d (nothing is changed):",
     "Aper\x87u du move de %s de l'area %d vers l'area %d (rien n'est modifi\x82) :"},
    // kPvPassed
    {"  passed   %s",
     "  pass\x82    %s"},
    // kPvRefused
    {"  REFUSED  %s: %s",
     "  REFUS\x90   %s : %s"},
    // kPvFailed
    {"  FAILED   %s: %s",
     "  \x90" "CHEC    %s : %s"},
    // kPvStepCountAreas
    {"area list readable",
     "liste des areas lisible"},
    // kPvStepForbidden
    {"forbidden areas (NotAreaOri, NotAreaTar)",
     "areas interdites (NotAreaOri, NotAreaTar)"},
    // kPvStepListPaths
    {"list paths of both areas",
     "chemins des listes des deux areas"},
    // kPvStepFileName
    {"file name",
     "nom du fichier"},
    // kPvStepDirectories
    {"both areas exist",
     "existence des deux areas"},
    // kPvStepTargetDir
    {"target directory",
     "r\x82pertoire cible"},
    // kPvStepSourceList
    {"source list readable and writable",
     "liste source lisible et modifiable"},
    // kPvStepTargetList
    {"target list readable and writable",
     "liste cible lisible et modifiable"},
    // kPvStepTwoLists
    {"two different lists",
     "deux listes distinctes"},
    // kPvStepEntry
    {"entry in the source list",
     "ligne dans la liste source"},
    // kPvStepOnDisk
    {"file on disk",
     "fichier sur le disque"},
    // kPvStepTargetFree
    {"name free in the target directory",
     "nom libre dans le r\x82pertoire cible"},
    // kPvWhyAreaList
    {"the area list %s cannot be read",
     "la liste des areas %s ne peut pas \x88tre lue"},
    // kPvWhyOrigin
    {"moves out of area %d are forbidden by NotAreaOri",
     "les moves depuis l'area %d sont interdits par NotAreaOri"},
    // kPvWhyTarget
    {"moves into area %d are forbidden by NotAreaTar",
     "les moves vers l'area %d sont interdits par NotAreaTar"},
    // kPvWhyNoArea
    {"area %d does not exist: the area list holds %d areas",
     "l'area %d n'existe pas : la liste des areas en contient %d"},
    // kPvWhyBadName
    {"%s cannot name a list entry",
     "%s ne peut pas d\x82signer une ligne de liste"},
    // kPvWhyTargetDir
    {"the directory %s does not exist",
     "le r\x82pertoire %s n'existe pas"},
    // kPvWhyListAccess
    {"%s cannot be read and written",
     "%s ne peut pas \x88tre lu et \x82" "crit"},
    // kPvWhyTwoLists
    {"both areas use the list %s",
     "les deux areas utilisent la liste %s"},
    // kPvWhyNotListed
    {"%s is not in the list of area %d (%s)",
     "%s n'est pas dans la liste de l'area %d (%s)"},
    // kPvWhyNotOnDisk
    {"%s is listed but not on disk, or read-only",
     "%s est dans la liste mais pas sur le disque, ou en lecture seule"},
    // kPvWhyTargetExists
    {"%s already exists",
     "%s existe d\x82j\x85"},
    // kDoPvAreaList
    {"   What to do: check DirList (run karvelo-check CONFIG).",
     "   Que faire : v\x82rifiez DirList (lancez karvelo-check CONFIG)."},
    // kDoPvOrigin
    {"   What to do: move the file out of another area, or remove area %d from NotAreaOri.",
     "   Que faire : partez d'une autre area, ou retirez l'area %d de NotAreaOri."},
    // kDoPvTarget
    {"   What to do: choose another target area, or remove area %d from NotAreaTar.",
     "   Que faire : choisissez une autre area cible, ou retirez l'area %d de NotAreaTar."},
    // kDoPvNoArea
    {"   What to do: use an area number from 1 to %d.",
     "   Que faire : utilisez un num\x82ro d'area de 1 \x85 %d."},
    // kDoPvBadName
    {"   What to do: give the file name alone, without drive or directory.",
     "   Que faire : donnez le nom du fichier seul, sans lecteur ni r\x82pertoire."},
    // kDoPvTargetDir
    {"   What to do: create the directory %s, or correct the target area's record.",
     "   Que faire : cr\x82" "ez le r\x82pertoire %s, ou corrigez l'enregistrement de l'area cible."},
    // kDoPvListAccess
    {"   What to do: create %s or clear its read-only attribute.",
     "   Que faire : cr\x82" "ez %s ou retirez son attribut lecture seule."},
    // kDoPvTwoLists
    {"   What to do: give each area its own file list.",
     "   Que faire : donnez \x85 chaque area sa propre liste."},
    // kDoPvNotListed
    {"   What to do: check the name; the file may be listed in another area.",
     "   Que faire : v\x82rifiez le nom ; le fichier est peut-\x88tre dans une autre area."},
    // kDoPvNotOnDisk
    {"   What to do: put %s back, or clear its read-only attribute.",
     "   Que faire : remettez %s en place, ou retirez son attribut lecture seule."},
    // kDoPvTargetExists
    {"   What to do: remove or rename %s first; a move never writes over a file.",
     "   Que faire : supprimez ou renommez d'abord %s ; un move n'\x82" "crase jamais un fichier."},
    // kPvEntry
    {"Entry at offset %lu of %s: \"%s\"",
     "Ligne \x85 la position %lu de %s : \"%s\""},
    // kPvInsert
    {"The description block (%ld bytes) would go to offset %lu of %s:",
     "Le bloc de description (%ld octets) irait \x85 la position %lu de %s :"},
    // kPvAfter
    {"  after   \"%s\"",
     "  apr\x8As   \"%s\""},
    // kPvBefore
    {"  before  \"%s\"",
     "  avant   \"%s\""},
    // kPvAtEnd
    {"  at the end of the list",
     "  \x85 la fin de la liste"},
    // kPvFiles
    {"The file: %s -> %s (%s)",
     "Le fichier : %s -> %s (%s)"},
    // kPvRenamed
    {"renamed",
     "renomm\x82"},
    // kPvCopied
    {"copied to the other drive, then deleted",
     "copi\x82 sur l'autre lecteur, puis supprim\x82"},
    // kPvStatus
    {"karvelo would end with status %d.",
     "karvelo finirait avec le statut %d."},
    // kPvArguments
    {"the arguments do not fit: the configuration path holds at most 79 characters, the file name 12.",
     "les arguments ne tiennent pas : le chemin de configuration a au plus 79 caract\x8Ares, le nom de fichier 12."},
    // kPvNoConfig
    {"the configuration file %s cannot be read: %s: %s.",
     "le fichier de configuration %s ne peut pas \x88tre lu : %s : %s."},
    // kPvBadConfig
    {"the configuration %s is not valid: karvelo refuses it (run karvelo-check %s).",
     "la configuration %s n'est pas valide : karvelo la refuse (lancez karvelo-check %s)."},
    // kPvSameArea
    {"origin and target are the same area: karvelo does nothing.",
     "l'origine et la cible sont la m\x88me area : karvelo ne fait rien."},
    // kPvNoLock
    {"the lock file %s cannot be created: its directory (that of TempFile1) is missing.",
     "le fichier verrou %s ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire (celui de TempFile1) manque."},
    // kPvLockHeld
    {"a running move holds %s: karvelo would wait for it to end first.",
     "un move en cours tient %s : karvelo attendrait d'abord sa fin."},
    // kPvBlockTooLong
    {"the description of %s is longer than 2,000 bytes: the rewrite refuses it.",
     "la description de %s d\x82passe 2 000 octets : la r\x82\x82" "criture la refuse."},
    // kPvNoTemporary
    {"the temporary file %s cannot be created: its directory is missing or it is read-only.",
     "le fichier temporaire %s ne peut pas \x88tre cr\x82\x82 : son r\x82pertoire manque ou il est en lecture seule."},
    // kPvNoListDirectory
    {"the directory of %s takes no new file: the new list cannot be put in its place.",
     "le r\x82pertoire de %s n'accepte pas de nouveau fichier : la nouvelle liste ne peut pas prendre sa place."},
    // kPvNoTargetFile
    {"%s cannot be created: the target directory takes no new file.",
     "%s ne peut pas \x88tre cr\x82\x82 : le r\x82pertoire cible n'accepte pas de nouveau fichier."},
    // kPvNoSourceChange
    {"%s cannot be renamed out of its directory, which takes no change.",
     "%s ne peut pas \x88tre renomm\x82 hors de son r\x82pertoire, qui n'accepte pas de modification."},
    // kPvJournal
    {"the move of %s from area %d to area %d is pending (%s): karvelo would finish it first; what follows is the board as it is now.",
     "le move de %s de l'area %d vers l'area %d est en attente (%s) : karvelo le terminerait d'abord ; ce qui suit est le BBS tel qu'il est."},
    // kPvJournalDamaged
    {"the journal %s is damaged: karvelo would stop before the move (run karvelo-check CONFIG).",
     "le journal %s est endommag\x82 : karvelo s'arr\x88terait avant le move (lancez karvelo-check CONFIG)."},
    // kPvJournalNotAsRecorded
    {"the journal %s names a move that karvelo cannot finish, as %s is not as it records it: karvelo would stop before the move (run karvelo-check CONFIG).",
     "le journal %s nomme un move que karvelo ne peut pas terminer, car %s n'est pas tel qu'il l'indique : karvelo s'arr\x88terait avant le move (lancez karvelo-check CONFIG)."},
    // kPvNoInsertPoint
    {"the target list %s cannot be read.",
     "la liste cible %s ne peut pas \x88tre lue."},
    // kPvJournalTouches
    {"the pending move changes %s, which this move uses: the outcome may differ once it is finished; run karvelo once (any move or scan finishes it), then preview again.",
     "le move en attente modifie %s, que ce move utilise : le r\x82sultat peut changer une fois qu'il sera termin\x82 ; lancez karvelo une fois (tout move ou scan le termine), puis refaites l'aper\x87u."},
    // kIndexMissing
    {"the index of the message base does not exist: the scan cannot mark the messages it answers.",
     "l'index de la base de messages n'existe pas : le scan ne peut pas y marquer les messages auxquels il r\x82pond."},
    // kIndexAccess
    {"the index of the message base cannot be read and written: the scan cannot mark the messages it answers.",
     "l'index de la base de messages ne peut pas \x88tre lu et \x82" "crit : le scan ne peut pas y marquer les messages auxquels il r\x82pond."},
    // kDoIndexAccess
    {"clear its read-only attribute and give read and write access.",
     "retirez son attribut lecture seule et donnez l'acc\x8As en lecture et en \x82" "criture."},
    // kCfgNul
    {"this line holds a NUL byte: karvelo reads the line only up to it.",
     "cette ligne contient un octet NUL : karvelo ne lit la ligne que jusqu'\x85 lui."},
    // kDoCfgNul
    {"remove the NUL byte (save the file as plain text).",
     "supprimez l'octet NUL (enregistrez le fichier en texte brut)."},
    // kBaseNoBlocks
    {"its block count is 0: it is read as one block, and its text as the messages after it.",
     "son nombre de blocs est 0 : il est lu comme un bloc, et son texte comme les messages qui le suivent."},
    // kCfgValueBlanks
    {"the value of %s begins or ends with a space or tab, which is part of it: \"%s\".",
     "la valeur de %s commence ou finit par un espace ou une tabulation, qui en fait partie : \"%s\"."},
    // kDoCfgValueBlanks
    {"remove the blanks around the value of %s: nothing is trimmed.",
     "supprimez les blancs autour de la valeur de %s : rien n'est retir\x82."},
    // kFileHeld
    {"another process holds this file open in a sharing mode that keeps karvelo out now: karvelo would wait up to 10 s for it, then fail if it is still held.",
     "un autre processus tient ce fichier ouvert dans un mode de partage qui exclut karvelo en ce moment : karvelo l'attendrait 10 s au plus, puis \x82" "chouerait s'il est encore tenu."},
    // kDoFileHeld
    {"find the node or program that keeps it open (on a Linux host, fuser or lsof on the file names it), let it close the file, then run the check again.",
     "trouvez le noeud ou le programme qui le garde ouvert (sur un h\x93te Linux, fuser ou lsof sur le fichier le nomme), laissez-le fermer le fichier, puis relancez la v\x82rification."},
    // kPvHeld
    {"%s is held by another process now: karvelo would wait up to 10 s for it, then fail if it is still held.",
     "%s est tenu par un autre processus en ce moment : karvelo l'attendrait 10 s au plus, puis \x82" "chouerait s'il est encore tenu."},
    // kDoPvHeld
    {"   What to do: let the node or program that holds %s close it (on a Linux host, fuser or lsof on the file names it), then run the move.",
     "   Que faire : laissez le noeud ou le programme qui tient %s le fermer (sur un h\x93te Linux, fuser ou lsof sur le fichier le nomme), puis lancez le move."},
    // kPvStatusHeld
    {"karvelo would end with status %d if %s is let go within 10 s; if it is still held then, karvelo would wait 10 s and end with status 255.",
     "karvelo finirait avec le statut %d si %s est lib\x82r\x82 dans les 10 s ; s'il est encore tenu alors, karvelo attendrait 10 s et finirait avec le statut 255."},
    // kSpoolUnreadable
    {"the spool named by KARVELO_SPOOL cannot be read: its requests and answers were not checked.",
     "le spool d\x82sign\x82 par KARVELO_SPOOL est illisible : ses demandes et r\x82ponses n'ont pas \x82t\x82 v\x82rifi\x82" "es."},
    // kDoSpoolUnreadable
    {"set KARVELO_SPOOL to the spool directory that karvelo-bridge serves, or unset it.",
     "donnez \x85 KARVELO_SPOOL le r\x82pertoire du spool que sert karvelo-bridge, ou supprimez-la."},
    // kSpoolOld
    {"this request or answer of KARVELO.COM has been in the spool for more than an hour: its caller no longer waits for it.",
     "cette demande ou r\x82ponse de KARVELO.COM est dans le spool depuis plus d'une heure : son appelant ne l'attend plus."},
    // kDoSpoolOld
    {"start karvelo-bridge on this spool (it answers what waits and deletes what is left over an hour), or delete the file while no node calls KARVELO.",
     "lancez karvelo-bridge sur ce spool (il r\x82pond \x85 ce qui attend et supprime ce qui reste depuis une heure), ou supprimez le fichier quand aucun noeud n'appelle KARVELO."},
};
static_assert(sizeof kTexts / sizeof kTexts[0] == kCheckTexts, "one entry per text id");

bool g_french = false;

}  // namespace

void UseFrench(bool french) { g_french = french; }

bool FrenchTexts() { return g_french; }

const char* Text(int id) {
  if (id < 0 || id >= kCheckTexts) return "";
  return g_french ? kTexts[id].french : kTexts[id].english;
}

}  // namespace check
