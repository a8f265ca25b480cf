; Relaying the final answer: its head gives the errorlevel and the sizes of
; KARVELO's standard output and standard error, which follow the head; they
; go to handles 1 and 2 as they are; a trailer may follow that names the
; drives to read again (rescan.asm). Then the answer file is deleted, the
; drives are read again, and the stem's directory is removed last: nothing of
; the call is left in the spool.

COPY_BUF        equ     1024            ; bytes moved per read
TRAILER_MAX     equ     40              ; "KVD1 ", up to 25 drive letters, CR LF

relay_answer:
        mov     si, magic_lost
        call    head_starts
        je      relay_lost
        mov     si, head + 5
        mov     cx, 2
        call    parse_hex
        jc      .damaged
        mov     [exit_code], al
        mov     si, head + 8
        call    parse_hex32
        jc      .damaged
        mov     [out_left], ax
        mov     [out_left + 2], dx
        mov     si, head + 17
        call    parse_hex32
        jc      .damaged
        mov     [err_left], ax
        mov     [err_left + 2], dx

        mov     dx, answer_name
        mov     ax, 3D40h               ; DOS 3Dh: open DS:DX, AL=40h read-only, deny none
        int     21h
        jc      .dos_error
        mov     [handle], ax
        ; Nothing is printed of an answer shorter than its head says.
        mov     bx, ax
        xor     cx, cx
        xor     dx, dx
        mov     ax, 4202h               ; DOS 42h: move the position of BX to CX:DX from the end
        int     21h                     ; DX:AX = the file's size
        jc      .dos_error
        sub     ax, HEAD_LEN
        sbb     dx, 0
        jc      .damaged
        sub     ax, [out_left]
        sbb     dx, [out_left + 2]
        jc      .damaged
        sub     ax, [err_left]
        sbb     dx, [err_left + 2]
        jc      .damaged
        xor     cx, cx
        mov     dx, HEAD_LEN
        mov     ax, 4200h               ; DOS 42h: move the position of BX to CX:DX from the start
        int     21h
        jc      .dos_error
        mov     si, out_left
        mov     word [target], 1
        call    copy_part
        jc      .damaged
        mov     si, err_left
        mov     word [target], 2
        call    copy_part
        jc      .damaged
        mov     bx, [handle]
        mov     cx, TRAILER_MAX
        mov     dx, trailer
        mov     ah, 3Fh                 ; DOS 3Fh: read CX bytes from handle BX into DS:DX
        int     21h
        jc      .closing
        mov     cx, ax
        call    mark_answer_drives
.closing:
        mov     bx, [handle]
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        mov     dx, answer_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
        call    rescan_drives
        call    release_stem
        mov     al, [exit_code]
        mov     ah, 4Ch                 ; DOS 4Ch: end the program with errorlevel AL
        int     21h
.dos_error:
        mov     [dos_error], ax
        mov     dx, msg_dos_error
        jmp     .close
.damaged:
        mov     dx, msg_damaged
.close:
        mov     bx, [handle]
        or      bx, bx
        jz      .failed
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX (a DOS with SHARE keeps an open file)
        int     21h
.failed:
        jmp     fail

; The answer found no room on the spool's disk: the service wrote the
; errorlevel alone. It is the errorlevel of this call, and a message says
; that KARVELO's output is lost.
relay_lost:
        mov     si, head + 5
        mov     cx, 2
        call    parse_hex
        jc      relay_answer.damaged
        mov     [exit_code], al
        xor     ah, ah
        mov     [dos_error], ax         ; shown in the message
        mov     si, msg_answer_lost
        call    put_text
        mov     dx, answer_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
        call    rescan_drives
        call    release_stem
        mov     al, [exit_code]
        mov     ah, 4Ch                 ; DOS 4Ch: end the program with errorlevel AL
        int     21h

; Copies the 32-bit count of bytes at SI from the answer to the handle in
; target. CF set when the answer ends early.
copy_part:
        mov     ax, [si]
        or      ax, [si + 2]
        jz      .done
        mov     cx, COPY_BUF
        cmp     word [si + 2], 0
        jne     .read
        cmp     [si], cx
        jae     .read
        mov     cx, [si]
.read:
        push    si
        mov     bx, [handle]
        mov     dx, copy_buf
        mov     ah, 3Fh                 ; DOS 3Fh: read CX bytes from handle BX into DS:DX
        int     21h
        pop     si
        jc      .short
        or      ax, ax
        jz      .short
        sub     [si], ax
        sbb     word [si + 2], 0
        mov     cx, ax
        mov     bx, [target]
        mov     dx, copy_buf
        mov     ah, 40h                 ; DOS 40h: write CX bytes from DS:DX to handle BX
        int     21h                     ; a full disk behind ">" must not lose the errorlevel
        jmp     copy_part
.done:
        clc
        ret
.short:
        stc
        ret

; DX:AX = the 8 hex digits at SI; CF set when one is not a digit.
parse_hex32:
        mov     cx, 4
        call    parse_hex
        jc      .done
        push    ax
        mov     cx, 4
        call    parse_hex
        pop     dx
.done:
        ret

; AX = the CX hex digits (upper case) at SI, SI after them; CF set when one
; is not a digit.
parse_hex:
        xor     ax, ax
.digit:
        mov     bl, [si]
        inc     si
        sub     bl, '0'
        cmp     bl, 9
        jbe     .add
        sub     bl, 'A' - '0' - 10
        cmp     bl, 10
        jb      .bad
        cmp     bl, 15
        ja      .bad
.add:
        push    cx
        mov     cl, 4
        shl     ax, cl
        pop     cx
        or      al, bl
        loop    .digit
        clc
        ret
.bad:
        stc
        ret
