; Waiting for the answer: the answer file's first bytes are read about once a
; clock tick, and the CPU is given back between two reads. Every change of
; those bytes (the service's heartbeat while the call waits behind others or
; runs, then its answer) restarts the wait.

BIOS_TICKS      equ     46Ch            ; 0040:006C, the BIOS tick count, as 0000:046C
TICK_JUMP       equ     1092            ; a minute of ticks: a larger step is the midnight wrap
STOP_SECS       equ     3 * HEARTBEAT_MS / 1000  ; three of the service's heartbeats
STOP_TICKS      equ     STOP_SECS * 182 / 10

; Returns once the answer file holds a final answer (its head in head);
; fails with the message for a service that does not answer or stopped.
wait_answer:
        call    read_tick
        mov     [last_tick], ax
        mov     word [elapsed], 0
        mov     word [seen_len], 0
.poll:
        call    read_head
        call    note_change
        mov     si, magic_lost          ; the errorlevel alone, on a full disk
        call    head_starts
        je      .done
        cmp     word [head_len], HEAD_LEN
        jne     .idle
        mov     si, magic_answer
        call    head_starts
        je      .done
.idle:
        call    release_cpu
        call    read_tick
        cmp     ax, [last_tick]
        je      .idle
        mov     bx, ax
        sub     ax, [last_tick]
        mov     [last_tick], bx
        cmp     ax, TICK_JUMP
        jbe     .count
        mov     ax, 1
.count:
        add     [elapsed], ax
        mov     ax, [elapsed]
        cmp     ax, [wait_ticks]
        jb      .poll
        ; KARVELO_WAIT seconds without a change.
        test    byte [made], CLAIMED
        jnz     .stopped
        mov     si, magic_running
        call    head_starts
        je      .stopped
        mov     word [gone_msg], msg_no_service
        mov     si, magic_queued
        call    head_starts
        jne     .withdraw
        ; The service saw the call wait behind others, and beats for it
        ; too: it is gone only after three missed beats.
        cmp     word [elapsed], STOP_TICKS
        jb      .poll
        cmp     word [wait_secs], STOP_SECS
        jae     .queued
        mov     word [wait_secs], STOP_SECS  ; the message says how long it waited
.queued:
        mov     word [gone_msg], msg_queue_stopped
.withdraw:
        ; Withdraw the request; if the service claimed it in between (it
        ; renamed it), it is running: wait for its heartbeat.
        mov     dx, req_name
        mov     ah, 41h                 ; DOS 41h: delete the file DS:DX
        int     21h
        jnc     .withdrawn
        cmp     ax, 2                   ; file not found
        jne     .poll                   ; held by the service for a moment: again at the next tick
        and     byte [made], ~MADE_REQ
        or      byte [made], CLAIMED
        mov     word [elapsed], 0
        jmp     .poll
.withdrawn:
        and     byte [made], ~MADE_REQ
        mov     dx, [gone_msg]
        jmp     fail
.stopped:
        ; A running request beats every HEARTBEAT_MS: a shorter KARVELO_WAIT
        ; would take a service at work for one that stopped.
        cmp     word [elapsed], STOP_TICKS
        jb      .poll
        cmp     word [wait_secs], STOP_SECS
        jae     .say_stopped
        mov     word [wait_secs], STOP_SECS  ; the message says how long it waited
.say_stopped:
        mov     dx, msg_stopped
        jmp     fail
.done:
        ret

; AX = the low word of the BIOS tick count.
read_tick:
        push    es
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:BIOS_TICKS]
        pop     es
        ret

; Gives the CPU back to whatever runs DOS until the next interrupt. The
; multitaskers take the time slice call; DOSBox 0.74 answers it but goes on
; burning the host's CPU (80 % of a core with cycles=max) until HLT, which
; brings it down to a few per cent. The timer interrupt ends the HLT.
release_cpu:
        mov     ax, 1680h               ; INT 2Fh AX=1680h: release the time slice (Windows, OS/2)
        int     2Fh
        int     28h                     ; INT 28h: DOS idle, lets resident programs run
        sti
        hlt
        ret

; Reads up to HEAD_LEN bytes of the answer file into head, their number into
; head_len (0 when the file cannot be read at this moment).
read_head:
        mov     word [head_len], 0
        mov     dx, answer_name
        mov     ax, 3D40h               ; DOS 3Dh: open DS:DX, AL=40h read-only, deny none
        int     21h
        jc      .done
        mov     bx, ax
        mov     cx, HEAD_LEN
        mov     dx, head
        mov     ah, 3Fh                 ; DOS 3Fh: read CX bytes from handle BX into DS:DX
        int     21h
        jc      .close
        mov     [head_len], ax
.close:
        mov     ah, 3Eh                 ; DOS 3Eh: close the handle BX
        int     21h
.done:
        ret

; Restarts the wait when head differs from what the last read saw.
note_change:
        mov     cx, [head_len]
        cmp     cx, [seen_len]
        jne     .changed
        mov     si, head
        mov     di, seen
        repe    cmpsb
        je      .same
.changed:
        mov     cx, [head_len]
        mov     [seen_len], cx
        mov     si, head
        mov     di, seen
        rep     movsb
        mov     word [elapsed], 0
.same:
        ret

; ZF set when head starts with the 5 bytes at SI.
head_starts:
        cmp     word [head_len], 5
        jb      .no
        mov     di, head
        mov     cx, 5
        repe    cmpsb
        ret
.no:
        or      si, si                  ; SI is never 0: clears ZF
        ret
