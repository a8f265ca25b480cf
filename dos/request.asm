; The request. The call first reserves a stem, 8 characters A-Z 0-9, by
; making the directory STEM.RSV in the spool: making a directory fails when
; it exists, at once for every node on the spool, where DOSBox's unique names
; (5Ah) are the same in two DOSBox processes. Then it makes its answer
; file STEM, writes the request as STEM.TMP and renames it to STEM.REQ once
; complete, so that the service never reads a request half written. The
; answer file starts with HEAD_LEN bytes of room, into which the service can
; still write where the disk has no room left. DOSBox keeps a write in a
; buffer and reports it done even when the host disk is full: each file is
; therefore checked by its size once closed.

TAIL_LEN        equ     80h             ; PSP: length of the command tail
TAIL            equ     81h             ; PSP: the command tail, ended by CR
STEM_TRIES      equ     200             ; stems tried before the spool is taken as unwritable
; From protocol.inc: REQUEST_MAX (the service refuses longer requests),
; ARGS_MAX (and more arguments), DIR_MAX (47h answers at most that many
; bytes), STEM_LEN.

; Reserves a stem, makes the answer file and the request; fails with a
; message (and removes what it made) when the spool cannot be written.
make_request:
        ; The stems are drawn from the clock, so that nodes started at
        ; different moments seldom try the same ones.
        push    es
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:BIOS_TICKS]
        xor     ax, [es:BIOS_TICKS + 2]
        pop     es
        mov     [seed], ax
        mov     word [tries], STEM_TRIES
.next_stem:
        call    next_stem
        mov     si, ext_rsv
        mov     bx, rsv_name
        call    name_with
        mov     dx, rsv_name
        mov     ah, 39h                 ; DOS 39h: make the directory DS:DX
        int     21h
        jnc     .reserved
        cmp     ax, 5                   ; access denied: it exists, another call has the stem
        jne     .failed
        dec     word [tries]
        jnz     .next_stem
        jmp     .failed
.reserved:
        or      byte [made], MADE_RSV
        mov     dx, answer_name
        xor     cx, cx                  ; normal attributes
        mov     ah, 3Ch                 ; DOS 3Ch: create or truncate the file DS:DX (the stem is ours)
        int     21h
        jc      .failed
        or      byte [made], MADE_ANSWER
        mov     bx, ax
        mov     cx, HEAD_LEN
        mov     dx, answer_room
        mov     ah, 40h                 ; DOS 40h: write CX bytes from DS:DX to handle BX
        int     21h
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        mov     dx, answer_name
        mov     cx, HEAD_LEN
        call    check_size
        jc      .full
        mov     si, ext_tmp
        mov     bx, tmp_name
        call    name_with
        mov     si, ext_req
        mov     bx, req_name
        call    name_with

        call    build_request
        mov     dx, tmp_name
        xor     cx, cx
        mov     ah, 3Ch                 ; DOS 3Ch: create or truncate the file DS:DX
        int     21h
        jc      .failed
        or      byte [made], MADE_TMP
        mov     bx, ax
        mov     cx, [request_len]
        mov     dx, request
        mov     ah, 40h                 ; DOS 40h: write CX bytes from DS:DX to handle BX
        int     21h
        jc      .write_failed
        cmp     ax, cx
        je      .close
        mov     ax, 27h                 ; a short write: the disk is full
.write_failed:
        push    ax
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        pop     ax
        jmp     .failed
.close:
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX (flushes the file)
        int     21h
        jc      .failed
        mov     dx, tmp_name
        mov     cx, [request_len]
        call    check_size
        jc      .full
        mov     dx, tmp_name
        mov     di, req_name
        mov     ah, 56h                 ; DOS 56h: rename DS:DX to ES:DI
        int     21h
        jc      .failed
        and     byte [made], ~MADE_TMP
        or      byte [made], MADE_REQ
        ret
.failed:
        mov     [dos_error], ax
        mov     dx, msg_spool
        jmp     fail
.full:
        mov     dx, msg_disk_full
        jmp     fail

; CF set when the file DS:DX cannot be opened or does not hold CX bytes.
check_size:
        mov     [expected], cx
        mov     ax, 3D40h               ; DOS 3Dh: open DS:DX, AL=40h read-only, deny none
        int     21h
        jc      .done
        mov     bx, ax
        xor     cx, cx
        xor     dx, dx
        mov     ax, 4202h               ; DOS 42h: move the position of BX to CX:DX from the end
        int     21h                     ; DX:AX = the file's size
        jc      .wrong
        or      dx, dx
        jnz     .wrong
        cmp     ax, [expected]
        jne     .wrong
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        clc
        ret
