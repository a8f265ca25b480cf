// Small text helpers shared by every subsystem: the path buffer's size,
// line-end cutting, trimming and bounded copies.
#pragma once

#include <cstddef>

namespace frame {

// Capacity of a path buffer (79 characters and the terminator).
constexpr std::size_t kPathSize = 80;

// Ends the text in place at its first carriage return or line feed.
void CutLineEnd(char* text);

// Removes leading and trailing spaces (the space only, not tabs) in place.
void TrimBlanks(char* text);

// Converts ASCII letters to upper case in place.
void UpperCase(char* text);

// Copies at most size - 1 bytes of source and a terminator into dest.
void CopyText(char* dest, const char* source, std::size_t size);

// Reads a decimal integer as the C library does: leading white space, an
// optional sign, digits up to the first other character; 0 without digits.
long ReadInteger(const char* text);

}  // namespace frame
