// Console output: the program's texts on standard output, with LF line ends.
// Pipes and files receive the code page 437 bytes as they are.
#pragma once

#include <cstddef>

namespace frame {

// Writes n bytes of code page 437 text to standard output.
void ConsoleWrite(const char* text, std::size_t n);

// Writes a zero-terminated text.
void ConsolePuts(const char* text);

// Formats with a catalogue message (or a fixed text of the program) as the
// format and writes the result. Never called with outside text as format.
void ConsolePrintf(const char* format, ...);

// Flushes standard output.
void ConsoleFlush();

}  // namespace frame
