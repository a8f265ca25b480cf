; LOCKHOLD MODE FILE: opens FILE (a name without extension) and holds it
; the DOS way: MODE S with sharing mode deny-all, W deny-write, R in
; compatibility mode with a region lock (5Ch) on its first 64 KB; then writes FILE.HLD with the two DOS
; results as "OPEN xxxx LOCK xxxx" (hex, 0000 for success) and holds on
; until the host deletes FILE.HLD (at most about 20 s). Test-only; lets the
; host test whether DOSBox turns these into host locks. nasm -f bin.

        cpu     8086
        org     100h

HOLD_TICKS      equ     364             ; about 20 s of 18.2 ticks

section .text
start:
        cld
        mov     si, 82h                 ; the tail: " M FILE" CR
        lodsb
        mov     [mode], al
        inc     si
        mov     di, file_name
.copy:
        lodsb
        cmp     al, 13
        je      .named
        cmp     al, ' '
        je      .named
        stosb
        jmp     .copy
.named:
        mov     [name_end], di
        mov     byte [di], 0
        mov     al, 12h                 ; read/write, deny all
        cmp     byte [mode], 'S'
        je      .open
        mov     al, 22h                 ; read/write, deny write
        cmp     byte [mode], 'W'
        je      .open
        mov     al, 02h                 ; read/write, compatibility mode
.open:
        mov     dx, file_name
        mov     ah, 3Dh                 ; DOS 3Dh: open DS:DX in mode AL
        int     21h
        mov     bx, ax
        mov     di, result_open
        jc      .open_failed
        mov     [handle], ax
        xor     ax, ax
.open_failed:
        call    put_hex
        cmp     byte [mode], 'R'
        jne     .report
        mov     bx, [handle]
        xor     cx, cx                  ; from offset 0
        xor     dx, dx
        xor     si, si                  ; 64 KB
        mov     di, 0FFFFh
        mov     ax, 5C00h               ; DOS 5Ch AL=0: lock the region CX:DX, length SI:DI, of BX
        int     21h
        jc      .lock_result
        xor     ax, ax
.lock_result:
        mov     di, result_lock
        call    put_hex
.report:
        mov     di, [name_end]
        mov     si, ext_hold
        mov     cx, 5
        rep     movsb
        mov     dx, file_name
        xor     cx, cx
        mov     ah, 3Ch                 ; DOS 3Ch: create or truncate the file DS:DX
        int     21h
        jc      .end
        mov     bx, ax
        mov     dx, report
        mov     cx, report_len
        mov     ah, 40h                 ; DOS 40h: write CX bytes from DS:DX to handle BX
        int     21h
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        ; Hold on while FILE.HLD exists.
        mov     cx, HOLD_TICKS
.hold:
        push    cx
        mov     dx, file_name
        mov     ax, 4300h               ; DOS 43h AL=0: the attributes of DS:DX (fails once it is gone)
        int     21h
        pop     cx
        jc      .end
        sti
        hlt                             ; until the next clock tick
        loop    .hold
.end:
        mov     ax, 4C00h               ; DOS 4Ch: end with errorlevel 0 (closes the file)
        int     21h

; Writes AX as 4 hex digits at DI.
put_hex:
        mov     cx, 4
.digit:
        push    cx
        mov     cl, 4
        rol     ax, cl
        pop     cx
        mov     bl, al
        and     bl, 0Fh
        add     bl, '0'
        cmp     bl, '9'
        jbe     .put
        add     bl, 'A' - '0' - 10
.put:
        mov     [di], bl
        inc     di
        loop    .digit
        ret

section .data
ext_hold:       db      ".HLD", 0
report:         db      "OPEN "
result_open:    db      "----"
                db      " LOCK "
result_lock:    db      "----"
report_len      equ     $ - report

section .bss
mode:           resb    1
handle:         resw    1
name_end:       resw    1
file_name:      resb    90
