// Console output: the program's texts on its two streams, with LF line ends.
// Standard output carries what a run that goes well prints; standard error
// carries refusals, errors and the hints that explain them. On a POSIX host
// the code page 437 bytes are transcoded to UTF-8 when the locale's character
// set is UTF-8 (a terminal, a pipe or a file alike) and go out as they are
// otherwise; a Windows console receives them as the characters they show, a
// Windows pipe or file the bytes as they are.
#pragma once

#include <cstddef>
#include <string>

namespace frame {

// The two streams.
enum ConsoleStream : int {
  kStdout = 1,
  kStderr = 2,
};

// Writes n bytes of code page 437 text to the stream. A write to standard
// error first flushes standard output, so that both keep their order when
// they end in one file.
void ConsoleWriteTo(int stream, const char* text, std::size_t n);

// Writes text in the host's own spelling (a host path, the system's reason
// for a failure): POSIX bytes as they are; on Windows UTF-8, shown as such on
// a console and as code page 437 bytes ('?' for what it cannot spell) in a
// pipe.
void ConsoleWriteHost(int stream, const std::string& text);

// Standard output: n bytes, a zero-terminated text, or a catalogue message
// (or a fixed text of the program) used as the format. Never called with
// outside text as format.
void ConsoleWrite(const char* text, std::size_t n);
void ConsolePuts(const char* text);
void ConsolePrintf(const char* format, ...);

// The same on standard error.
void ErrorWrite(const char* text, std::size_t n);
void ErrorPuts(const char* text);
void ErrorPrintf(const char* format, ...);

// Ends the line on standard error when the last text written there did not
// (a catalogue message without its line end), so that a hint starts a line.
void ErrorNewLine();

// Flushes both streams.
void ConsoleFlush();

// Longest UTF-8 form of one code page 437 byte (the box and block characters).
constexpr std::size_t kUtf8PerByte = 3;

// The Unicode code point that a code page 437 byte shows; bytes below 0x80
// are their own code points.
char32_t Cp437ToUnicode(unsigned char byte);

// Appends the UTF-8 form of n code page 437 bytes to *out.
void Cp437ToUtf8(const char* text, std::size_t n, std::string* out);

// Outcomes of Utf8ToCp437.
enum Utf8Conversion : int {
  kUtf8Converted = 0,  // the text is code page 437 now (ASCII text stays as it is)
  kUtf8Invalid = 1,    // not valid UTF-8: left as it is
  kUtf8NoDosForm = 2,  // valid UTF-8 with a character that code page 437 lacks: left as it is
};

// Converts zero-terminated UTF-8 text to code page 437 in place (never
// longer than the UTF-8 form). Returns a Utf8Conversion.
int Utf8ToCp437(char* text);

// True when the command line comes in UTF-8: on a POSIX host when the
// locale's character set is UTF-8; on Windows, whose arguments come in the
// ANSI code page, when that code page is UTF-8.
bool ArgumentsAreUtf8();

// True when text written to the stream is transcoded: on a POSIX host when
// the locale's character set is UTF-8, on Windows when the stream is a
// console. Decided at the first call (or the first write) and fixed for the
// rest of the run.
bool ConsoleTranscodes(int stream);

// True when text that a program writes to standard error by itself, not
// through this layer, goes out as UTF-8: on a POSIX host whose locale's
// character set is UTF-8, terminal or not, as this layer's own writes do (the
// journal of a service keeps a line that is not UTF-8 as binary data). Never
// on Windows: there only this layer's writes reach a console as text, and
// bytes keep their code page 437.
bool ErrorBytesInUtf8();

// Forgets that decision, so that the next write takes it again (for tests).
void ResetConsoleCharset();

}  // namespace frame
