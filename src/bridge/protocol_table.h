// The words and numbers that karvelo-bridge and KARVELO.COM share, written
// once. bridge/protocol.h makes C++ constants of them; the build writes them
// to protocol.inc for the DOS side (cmake/protocol-inc.cmake), which defines
// none of them itself. Each line is one entry, read by both the C++ compiler
// and that script:
//   KV_WORD(C++ name, DOS name, "text")                  bytes of a file
//   KV_NUMBER(C++ type, C++ name, DOS name, decimal)     a size, limit or period
// No include guard: the includer defines both macros first.

// The first line of a request, and its last.
KV_WORD(kRequestMagic, REQUEST_MAGIC, "KVR1")
KV_WORD(kRequestEnd, REQUEST_END, "END")
// The answer file's first word, each followed by a blank in the file: the
// DOS side's room, the heartbeats of a request running and of one waiting its
// turn, the final answer, the errorlevel alone when the answer found no room,
// and the trailer that names the drives to read again.
KV_WORD(kRoomMagic, ROOM_MAGIC, "KVW1")
KV_WORD(kRunningMagic, RUNNING_MAGIC, "KVB1")
KV_WORD(kQueuedMagic, QUEUED_MAGIC, "KVQ1")
KV_WORD(kAnswerMagic, ANSWER_MAGIC, "KVA1")
KV_WORD(kLostMagic, LOST_MAGIC, "KVF1")
KV_WORD(kDrivesMagic, DRIVES_MAGIC, "KVD1")
// The extensions of the spool names that the DOS side makes.
KV_WORD(kReservedExtension, RESERVED_EXT, "RSV")
KV_WORD(kWritingExtension, WRITING_EXT, "TMP")
KV_WORD(kWaitingExtension, WAITING_EXT, "REQ")

// The final answer's head, "KVA1 EE OOOOOOOO RRRRRRRR" CR LF; the DOS side
// makes its answer file with that many bytes of room, so that a heartbeat or
// the errorlevel alone can still be written in place on a full disk.
KV_NUMBER(std::size_t, kAnswerHeadLength, HEAD_LEN, 27)
// A heartbeat, "KVB1 SSSSSSSS" CR LF (a waiting one, KVQ1, is as long).
KV_NUMBER(std::size_t, kHeartbeatLength, BEAT_LEN, 15)
// The period of both heartbeats; the DOS side takes the service for stopped
// after three of them are missed.
KV_NUMBER(int, kHeartbeatMs, HEARTBEAT_MS, 2000)
// The stem that names a call's files, A-Z 0-9.
KV_NUMBER(std::size_t, kStemLength, STEM_LEN, 8)
// Limits of a request: the whole file, the arguments after the program name,
// the current directory as DOS 47h gives it (without "X:\").
KV_NUMBER(std::size_t, kRequestMax, REQUEST_MAX, 1024)
KV_NUMBER(int, kArgumentsMax, ARGS_MAX, 16)
KV_NUMBER(std::size_t, kDosDirectoryMax, DIR_MAX, 64)
// The longest KARVELO_WAIT, in seconds (its clock ticks fit in 16 bits).
KV_NUMBER(int, kWaitMax, WAIT_MAX, 3600)
