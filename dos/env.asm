; The settings from the DOS environment: KARVELO_WAIT (seconds without a sign
; from the service before giving up) and the spool directory, KARVELO_SPOOL
; or else SPOOL beside this program.

ENV_SEG         equ     2Ch             ; PSP field: segment of the environment
SPOOL_MAX       equ     80              ; longest spool path kept (a DOS path has at most 67)
%assign WAIT_DEFAULT 120                ; seconds when KARVELO_WAIT is unset (texts.asm names it)
; WAIT_MAX (protocol.inc): so that the wait in clock ticks fits in 16 bits

; In: SI = variable name with its '=', upper case; CX = its length.
; Out: CF clear and ES:DI at the value when the variable is set, CF set
; otherwise. Names compare in any case.
find_env:
        mov     es, [ENV_SEG]
        xor     di, di
        mov     ax, es
        or      ax, ax                  ; no environment at all
        jz      .none
.entry:
        cmp     byte [es:di], 0         ; the empty string ends the environment
        je      .none
        mov     bx, di
        push    si
        push    cx
.compare:
        mov     al, [es:di]
        call    upcase
        cmp     al, [si]
        jne     .differ
        inc     si
        inc     di
        loop    .compare
        pop     cx
        pop     si
        clc
        ret
.differ:
        pop     cx
        pop     si
        mov     di, bx
        call    skip_string
        jmp     .entry
.none:
        stc
        ret

; Moves ES:DI past the next NUL.
skip_string:
        mov     al, [es:di]
        inc     di
        or      al, al
        jnz     skip_string
        ret

; AL in upper case (ASCII letters only).
upcase:
        cmp     al, 'a'
        jb      .done
        cmp     al, 'z'
        ja      .done
        sub     al, 'a' - 'A'
.done:
        ret

; Sets wait_secs and wait_ticks from KARVELO_WAIT, or fails with its message.
read_wait:
        mov     ax, WAIT_DEFAULT
        mov     si, name_wait
        mov     cx, name_wait_len
        call    find_env
        jc      .set
        xor     ax, ax
        cmp     byte [es:di], 0
        je      .bad
.digit:
        mov     bl, [es:di]
        or      bl, bl
        jz      .check
        sub     bl, '0'
        cmp     bl, 9
        ja      .bad
        cmp     ax, WAIT_MAX            ; stops the product below from overflowing
        ja      .bad
        mov     cx, 10
        mul     cx
        xor     bh, bh
        add     ax, bx
        inc     di
        jmp     .digit
.check:
        or      ax, ax
        jz      .bad
        cmp     ax, WAIT_MAX
        ja      .bad
.set:
        push    cs
        pop     es
        mov     [wait_secs], ax
        mov     cx, 182                 ; the BIOS clock ticks 18.2 times a second
        mul     cx
        mov     cx, 10
        div     cx
        mov     [wait_ticks], ax
        ret
.bad:
        push    cs
        pop     es
        mov     dx, msg_wait
        jmp     fail

; Sets spool_path (upper case, ending in '\' or ':') and spool_end.
find_spool:
        mov     si, name_spool
        mov     cx, name_spool_len
        call    find_env
        jc      .beside
        cmp     byte [es:di], 0
        je      .beside
        call    copy_path
        jmp     .terminate
.beside:
        ; The program's own path follows the environment's strings and a
        ; word that counts them (DOS 3.0 and later).
        mov     es, [ENV_SEG]
        xor     di, di
        mov     ax, es
        or      ax, ax
        jz      .unknown
.strings:
        cmp     byte [es:di], 0
        je      .program
        call    skip_string
        jmp     .strings
.program:
        add     di, 3                   ; the final NUL and the count
        call    copy_path
        ; Keep the directory, drop the program's name.
.back:
        cmp     bx, spool_path
        je      .named
        mov     al, [bx-1]
        cmp     al, '\'
        je      .named
        cmp     al, ':'
        je      .named
        dec     bx
        jmp     .back
.named:
        cmp     bx, spool_path + SPOOL_MAX - 6
        ja      .too_long
        mov     si, name_beside
        mov     di, bx
        push    cs
        pop     es
        mov     cx, name_beside_len
        rep     movsb
        mov     bx, di
.terminate:
        push    cs
        pop     es
        mov     al, [bx-1]
        cmp     al, '\'
        je      .ended
        cmp     al, ':'
        je      .ended
        mov     byte [bx], '\'
        inc     bx
.ended:
        mov     byte [bx], 0
        mov     [spool_end], bx
        ret
.unknown:
        push    cs
        pop     es
        mov     dx, msg_no_path
        jmp     fail
.too_long:
        push    cs
        pop     es
        mov     dx, msg_too_long
        jmp     fail

; Copies the string at ES:DI to spool_path in upper case; BX ends at its end.
; Fails when it is longer than SPOOL_MAX (room for the '\' is kept).
copy_path:
        mov     bx, spool_path
.copy:
        mov     al, [es:di]
        or      al, al
        jz      .done
        cmp     bx, spool_path + SPOOL_MAX - 1
        jae     find_spool.too_long
        call    upcase
        mov     [bx], al
        inc     bx
        inc     di
        jmp     .copy
.done:
        mov     byte [bx], 0
        ret
