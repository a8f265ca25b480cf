// The message base files: the index file name derived from MessageBase, the
// day number of the index records, body lengths taken from a header, and the
// little-endian numbers of both files.
#include "msgbase/formats.h"

#include <cstring>

#include "frame/config.h"

namespace msgbase {

namespace {

constexpr char kIndexExtension[] = ".IDX";

}  // namespace

void IndexFileName(char* out) {
  frame::CopyText(out, frame::g_config.MessageBase, kIndexName - (sizeof kIndexExtension - 1));
  // Only the last component may hold the extension; the first character is
  // never looked at, so ".MSG" keeps its dot.
  for (std::size_t i = std::strlen(out); i > 1; --i) {
    char c = out[i - 1];
    if (c == '/' || c == '\\') break;
    if (c == '.') {
      out[i - 1] = '\0';
      break;
    }
  }
  std::strcat(out, kIndexExtension);
}

long DayNumber(int day, int month, int year) {
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  long a = year / 100;
  if (year < 0 && year % 100 != 0) a -= 1;  // rounded down, also for years before 0
  long b = 2 - a + (a >= 0 ? a / 4 : (a - 3) / 4);
  long years = static_cast<long>(365.25 * year);
  long months = static_cast<long>(30.6001 * (month + 1));
  return years + months + b + day + 1720995L;
}

std::size_t StoredBodyLength(const unsigned char* header) {
  unsigned blocks = header[kHdrBlocks];
  if (blocks == 0) blocks = 1;  // a damaged count must not make the walk run backwards
  return static_cast<std::size_t>(blocks - 1) * kBlock;
}

std::size_t BodyLength(const unsigned char* header) {
  std::size_t length = StoredBodyLength(header);
  return length < kMessageText ? length : kMessageText;
}

std::int32_t GetInt32(const unsigned char* p) {
  std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) |
                    (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

void PutInt32(unsigned char* p, std::int32_t value) {
  std::uint32_t u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFFu);
}

std::uint16_t GetUint16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutUint16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFFu);
  p[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace msgbase
