; The messages (code page 437, CR LF; French first, then English: no
; configuration has been read to choose), the fixed strings of the spool
; names and the request, and the program's variables.
; In a message, byte 1 stands for the spool directory, 2 for the DOS error
; code, 3 for the KARVELO_WAIT seconds, 4 and 5 for what the DOS error code
; means, in French and in English (nothing for a code not in the table).

section .data

name_spool:     db      "KARVELO_SPOOL="
name_spool_len  equ     $ - name_spool
name_wait:      db      "KARVELO_WAIT="
name_wait_len   equ     $ - name_wait
name_beside:    db      "SPOOL"
name_beside_len equ     $ - name_beside
ext_tmp:        db      ".", WRITING_EXT, 0
ext_rsv:        db      ".", RESERVED_EXT, 0
stem_chars:     db      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
ext_req:        db      ".", WAITING_EXT, 0
line_magic:     db      REQUEST_MAGIC, 13, 10, 0
line_end:       db      REQUEST_END, 13, 10, 0
magic_answer:   db      ANSWER_MAGIC, " "
magic_running:  db      RUNNING_MAGIC, " "
magic_queued:   db      QUEUED_MAGIC, " "
magic_drives:   db      DRIVES_MAGIC, " "
magic_lost:     db      LOST_MAGIC, " "
answer_room:    db      ROOM_MAGIC              ; then blanks and CR LF: HEAD_LEN bytes
                times HEAD_LEN - 2 - ($ - answer_room) db " "
                db      13, 10
name_dosbox:    db      "DOSBox"
name_dosbox_len equ     $ - name_dosbox
rescan_program: db      "Z:\RESCAN.COM", 0
nul_name:       db      "NUL", 0
empty_tail:     db      0, 13

; The DOS error codes that the messages explain: the code, then its meaning
; in French and in English; a code 0 ends the table.
error_meanings:
        db      2, " : fichier introuvable", 0, ": file not found", 0
        db      3, " : chemin introuvable", 0, ": path not found", 0
        db      4, " : trop de fichiers ouverts", 0, ": too many open files", 0
        db      5, " : acc", 8Ah, "s refus", 82h, 0, ": access denied", 0
        db      27h, " : disque plein", 0, ": disk full", 0
        db      0

msg_no_service:
        db      "KARVELO : le service karvelo-bridge ne r", 82h, "pond pas (rien en ", 3, " s) ;", 13, 10
        db      "la demande est retir", 82h, "e. D", 82h, "marrez karvelo-bridge sur l'h", 93h, "te pour le", 13, 10
        db      "r", 82h, "pertoire qui est ici ", 1, ", puis relancez la commande.", 13, 10
        db      "KARVELO: the karvelo-bridge service does not answer (nothing in ", 3, " s);", 13, 10
        db      "the request is withdrawn. Start karvelo-bridge on the host for the", 13, 10
        db      "directory that is ", 1, " here, then repeat the command.", 13, 10, 0
msg_queue_stopped:
        db      "KARVELO : le service karvelo-bridge s'est arr", 88h, "t", 82h, " pendant que la demande", 13, 10
        db      "attendait son tour derri", 8Ah, "re d'autres (aucun signe depuis ", 3, " s) ; elle est retir", 82h, "e.", 13, 10
        db      "Red", 82h, "marrez-le et lisez son journal, puis relancez la commande.", 13, 10
        db      "KARVELO: the karvelo-bridge service stopped while the request waited behind", 13, 10
        db      "others (no sign for ", 3, " s); it is withdrawn. Restart the service and read", 13, 10
        db      "its log, then repeat the command.", 13, 10, 0
msg_stopped:
        db      "KARVELO : le service karvelo-bridge s'est arr", 88h, "t", 82h, " pendant la demande", 13, 10
        db      "(aucun signe depuis ", 3, " s). Red", 82h, "marrez-le et lisez son journal ;", 13, 10
        db      "v", 82h, "rifiez la BBS avec karvelo-check avant de relancer la commande.", 13, 10
        db      "KARVELO: the karvelo-bridge service stopped during the request", 13, 10
        db      "(no sign for ", 3, " s). Restart it and read its log; check the board", 13, 10
        db      "with karvelo-check before you repeat the command.", 13, 10, 0
msg_spool:
        db      "KARVELO : impossible d'", 82h, "crire dans le spool ", 1
        db      " (erreur DOS ", 2, 4, ").", 13, 10
        db      "Cr", 82h, "ez ce r", 82h, "pertoire, ou donnez dans KARVELO_SPOOL"
        db      " le spool de karvelo-bridge.", 13, 10
        db      "KARVELO: cannot write in the spool ", 1, " (DOS error ", 2, 5, ").", 13, 10
        db      "Create that directory, or set KARVELO_SPOOL to the spool of"
        db      " karvelo-bridge.", 13, 10, 0
msg_disk_full:
        db      "KARVELO : le disque du spool ", 1, " est plein : la demande n'a pas pu", 13, 10
        db      82h, "tre ", 82h, "crite ; rien n'a ", 82h, "t", 82h, " fait. Lib", 82h, "rez de la place sur ce disque, puis", 13, 10
        db      "relancez la commande.", 13, 10
        db      "KARVELO: the disk of the spool ", 1, " is full: the request could not be", 13, 10
        db      "written; nothing was done. Free some room on that disk, then repeat the", 13, 10
        db      "command.", 13, 10, 0
