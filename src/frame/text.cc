// Small text helpers shared by every subsystem (line-end cutting, trimming,
// upper case, bounded copies, integer reading).
#include "frame/text.h"

#include <cstring>

namespace frame {

void CutLineEnd(char* text) { text[std::strcspn(text, "\r\n")] = '\0'; }

void TrimBlanks(char* text) {
  std::size_t start = 0;
  while (text[start] == ' ') ++start;
  std::size_t end = std::strlen(text);
  while (end > start && text[end - 1] == ' ') --end;
  std::memmove(text, text + start, end - start);
  text[end - start] = '\0';
}

void UpperCase(char* text) {
  for (; *text; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

void CopyText(char* dest, const char* source, std::size_t size) {
  if (size == 0) return;
  std::size_t n = std::strlen(source);
  if (n >= size) n = size - 1;
  std::memcpy(dest, source, n);
  dest[n] = '\0';
}

long ReadInteger(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  unsigned long value = 0;  // wraps like a 32-bit C accumulator, never overflows
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = (value * 10u + static_cast<unsigned long>(*text - '0')) & 0xFFFFFFFFu;
  }
  if (negative) value = (0u - value) & 0xFFFFFFFFu;
  return static_cast<long>(static_cast<int>(static_cast<unsigned int>(value)));
}

}  // namespace frame
