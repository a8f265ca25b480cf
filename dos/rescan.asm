; Making DOSBox read again the drives that a call touched. DOSBox keeps a
; cache of each directory that it has read, so a file that the host moved
; stays out of DIR until its RESCAN program runs on that drive (it reads again
; only the current drive). After an answer, the program runs Z:\RESCAN.COM
; once for each drive that the call names (the current one, any "X:" that
; begins an argument) or that the answer names (the drives that the service
; maps), with its own output sent to NUL. It does so only under DOSBox (its
; BIOS says so and Z:\RESCAN.COM exists); on any other DOS nothing happens.

BIOS_SEG        equ     0F000h
BIOS_SIGN_FROM  equ     0E000h          ; DOSBox writes its name in the BIOS text here
BIOS_SIGN_SPAN  equ     100h            ; bytes searched for it
PROGRAM_PARAS   equ     1000h           ; this program keeps 64 KB (code, data, stack)

; Marks the drive whose letter is in AL (either case) for a rescan; Z: and
; anything else but a letter are left alone.
mark_drive:
        call    upcase
        sub     al, 'A'
        jb      .done
        cmp     al, 'Z' - 'A'
        jae     .done
        xor     ah, ah
        mov     bx, ax
        mov     byte [rescan + bx], 1
.done:
        ret

; Marks the drives of the call: the current one and each "X:" that begins
; a word of the command tail.
mark_call_drives:
        mov     ah, 19h                 ; DOS 19h: current drive (AL, 0 = A:)
        int     21h
        add     al, 'A'
        call    mark_drive
        mov     si, TAIL
        mov     cl, [TAIL_LEN]
        xor     ch, ch
        mov     dl, ' '                 ; the byte before the current one
.next:
        cmp     cx, 2
        jb      .done
        mov     al, [si]
        cmp     byte [si + 1], ':'
        jne     .step
        cmp     dl, ' '
        je      .mark
        cmp     dl, 9
        jne     .step
.mark:
        call    mark_drive
.step:
        mov     dl, [si]
        inc     si
        dec     cx
        jmp     .next
.done:
        ret

; Marks the drives that the answer's trailer names: CX bytes at trailer,
; "KVD1 " and drive letters.
mark_answer_drives:
        cmp     cx, 5
        jb      .done
        mov     si, trailer
        mov     di, magic_drives
        push    cx
        mov     cx, 5
        repe    cmpsb
        pop     cx
        jne     .done
        sub     cx, 5
.letter:
        jcxz    .done
        lodsb
        dec     cx
        cmp     al, 'A'
        jb      .done                   ; the CR that ends the list
        call    mark_drive
        jmp     .letter
.done:
        ret

; CF clear when this DOS is DOSBox: its name in the BIOS text, and its
; RESCAN program on Z:.
in_dosbox:
        push    ds
        mov     ax, BIOS_SEG
        mov     ds, ax
        mov     si, BIOS_SIGN_FROM
        mov     cx, BIOS_SIGN_SPAN
.search:
        push    cx
        push    si
        mov     di, name_dosbox
        mov     cx, name_dosbox_len
        repe    cmpsb                   ; DS:SI (the BIOS) against ES:DI (ours)
        pop     si
        pop     cx
        je      .signed
        inc     si
        loop    .search
        pop     ds
        stc
        ret
.signed:
        pop     ds
        mov     dx, dta
        mov     ah, 1Ah                 ; DOS 1Ah: the disk transfer area is DS:DX (not the command tail)
        int     21h
        mov     dx, rescan_program
        mov     cx, 7                   ; any attributes but a directory
        mov     ah, 4Eh                 ; DOS 4Eh: find the first file matching DS:DX (into the DTA)
        int     21h
        ret

; Runs RESCAN on each marked drive, then makes the caller's drive current
; again.
rescan_drives:
        push    cs
        pop     es
        call    in_dosbox
        jc      .done
        mov     bx, PROGRAM_PARAS
        mov     ah, 4Ah                 ; DOS 4Ah: resize the memory block ES (the PSP) to BX paragraphs
        int     21h
        jc      .done
        mov     ah, 19h                 ; DOS 19h: current drive (AL, 0 = A:)
        int     21h
        mov     [home_drive], al
        mov     dx, nul_name
        mov     ax, 3D01h               ; DOS 3Dh: open DS:DX for writing
        int     21h
        jc      .done
        mov     [nul_handle], ax
        mov     bx, 1
        mov     ah, 45h                 ; DOS 45h: duplicate the handle BX (standard output, kept)
        int     21h
        jc      .close_nul
        mov     [out_handle], ax
        mov     bx, [nul_handle]
        mov     cx, 1
        mov     ah, 46h                 ; DOS 46h: make handle CX (standard output) refer to BX (NUL)
        int     21h
        xor     bx, bx
.drive:
        cmp     byte [rescan + bx], 0
        je      .next
        push    bx
        mov     dl, bl
        mov     ah, 0Eh                 ; DOS 0Eh: make drive DL (0 = A:) current
        int     21h
        mov     ah, 19h                 ; DOS 19h: current drive (AL): a missing drive was not selected
        int     21h
        pop     bx
        cmp     al, bl
        jne     .next
        push    bx
        call    run_rescan
        pop     bx
.next:
        inc     bx
        cmp     bx, 'Z' - 'A'
        jb      .drive
        mov     dl, [home_drive]
        mov     ah, 0Eh                 ; DOS 0Eh: make drive DL current
        int     21h
        mov     bx, [out_handle]
        mov     cx, 1
        mov     ah, 46h                 ; DOS 46h: make handle CX (standard output) refer to BX again
        int     21h
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX (the copy)
        int     21h
.close_nul:
        mov     bx, [nul_handle]
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX (NUL)
        int     21h
.done:
        ret

; Runs Z:\RESCAN.COM with an empty command tail and the same environment.
run_rescan:
        mov     word [exec_block], 0            ; the environment: this program's
        mov     word [exec_block + 2], empty_tail
        mov     [exec_block + 4], cs
        mov     word [exec_block + 6], default_fcb
        mov     [exec_block + 8], cs
        mov     word [exec_block + 10], default_fcb
        mov     [exec_block + 12], cs
        mov     [saved_sp], sp
        mov     dx, rescan_program
        mov     bx, exec_block
        mov     ax, 4B00h               ; DOS 4Bh: load and run the program DS:DX, parameters at ES:BX
        int     21h
        ; DOS 2 kept no register over EXEC; later ones may change SS:SP too.
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, [saved_sp]
        sti
        mov     ds, ax
        mov     es, ax
        cld
        ret
