// Console output: the program's texts on standard output, with LF line ends.
// Pipes and files receive the code page 437 bytes as they are; a POSIX
// terminal whose locale character set is UTF-8 receives them transcoded to
// UTF-8, a Windows console receives them as the characters they show.
#pragma once

#include <cstddef>
#include <string>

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

// Longest UTF-8 form of one code page 437 byte (the box and block characters).
constexpr std::size_t kUtf8PerByte = 3;

// The Unicode code point that a code page 437 byte shows; bytes below 0x80
// are their own code points.
char32_t Cp437ToUnicode(unsigned char byte);

// Appends the UTF-8 form of n code page 437 bytes to *out.
void Cp437ToUtf8(const char* text, std::size_t n, std::string* out);

// True when console text is transcoded: standard output is a POSIX terminal
// whose locale's character set is UTF-8, or a Windows console. Decided at the
// first call (or the first console write) and fixed for the rest of the run.
bool ConsoleTranscodes();

}  // namespace frame
