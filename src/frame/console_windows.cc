// Console output on a Windows host: a console gets the characters that the
// code page 437 bytes show, written as UTF-16, whatever the console's code
// page; a pipe or a file gets the bytes as they are, with LF line ends. Each
// of the two streams is looked at on its own.
#include "frame/console.h"
#include "frame/console_host.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace frame {

namespace {

// Input bytes converted per console write.
constexpr std::size_t kChunk = 512;

HANDLE StreamHandle(int stream) { return GetStdHandle(stream == kStderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE); }

std::FILE* StreamFile(int stream) { return stream == kStderr ? stderr : stdout; }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Redirected standard output and standard error keep their bytes, as on
// every host: no LF becomes CR LF on the way. Set before main runs, so that
// the first text of any program already goes out unchanged. Redirected
// standard error is buffered by this C library, unlike on POSIX hosts: it is
// made unbuffered, so that a line written there reaches a pipe shared with
// standard output at once, not after what standard output writes later.
bool KeepRedirectedBytes() {
  if (!IsConsole(StreamHandle(kStdout))) _setmode(_fileno(stdout), _O_BINARY);
  if (!IsConsole(StreamHandle(kStderr))) {
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
  }
  return true;
}

[[maybe_unused]] const bool kRedirectedBytesKept = KeepRedirectedBytes();

// Whether each stream is a console: -1 not decided yet, else 0 or 1.
int decided_out = -1;
int decided_err = -1;

// Writes UTF-16 text to the console behind the stream, after what the C
// streams still hold.
void WriteWide(int stream, const wchar_t* wide, std::size_t n) {
  std::fflush(stdout);
  std::fflush(stderr);
  DWORD written = 0;
  WriteConsoleW(StreamHandle(stream), wide, static_cast<DWORD>(n), &written, nullptr);
}

// The code page 437 byte that shows a code point, '?' when none does.
char Cp437Of(wchar_t w) {
  if (w < 0x80) return static_cast<char>(w);
  for (int b = 0x80; b < 0x100; ++b) {
    if (Cp437ToUnicode(static_cast<unsigned char>(b)) == static_cast<char32_t>(w)) return static_cast<char>(b);
  }
  return '?';
}

}  // namespace

bool ConsoleTranscodes(int stream) {
  int& decided = stream == kStderr ? decided_err : decided_out;
  if (decided < 0) decided = IsConsole(StreamHandle(stream)) ? 1 : 0;
  return decided == 1;
}

// The arguments come in the ANSI code page: UTF-8 only where that is set to
// UTF-8 (code page 65001).
bool ArgumentsAreUtf8() { return GetACP() == CP_UTF8; }

bool ErrorBytesInUtf8() { return false; }

void ResetConsoleCharset() {
  decided_out = -1;
  decided_err = -1;
}

void HostConsoleWrite(int stream, const char* text, std::size_t n) {
  if (!ConsoleTranscodes(stream)) {
    if (stream == kStderr) std::fflush(stdout);
    std::fwrite(text, 1, n, StreamFile(stream));
    if (stream == kStderr) std::fflush(stderr);
    return;
  }
  wchar_t wide[kChunk];
  while (n > 0) {
    std::size_t take = n < kChunk ? n : kChunk;
    for (std::size_t i = 0; i < take; ++i) {
      wide[i] = static_cast<wchar_t>(Cp437ToUnicode(static_cast<unsigned char>(text[i])));
    }
    WriteWide(stream, wide, take);
    text += take;
    n -= take;
  }
}

void HostConsoleWriteHost(int stream, const std::string& text) {
  if (text.empty()) return;
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  if (ConsoleTranscodes(stream)) {
    WriteWide(stream, wide.data(), wide.size());
    return;
  }
  std::string bytes;
  for (wchar_t w : wide) bytes.push_back(Cp437Of(w));
  HostConsoleWrite(stream, bytes.data(), bytes.size());
}

}  // namespace frame
