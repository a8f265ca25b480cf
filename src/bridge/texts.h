// The texts of karvelo-bridge, in French and in English (code page 437
// bytes). The service reads no configuration, so it always gives both: the
// French text, then the English one. Each is used as a format with the
// service's own values only.
#pragma once

#include <cstdio>
#include <string>

namespace bridge {

// The texts by name (bridge/text_list.h).
enum BridgeTextId : int {
#define KARVELO_TEXT(id, english, french) id,
#include "bridge/text_list.h"
#undef KARVELO_TEXT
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
