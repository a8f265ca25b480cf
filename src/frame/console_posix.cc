// Console output on a POSIX host: both streams get the code page 437 bytes as
// they are, or their UTF-8 form when the locale's character set is UTF-8,
// whether the stream is a terminal, a pipe or a file (cron mail and the
// journal read UTF-8 as well as a terminal does).
#include "frame/console.h"
#include "frame/console_host.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace frame {

namespace {

// Input bytes transcoded per write.
constexpr std::size_t kChunk = 512;

// Reads the locale's character set from the environment, then puts LC_CTYPE
// back so that nothing else in the program sees another locale.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

std::FILE* StreamFile(int stream) { return stream == kStderr ? stderr : stdout; }

// Whether the streams transcode: -1 not decided yet, else 0 or 1.
int decided = -1;

}  // namespace

bool ConsoleTranscodes(int /*stream*/) {
  if (decided < 0) decided = LocaleIsUtf8() ? 1 : 0;
  return decided == 1;
}

bool ErrorBytesInUtf8() { return ConsoleTranscodes(kStderr); }

void ResetConsoleCharset() { decided = -1; }

bool ArgumentsAreUtf8() { return LocaleIsUtf8(); }

void HostConsoleWrite(int stream, const char* text, std::size_t n) {
  std::FILE* out = StreamFile(stream);
  if (stream == kStderr) std::fflush(stdout);
  if (!ConsoleTranscodes(stream)) {
    std::fwrite(text, 1, n, out);
    return;
  }
  std::string utf8;
  utf8.reserve(kChunk * kUtf8PerByte);
  while (n > 0) {
    std::size_t take = n < kChunk ? n : kChunk;
    utf8.clear();
    Cp437ToUtf8(text, take, &utf8);
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    text += take;
    n -= take;
  }
}

void HostConsoleWriteHost(int stream, const std::string& text) {
  if (stream == kStderr) std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), StreamFile(stream));
}

}  // namespace frame
