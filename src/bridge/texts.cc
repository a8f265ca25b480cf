// The text table of karvelo-bridge, laid out from the list in
// bridge/text_list.h, and the formatting of its texts in both languages.
#include "bridge/texts.h"

#include <cstdarg>
#include <cstdio>

#include "bridge/request.h"
#include "bridge/service.h"
#include "frame/bilingual.h"
#include "frame/console.h"

namespace bridge {

namespace {

using frame::kDigits;

// The enum and these rows expand the same list, so an id indexes its own row; nothing checks its
// range.
constexpr frame::BilingualText kTexts[kBridgeTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "bridge/text_list.h"
#undef KARVELO_TEXT
};
// Compares only the distance between the first and last reasons; the order in between must be kept
// by hand.
static_assert(kWhyPathTooLong - kWhyTooLong == kRequestPathTooLong - kRequestTooLong,
              "one reason per refusing RequestStatus, in its order");

// Cuts the result at 2047 bytes. The call uses up args, so each va_list serves one call.
std::string Format(const char* format, va_list args) {
  char buffer[2048];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

}  // namespace

const char* EnglishText(int id) { return kTexts[id].english; }
const char* FrenchText(int id) { return kTexts[id].french; }

std::string BothTexts(int id, ...) {
  va_list args;
  va_start(args, id);
  va_list again;
  // Copied before the French pass consumes args; both languages must therefore take the same
  // conversions in the same order.
  va_copy(again, args);
  std::string text = Format(kTexts[id].french, args) + "\n" + Format(kTexts[id].english, again) + "\n";
  va_end(again);
  va_end(args);
  return text;
}

namespace {

std::string FormatWith(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  return text;
}

}  // namespace

std::string RefusalText(int request_status) {
  // Maps by offset: kRequestTooLong + 2 gives kWhyTooLong + 2, which is kWhyLineEnd. A status
  // outside the range falls back to kWhyWords.
  int reason = request_status >= kRequestTooLong && request_status < kRequestStatuses
                   ? kWhyTooLong + request_status - kRequestTooLong
                   : kWhyWords;
  return FormatWith(kTexts[kRefused].french, kTexts[reason].french) + "\n" +
         FormatWith(kTexts[kRefused].english, kTexts[reason].english) + "\n";
}

void PutText(const std::string& text, std::FILE* to) {
  std::string utf8;
  const std::string* out = &text;
  if (frame::ErrorBytesInUtf8()) {
    frame::Cp437ToUtf8(text.data(), text.size(), &utf8);
    out = &utf8;
  }
  // Written by length, not as a format, so a percent sign in an inserted path stays literal.
  std::fwrite(out->data(), 1, out->size(), to);
  std::fflush(to);
}

}  // namespace bridge
