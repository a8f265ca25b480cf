// The spool's file contents, without any file access: the request that the
// DOS side writes (parse and checks), the caller's paths made absolute as DOS
// would, the names of the spool, and the answer and heartbeat that the
// service writes back (LF turned into CR LF for DOS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/protocol.h"
#include "frame/config.h"

namespace bridge {

// Limits of a request, as the DOS side writes it, beside those it shares
// (bridge/protocol_table.h: kRequestMax, kArgumentsMax, kStemLength).
constexpr std::size_t kLineMax = 127;       // bytes of one line, CR LF not counted
                                            // (a DOS command tail holds 127)
constexpr std::size_t kDirectoryMax = 3 + kDosDirectoryMax;  // "X:\" and what DOS 47h gives
constexpr std::size_t kConfigPathMax = frame::kPathValue - 1;  // the longest path karvelo takes

// Why a request is refused; kRequestOk for a sound one.
enum RequestStatus : int {
  kRequestOk = 0,
  kRequestTooLong = 1,       // over kRequestMax bytes
  kRequestBadByte = 2,       // a NUL or another control byte
  kRequestLineEnd = 3,       // a line not ended by CR LF
  kRequestLineTooLong = 4,   // a line over kLineMax bytes
  kRequestNoHeader = 5,      // the first line is not KVR1
  kRequestDirectory = 6,     // the current directory is not "X:\..." as DOS reports it
                             // (no ".", "..", '/' or empty name) or too long
  kRequestCount = 7,         // the count is not a number from 0 to kArgumentsMax
  kRequestWords = 8,         // fewer or more argument lines than counted, no END,
                             // or an empty argument or one holding a blank
  kRequestPathTooLong = 9,   // the configuration path, made absolute, is too long
  kRequestStatuses = 10,
};

// A request as the DOS side sent it.
struct Request {
  std::string directory;           // the caller's current drive and directory, "C:\BBS"
  std::vector<std::string> args;   // the arguments after the program name
};

// Reads a request file's bytes. Returns kRequestOk with *request filled, or
// the first fault found.
int ParseRequest(const std::string& bytes, Request* request);

// The absolute DOS path that a path names for a caller whose current drive
// and directory is directory ("C:\BBS"): "X:\..." as written; "\..." on the
// current drive; "X:..." from the current directory on the current drive,
// from the root of another drive (the service does not know that drive's
// directory); anything else from the current directory. "." is dropped, ".."
// goes up one directory and stops at the drive root, as on DOS; both slashes
// separate and repeated separators count once. The drive letter comes out in
// upper case, the rest as written.
std::string AbsoluteDosPath(const std::string& directory, const std::string& path);

// True when the first argument is a configuration path: one or four
// arguments (a mail scan, a batch move), unless it asks for the usage with
// "?" or is one of karvelo's --help, -h and --version, which it answers
// whatever follows.
bool NamesConfiguration(const Request& request);

// The arguments that karvelo gets: as sent, but the configuration path (see
// NamesConfiguration) made absolute. Returns kRequestOk, or
// kRequestPathTooLong when that path no longer fits.
int KarveloArguments(const Request& request, std::vector<std::string>* args);

// The DOS directory that holds a file of an absolute DOS path: "C:\A" for
// "C:\A\B.CFG", "C:\" for "C:\B.CFG".
std::string DosDirectoryOf(const std::string& path);

// The kinds of spool names.
enum SpoolKind : int {
  kNotOurs = 0,   // any other name: ignored
  kAnswer = 1,    // NNNNNNNN, made by DOS
  kWriting = 2,   // .TMP, made by DOS, never read
  kWaiting = 3,   // .REQ, renamed by DOS
  kClaimed = 4,   // .RUN, the service's claim
  kOutput = 5,    // .OUT, karvelo's standard output
  kErrors = 6,    // .ERR, karvelo's standard error
  kStatus = 7,    // .STS, how karvelo ended
  kHostTemp = 8,  // .HST, the temporary of an answer
  kReserved = 9,  // .RSV, the directory by which the DOS side reserves the stem
};

// The kind of a spool file name and its stem (upper case), any case accepted.
int SpoolName(const std::string& name, std::string* stem);

// Text with each LF that does not follow a CR turned into CR LF.
std::string DosLineEnds(const std::string& text);

// The final answer: "KVA1 EE OOOOOOOO RRRRRRRR" CR LF, then the standard
// output and standard error, each with DOS line ends (sizes after that).
std::string EncodeAnswer(int errorlevel, const std::string& out, const std::string& err);

// What follows the final answer's two parts: "KVD1 " and the letters of the
// drives that karvelo may have changed, CR LF, so that the DOS side makes
// the emulator read them again. A DOS side that does not know it stops
// reading after the two parts.
std::string EncodeDrives(const std::string& letters);

// The final answer when the whole one finds no room on the spool's disk:
// "KVF1 EE" CR LF, the errorlevel alone, written over the start of the
// answer file. The DOS side then says that the output was lost.
std::string EncodeLost(int errorlevel);

// The answer file's content while the request runs: "KVB1 SSSSSSSS" CR LF.
std::string EncodeHeartbeat(std::uint32_t counter);

// The answer file's content while the request waits behind another one:
// "KVQ1 SSSSSSSS" CR LF. Its caller then knows that a service is there.
std::string EncodeQueued(std::uint32_t counter);

// The counter of a heartbeat content (KVB1), or -1 when the bytes are not one.
long long HeartbeatCounter(const std::string& bytes);

// How karvelo's run ended, as recorded in the status file.
enum EndKind : int {
  kEndUnknown = 0,     // no status recorded (the service stopped during the run)
  kEndExit = 1,        // exited with code
  kEndSignal = 2,      // ended by signal code
  kEndNoStart = 3,     // could not be started: code is the system's error number
  kEndNoDirectory = 4, // the current directory could not be entered: code as above
  kEndLimit = 5,       // stopped by its keeper after code seconds (KARVELO_BRIDGE_LIMIT)
};

struct RunEnd {
  int kind = kEndUnknown;
  int code = 0;
};

// The status file's text ("EXIT 3", "SIGNAL 9", "LIMIT 3600" ...) and back; ParseStatus
// answers kEndUnknown for anything else.
std::string EncodeStatus(const RunEnd& end);
RunEnd ParseStatus(const std::string& text);

}  // namespace bridge
