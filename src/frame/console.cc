// Console output on standard output, with LF line ends.
#include "frame/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace frame {

void ConsoleWrite(const char* text, std::size_t n) { std::fwrite(text, 1, n, stdout); }

void ConsolePuts(const char* text) { ConsoleWrite(text, std::strlen(text)); }

void ConsolePrintf(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  std::size_t len = static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                              : sizeof text - 1;
  ConsoleWrite(text, len);
}

void ConsoleFlush() { std::fflush(stdout); }

}  // namespace frame
