// Console output on a POSIX host: standard output gets the code page 437
// bytes as they are, or their UTF-8 form when it is a terminal whose locale
// character set is UTF-8.
#include "frame/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace frame {

namespace {

// Input bytes transcoded per write to standard output.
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

}  // namespace

bool ConsoleTranscodes() {
  static const bool transcodes = isatty(STDOUT_FILENO) == 1 && LocaleIsUtf8();
  return transcodes;
}

void ConsoleWrite(const char* text, std::size_t n) {
  if (!ConsoleTranscodes()) {
    std::fwrite(text, 1, n, stdout);
    return;
  }
  std::string utf8;
  utf8.reserve(kChunk * kUtf8PerByte);
  while (n > 0) {
    std::size_t take = n < kChunk ? n : kChunk;
    utf8.clear();
    Cp437ToUtf8(text, take, &utf8);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    text += take;
    n -= take;
  }
}

}  // namespace frame