msg_answer_lost:
        db      "KARVELO : le disque du spool ", 1, " est plein : KARVELO a fini avec le code", 13, 10
        db      2, ", mais ce qu'il a affich", 82h, " est perdu. Lib", 82h, "rez de la place sur ce disque ;", 13, 10
        db      "le journal de karvelo-bridge en dit plus.", 13, 10
        db      "KARVELO: the disk of the spool ", 1, " is full: KARVELO ended with errorlevel", 13, 10
        db      2, ", but what it printed is lost. Free some room on that disk; the log of", 13, 10
        db      "karvelo-bridge says more.", 13, 10, 0
msg_dos_error:
        db      "KARVELO : erreur DOS ", 2, 4, " en lisant la r", 82h, "ponse dans le spool", 13, 10
        db      1, ". V", 82h, "rifiez ce r", 82h, "pertoire et relancez la commande.", 13, 10
        db      "KARVELO: DOS error ", 2, 5, " while reading the answer in the spool", 13, 10
        db      1, ". Check that directory and repeat the command.", 13, 10, 0
msg_damaged:
        db      "KARVELO : la r", 82h, "ponse de karvelo-bridge dans le spool ", 1, 13, 10
        db      "est incompl", 8Ah, "te. Installez KARVELO.COM et karvelo-bridge d'une m", 88h, "me version.", 13, 10
        db      "KARVELO: the answer of karvelo-bridge in the spool ", 1, 13, 10
        db      "is incomplete. Install KARVELO.COM and karvelo-bridge of one version.", 13, 10, 0
msg_wait:
        db      "KARVELO : KARVELO_WAIT doit ", 88h, "tre un nombre entier de secondes"
        db      " de 1 ", 85h, " ", %num(WAIT_MAX), ".", 13, 10
        db      "Corrigez-le, ou retirez-le pour attendre ", %num(WAIT_DEFAULT), " s.", 13, 10
        db      "KARVELO: KARVELO_WAIT must be a whole number of seconds from 1 to ", %num(WAIT_MAX), ".", 13, 10
        db      "Correct it, or remove it to wait ", %num(WAIT_DEFAULT), " s.", 13, 10, 0
msg_too_long:
        db      "KARVELO : le chemin du spool est trop long.", 13, 10
        db      "Donnez dans KARVELO_SPOOL un chemin plus court.", 13, 10
        db      "KARVELO: the path of the spool is too long.", 13, 10
        db      "Set KARVELO_SPOOL to a shorter path.", 13, 10, 0
msg_no_path:
        db      "KARVELO : ce DOS ne dit pas o", 97h, " est KARVELO.COM.", 13, 10
        db      "Donnez le spool dans KARVELO_SPOOL.", 13, 10
        db      "KARVELO: this DOS does not tell where KARVELO.COM is.", 13, 10
        db      "Set KARVELO_SPOOL to the spool.", 13, 10, 0
msg_dos_version:
        db      "KARVELO : DOS 3.0 ou plus r", 82h, "cent est n", 82h, "cessaire.", 13, 10
        db      "KARVELO: DOS 3.0 or later is needed.", 13, 10, 0

section .bss

; DOS does not clear the memory after a .COM image: start clears this.

MADE_ANSWER     equ     1               ; made: the answer file exists
MADE_TMP        equ     2               ; made: STEM.TMP exists
MADE_REQ        equ     4               ; made: STEM.REQ exists (not yet claimed)
CLAIMED         equ     8               ; made: the service took the request
MADE_RSV        equ     16              ; made: the directory STEM.RSV exists

bss_start:
made:           resb    1               ; what this call has in the spool
exit_code:      resb    1               ; errorlevel of the answer
wait_secs:      resw    1               ; KARVELO_WAIT
wait_ticks:     resw    1               ; the same in clock ticks
dos_error:      resw    1               ; the code of the failed DOS call
gone_msg:       resw    1               ; what a withdrawn call says
expected:       resw    1               ; the size that check_size expects
spool_end:      resw    1               ; the NUL after spool_path
answer_end:     resw    1               ; the NUL after answer_name
request_len:    resw    1
seed:           resw    1               ; of the stems tried
tries:          resw    1               ; stems left to try
last_tick:      resw    1               ; tick count at the last poll
elapsed:        resw    1               ; ticks since the answer file last changed
head_len:       resw    1
seen_len:       resw    1
handle:         resw    1               ; the answer file while it is relayed
target:         resw    1               ; handle 1 or 2
out_left:       resd    1               ; bytes of standard output still to copy
err_left:       resd    1               ; bytes of standard error still to copy
words:          resb    1               ; arguments written to the request
rescan:         resb    26              ; 1 for each drive (A: first) to read again
home_drive:     resb    1               ; the current drive before the rescans
nul_handle:     resw    1
out_handle:     resw    1               ; a copy of standard output while it goes to NUL
saved_sp:       resw    1               ; over EXEC
exec_block:     resw    7               ; EXEC's parameters: environment, tail, two FCBs
default_fcb:    resb    20              ; empty, for EXEC
dta:            resb    43              ; the find-first result
trailer:        resb    TRAILER_MAX
number:         resb    8
spool_path:     resb    SPOOL_MAX + 2
answer_name:    resb    SPOOL_MAX + 14  ; the spool, the stem, NUL
rsv_name:       resb    SPOOL_MAX + 18
tmp_name:       resb    SPOOL_MAX + 18
req_name:       resb    SPOOL_MAX + 18
head:           resb    HEAD_LEN
seen:           resb    HEAD_LEN
request:        resb    REQUEST_MAX
copy_buf:       resb    COPY_BUF
bss_end:
