// The host half of console output, for the console files only: the writes
// that console_posix.cc and console_windows.cc define and console.cc wraps.
#pragma once

#include <cstddef>
#include <string>

namespace frame {

// ConsoleWriteTo and ConsoleWriteHost as the host performs them.
void HostConsoleWrite(int stream, const char* text, std::size_t n);
void HostConsoleWriteHost(int stream, const std::string& text);

}  // namespace frame
