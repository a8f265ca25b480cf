; ERRTO.COM FILE PROGRAM [ARGUMENTS]: runs PROGRAM with ARGUMENTS and its
; standard error (handle 2) written to FILE, then ends with the program's
; errorlevel (254 when it cannot be started). COMMAND.COM redirects only
; handles 0 and 1; the end-to-end tests need to see what goes to handle 2.
; Test-only; nasm -f bin.

        cpu     8086
        org     100h

KEEP_PARAS      equ     100h            ; 4 KB kept: the PSP, the code, the buffers and the stack

section .text
start:
        cld
        mov     sp, stack_top
        mov     [stack_seg_copy], ss
        mov     bx, KEEP_PARAS
        mov     ah, 4Ah                 ; DOS 4Ah: resize the memory block ES (the PSP) to BX paragraphs
        int     21h
        mov     si, 81h
        mov     di, file_name
        call    next_word
        mov     di, program
        call    next_word
        ; The rest of the tail, as it is, is the program's tail.
        mov     di, tail + 1
        xor     cx, cx
.tail:
        lodsb
        cmp     al, 13
        je      .tail_end
        stosb
        inc     cx
        jmp     .tail
.tail_end:
        stosb
        mov     [tail], cl
        mov     dx, file_name
        xor     cx, cx
        mov     ah, 3Ch                 ; DOS 3Ch: create or truncate the file DS:DX
        int     21h
        jc      .cannot
        mov     bx, ax
        mov     cx, 2
        mov     ah, 46h                 ; DOS 46h: make handle CX a copy of handle BX
        int     21h
        jc      .cannot
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
        mov     [block + 4], cs
        mov     [block + 8], cs
        mov     [block + 12], cs
        mov     dx, program
        mov     bx, block
        mov     ax, 4B00h               ; DOS 4Bh AL=0: load and run DS:DX with the parameters ES:BX
        int     21h
        push    cs                      ; DOS 2 and 3 lose every register but CS:IP
        pop     ds
        push    cs
        pop     es
        mov     ss, [cs:stack_seg_copy]
        mov     sp, stack_top
        jc      .cannot
        mov     ah, 4Dh                 ; DOS 4Dh: errorlevel of the program that ended (AL)
        int     21h
        mov     ah, 4Ch                 ; DOS 4Ch: end with errorlevel AL
        int     21h
.cannot:
        mov     ax, 4CFEh               ; DOS 4Ch: end with errorlevel 254
        int     21h

; Copies the next word of the tail at SI to DI, NUL-ended.
next_word:
        lodsb
        cmp     al, ' '
        je      next_word
.copy:
        cmp     al, ' '
        je      .end
        cmp     al, 13
        je      .last
        stosb
        lodsb
        jmp     .copy
.last:
        dec     si                      ; leave the CR for the tail
.end:
        mov     byte [di], 0
        ret

section .data
stack_seg_copy: dw      0
block:          dw      0               ; the environment: a copy of this one
                dw      tail, 0
                dw      5Ch, 0          ; the FCBs of this program's PSP
                dw      6Ch, 0

section .bss
file_name:      resb    80
program:        resb    80
tail:           resb    130
                resb    512
stack_top:
