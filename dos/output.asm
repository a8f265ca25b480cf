; The program's own failures: the files of the call that it made are
; removed, the message goes to standard error (handle 2, so that it shows
; when the batch file sends standard output elsewhere), the errorlevel is 255.

STDERR          equ     2
INSERT_SPOOL    equ     1               ; in a message: the spool directory
INSERT_ERROR    equ     2               ; the DOS error code, in decimal
INSERT_WAIT     equ     3               ; the KARVELO_WAIT seconds
INSERT_MEANING_FR equ   4               ; what the DOS error code means, in French
INSERT_MEANING_EN equ   5               ; the same in English

; In: DX = the message. Never returns.
fail:
        push    dx
        test    byte [made], MADE_TMP
        jz      .no_tmp
        mov     dx, tmp_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
.no_tmp:
        test    byte [made], MADE_REQ
        jz      .no_req
        mov     dx, req_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
.no_req:
        test    byte [made], MADE_ANSWER
        jz      .no_answer
        mov     dx, answer_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
.no_answer:
        call    release_stem
        pop     si
        call    put_text
        mov     ax, 4CFFh               ; DOS 4Ch: end the program with errorlevel AL = 255
        int     21h

; Removes the directory that reserved the stem, the last name of the call.
release_stem:
        test    byte [made], MADE_RSV
        jz      .done
        mov     dx, rsv_name
        mov     ah, 3Ah                 ; DOS 3Ah: remove the directory DS:DX
        int     21h
.done:
        ret

; Writes the NUL-ended message at SI to standard error, with its inserts.
put_text:
        mov     dx, si
.scan:
        lodsb
        cmp     al, INSERT_MEANING_EN
        ja      .scan
        ; A run of text ends before SI - 1.
        push    ax
        mov     cx, si
        dec     cx
        sub     cx, dx
        call    put_bytes
        pop     ax
        or      al, al
        jz      .done
        push    si
        cmp     al, INSERT_SPOOL
        jne     .error
        mov     si, spool_path
        call    put_text
        jmp     .next
.error:
        cmp     al, INSERT_MEANING_FR
        jae     .meaning
        mov     bx, [dos_error]
        cmp     al, INSERT_ERROR
        je      .number
        mov     bx, [wait_secs]
.number:
        mov     ax, bx
        mov     di, number
        call    append_decimal
        mov     byte [di], 0
        mov     si, number
        call    put_text
.next:
        pop     si
        jmp     put_text
.meaning:
        mov     ah, al
        mov     si, error_meanings
.entry:
        mov     bl, [si]
        inc     si
        or      bl, bl
        jz      .next                   ; a code not in the table: nothing said
        cmp     bl, [dos_error]
        je      .found
        call    skip_text
        call    skip_text
        jmp     .entry
.found:
        cmp     ah, INSERT_MEANING_FR
        je      .say
        call    skip_text
.say:
        call    put_text
        jmp     .next
.done:
        ret

; Moves SI past the next NUL.
skip_text:
        lodsb
        or      al, al
        jnz     skip_text
        ret

; Writes CX bytes at DX to standard error.
put_bytes:
        jcxz    .done
        mov     bx, STDERR
        mov     ah, 40h                 ; DOS 40h: write CX bytes from DS:DX to handle BX
        int     21h
.done:
        ret
