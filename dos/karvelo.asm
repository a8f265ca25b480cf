; KARVELO.COM: the DOS side of a call to KARVELO. It hands its command line
; to the host service (karvelo-bridge) through the spool directory, waits for
; the answer, prints what KARVELO printed and exits with its errorlevel.
; Real mode, 8086 instructions, DOS 3.0 and later. Build (protocol.inc, the
; words and numbers shared with the service, is written by the build from
; src/bridge/protocol_table.h into the build tree's dos/):
;     nasm -f bin -I BUILD/dos/ -o KARVELO.COM karvelo.asm
; Files: env.asm (spool and wait time from the environment), request.asm
; (the request file), wait.asm (polling for the answer), answer.asm (relaying
; it), rescan.asm (DOSBox reads the touched drives again), output.asm
; (messages and exit on failure), texts.asm (the messages).

        cpu     8086
        org     100h

%include "protocol.inc"

section .text

start:
        cld
        mov     di, bss_start
        mov     cx, bss_end - bss_start
        xor     al, al
        rep     stosb
        mov     ah, 30h                 ; DOS 30h: get DOS version (AL major, AH minor)
        int     21h
        cmp     al, 3                   ; the program path in the environment needs DOS 3.0
        jae     .version_ok
        mov     dx, msg_dos_version
        jmp     fail
.version_ok:
        ; Ctrl-C and Ctrl-Break are ignored while a call is under way: a
        ; program ended by them leaves errorlevel 0, which the board's batch
        ; file would take for a good move, and the service runs a request
        ; that it has taken whatever happens here. A critical error (a drive
        ; not ready) fails the DOS call, which then gives its message, rather
        ; than ask Abort, Retry, Fail on an unattended board. DOS restores
        ; both vectors from the PSP when the program ends.
        mov     dx, on_break
        mov     ax, 2523h               ; DOS 25h: set the INT 23h (Ctrl-C) vector to DS:DX
        int     21h
        mov     dx, on_critical
        mov     ax, 2524h               ; DOS 25h: set the INT 24h (critical error) vector to DS:DX
        int     21h
        call    read_wait
        call    find_spool
        call    mark_call_drives
        call    make_request
        call    wait_answer
        jmp     relay_answer            ; exits with the answer's errorlevel

on_break:
        iret                            ; DOS goes on with the interrupted call

on_critical:
        mov     al, 3                   ; fail the call (DOS 3.0 and later)
        iret

%include "env.asm"
%include "request.asm"
%include "wait.asm"
%include "answer.asm"
%include "rescan.asm"
%include "output.asm"
%include "texts.asm"
