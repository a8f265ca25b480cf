// Console output, the part that is the same on every host: the code page 437
// table and its UTF-8 form, and the formatted and zero-terminated writes on
// both streams. console_posix.cc and console_windows.cc decide how the bytes
// reach each stream.
#include "frame/console.h"
#include "frame/console_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace frame {

namespace {

// Code points of the bytes 0x80 to 0xFF of code page 437.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Writes the UTF-8 form of one code point (below U+10000) at out; returns its length.
std::size_t PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  return kCp437High[byte - 0x80];
}

void Cp437ToUtf8(const char* text, std::size_t n, std::string* out) {
  char utf8[kUtf8PerByte];
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t len = PutUtf8(Cp437ToUnicode(static_cast<unsigned char>(text[i])), utf8);
    out->append(utf8, len);
  }
}

namespace {

// The code page 437 byte that shows code point c, or -1.
int Cp437Of(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i) {
    if (kCp437High[i] == c) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at p into *c; returns its length, 0 when it is
// not a valid shortest form of a code point.
std::size_t TakeUtf8(const unsigned char* p, char32_t* c) {
  if (p[0] < 0x80) {
    *c = p[0];
    return 1;
  }
  std::size_t n = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0) return 0;
  char32_t v = p[0] & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kShortest[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *c = v;
  return n;
}

}  // namespace

int Utf8ToCp437(char* text) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  std::string converted;
  bool dos_form = true;
  while (*in != 0) {
    char32_t c = 0;
    std::size_t n = TakeUtf8(in, &c);
    if (n == 0) return kUtf8Invalid;
    int byte = Cp437Of(c);
    if (byte < 0) dos_form = false;
    else converted.push_back(static_cast<char>(byte));
    in += n;
  }
  if (!dos_form) return kUtf8NoDosForm;
  std::memcpy(text, converted.c_str(), converted.size() + 1);
  return kUtf8Converted;
}

namespace {

// Longest formatted console text; longer ones are cut.
constexpr std::size_t kFormatted = 4096;

void PrintTo(int stream, const char* format, va_list args) {
  char text[kFormatted];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return;
  std::size_t len = static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                              : sizeof text - 1;
  ConsoleWriteTo(stream, text, len);
}

// True while the last text written to standard error did not end its line.
bool error_mid_line = false;

void NoteWritten(int stream, const char* text, std::size_t n) {
  if (stream == kStderr && n > 0) error_mid_line = text[n - 1] != '\n';
}

}  // namespace

void ConsoleWriteTo(int stream, const char* text, std::size_t n) {
  HostConsoleWrite(stream, text, n);
  NoteWritten(stream, text, n);
}

void ConsoleWriteHost(int stream, const std::string& text) {
  HostConsoleWriteHost(stream, text);
  NoteWritten(stream, text.data(), text.size());
}

void ErrorNewLine() {
  if (error_mid_line) ErrorPuts("\n");
}

void ConsoleWrite(const char* text, std::size_t n) { ConsoleWriteTo(kStdout, text, n); }

void ConsolePuts(const char* text) { ConsoleWriteTo(kStdout, text, std::strlen(text)); }

void ConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintTo(kStdout, format, args);
  va_end(args);
}

void ErrorWrite(const char* text, std::size_t n) { ConsoleWriteTo(kStderr, text, n); }

void ErrorPuts(const char* text) { ConsoleWriteTo(kStderr, text, std::strlen(text)); }

void ErrorPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintTo(kStderr, format, args);
  va_end(args);
}

void ConsoleFlush() {
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace frame