.wrong:
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        stc
.done:
        ret

; Writes the spool path and the next stem drawn from seed to answer_name;
; answer_end at its end.
next_stem:
        mov     si, spool_path
        mov     di, answer_name
        mov     cx, [spool_end]
        sub     cx, si
        rep     movsb
        mov     cx, STEM_LEN
.char:
        mov     ax, [seed]
        mov     dx, 25173               ; a 16-bit linear congruential step
        mul     dx
        add     ax, 13849
        mov     [seed], ax
        mov     al, ah
        xor     ah, ah
        mov     bl, 36
        div     bl
        mov     bl, ah
        xor     bh, bh
        mov     al, [stem_chars + bx]
        stosb
        loop    .char
        mov     byte [di], 0
        mov     [answer_end], di
        ret

; Writes answer_name with the extension at SI (".TMP", 5 bytes with the NUL)
; to the buffer at BX.
name_with:
        push    si
        mov     si, answer_name
        mov     di, bx
        mov     cx, [answer_end]
        sub     cx, si
        rep     movsb
        pop     si
        mov     cx, 5
        rep     movsb
        ret

; Fills request and request_len: the magic line, the caller's drive and
; directory, the number of arguments, one argument a line, END.
build_request:
        mov     di, request
        mov     si, line_magic
        call    append_string
        mov     ah, 19h                 ; DOS 19h: current drive (AL, 0 = A:)
        int     21h
        mov     dl, al
        inc     dl                      ; 47h counts drives from 1 = A:
        add     al, 'A'
        stosb
        mov     ax, '\' * 256 + ':'
        stosw
        mov     si, di
        mov     ah, 47h                 ; DOS 47h: current directory of drive DL into DS:SI
        int     21h
        jnc     .upper
        mov     byte [di], 0            ; an unreadable drive: its root
.upper:
        mov     al, [di]
        or      al, al
        jz      .counted_dir
        call    upcase
        stosb
        jmp     .upper
.counted_dir:
        call    append_crlf
        ; The arguments: runs of bytes between blanks and tabs.
        call    count_arguments
        call    append_decimal
        call    append_crlf
        mov     si, TAIL
        mov     cl, [TAIL_LEN]
        xor     ch, ch
.skip:
        jcxz    .done
        lodsb
        dec     cx
        call    is_separator
        je      .skip
        cmp     al, 13                  ; the CR that ends the tail
        je      .done
        cmp     byte [words], ARGS_MAX  ; the words after the limit are not sent (see count_arguments)
        jae     .done
        inc     byte [words]
.word:
        stosb
        jcxz    .word_end
        lodsb
        dec     cx
        call    is_separator
        je      .word_end
        cmp     al, 13
        je      .word_end_last
        jmp     .word
.word_end_last:
        xor     cx, cx
.word_end:
        call    append_crlf
        jmp     .skip
.done:
        mov     si, line_end
        call    append_string
        sub     di, request
        mov     [request_len], di
        ret

; AX = the number of arguments in the command tail, at most ARGS_MAX.
; KARVELO answers every count but those of its two forms with its usage
; alone (or, after "?", its errorlevels), whatever the words: a longer
; command line is sent cut after ARGS_MAX words, and gets that same answer
; rather than the service's refusal.
count_arguments:
        mov     si, TAIL
        mov     cl, [TAIL_LEN]
        xor     ch, ch
        xor     dx, dx                  ; arguments seen
        xor     bx, bx                  ; 1 inside an argument
.next:
        jcxz    .done
        lodsb
        dec     cx
        cmp     al, 13
        je      .done
        call    is_separator
        je      .between
        or      bx, bx
        jnz     .next
        inc     bx
        inc     dx
        jmp     .next
.between:
        xor     bx, bx
        jmp     .next
.done:
        mov     ax, dx
        cmp     ax, ARGS_MAX
        jbe     .counted
        mov     ax, ARGS_MAX
.counted:
        ret

; ZF set when AL is a blank or a tab.
is_separator:
        cmp     al, ' '
        je      .done
        cmp     al, 9
.done:
        ret

; Appends the NUL-ended string at SI (without its NUL) at DI.
append_string:
        lodsb
        or      al, al
        jz      .done
        stosb
        jmp     append_string
.done:
        ret

append_crlf:
        mov     ax, 0A0Dh
        stosw
        ret

; Appends AX in decimal at DI.
append_decimal:
        mov     bx, 10
        xor     cx, cx
.divide:
        xor     dx, dx
        div     bx
        push    dx
        inc     cx
        or      ax, ax
        jnz     .divide
.put:
        pop     ax
        add     al, '0'
        stosb
        loop    .put
        ret
