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

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Redirected standard output and standard error keep their bytes, as on
// every host: no LF becomes CR LF on the way. Set before main runs, so that
// the first text of any program already goes out unchanged.
bool KeepRedirectedBytes() {
  if (!IsConsole(StdoutHandle())) _setmode(_fileno(stdout), _O_BINARY);
  if (!IsConsole(GetStdHandle(STD_ERROR_HANDLE))) _setmode(_fileno(stderr), _O_BINARY);
  return true;
}

[[maybe_unused]] const bool kRedirectedBytesKept = KeepRedirectedBytes();

}  // namespace

bool ConsoleTranscodes() {
  static const bool transcodes = IsConsole(StdoutHandle());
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
