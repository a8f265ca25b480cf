// Console output on a Windows host: a console gets the characters that the
// code page 437 bytes show, written as UTF-16, whatever the console's code
// page; a pipe or a file gets the bytes as they are, with LF line ends.
#include "frame/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace frame {

namespace {

// Input bytes converted per console write.
constexpr std::size_t kChunk = 512;

HANDLE StdoutHandle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

}  // namespace

bool ConsoleTranscodes() {
  static const bool transcodes = [] {
    DWORD mode = 0;
    bool console = GetConsoleMode(StdoutHandle(), &mode) != 0;
    // Redirected output keeps its bytes: no LF becomes CR LF on the way.
    if (!console) _setmode(_fileno(stdout), _O_BINARY);
    return console;
  }();
  return transcodes;
}

void ConsoleWrite(const char* text, std::size_t n) {
  if (!ConsoleTranscodes()) {
    std::fwrite(text, 1, n, stdout);
    return;
  }
  std::fflush(stdout);
  wchar_t wide[kChunk];
  while (n > 0) {
    std::size_t take = n < kChunk ? n : kChunk;
    for (std::size_t i = 0; i < take; ++i) {
      wide[i] = static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(text[i])));
    }
    DWORD written = 0;
    WriteConsoleW(StdoutHandle(), wide, static_cast<DWORD>(take), &written, nullptr);
    text += take;
    n -= take;
  }
}

}  // namespace frame
