// The texts of karvelo-bridge, in French and in English (code page 437
// bytes). The service reads no configuration, so it always gives both: the
// French text, then the English one. Each is used as a format with the
// service's own values only.
#pragma once

#include <cstdio>
#include <string>

namespace bridge {

enum BridgeTextId : int {
  kUsage,            // the command line
  kRefused,          // %s: why; the request ran nothing
  kWhyTooLong, kWhyBadByte, kWhyLineEnd, kWhyLineTooLong, kWhyNoHeader, kWhyDirectory,
  kWhyCount, kWhyWords, kWhyPathTooLong,
  kUnmapped,         // %c %c: the caller's drive has no KARVELO_DRIVE_X
  kNoDirectory,      // %s %s %s: DOS directory, host directory, reason
  kCannotStart,      // %s %s: karvelo's path, reason
  kSignalled,        // %d: the signal
  kInterrupted,      // the service stopped while karvelo ran, no status
  kNotStarted,       // the service stopped between claim and start
  kSpoolCannot,      // %s %s: spool, reason
  kSpoolBusy,        // %s: another service holds the spool
  kOverLimit,        // %d: KARVELO_BRIDGE_LIMIT, the seconds after which karvelo was stopped
  kSpoolOpen,        // %s %s: spool, its mode; every user may write it
  kSpoolSpecial,     // %s %s %s: name, spool, stem; a name that is no plain file
  kLimitBad,         // %s: the value of KARVELO_BRIDGE_LIMIT
  kBridgeTexts,
};

// The French text, a line end, then the English text, each formatted with
// the arguments; ends with a line end.
std::string BothTexts(int id, ...);

// The English or French text alone, for a caller that formats it itself.
const char* EnglishText(int id);
const char* FrenchText(int id);

// The refusal of a request in both languages, with the reason of a
// RequestStatus other than kRequestOk.
std::string RefusalText(int request_status);

// Writes a text of the service (code page 437) to the stream and flushes it,
// as UTF-8 where frame::ErrorBytesInUtf8 says so.
void PutText(const std::string& text, std::FILE* to);

}  // namespace bridge
