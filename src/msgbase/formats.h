// The message base files: layouts of the base header, message header, body
// blocks and index record, the index file name and the day number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/text.h"

namespace msgbase {

constexpr std::size_t kBlock = 128;         // base header, message header, body block
constexpr std::size_t kIndexRecord = 64;
constexpr std::size_t kMessageText = 12512; // body, reply and forward buffers
constexpr std::size_t kPostingBuffer = 12544;  // padded text of 12,512 characters
constexpr std::size_t kNameField = 25;      // names and subject in headers and index

// BaseHeader offsets.
constexpr int kBaseHighest = 0;   // MBF: number of the newest message
constexpr int kBaseLowest = 4;    // MBF: number described by index record 0
constexpr int kBaseCount = 8;     // MBF: message count

// MessageHeader offsets.
constexpr int kHdrStatus = 0;
constexpr int kHdrNumber = 1;     // MBF
constexpr int kHdrSecond = 5;     // MBF zero when posted
constexpr int kHdrBlocks = 9;     // header and body blocks, unsigned byte
constexpr int kHdrDate = 10;      // "MM-DD-YY"
constexpr int kHdrTime = 18;      // "HH:MM"
constexpr int kHdrTo = 23;
constexpr int kHdrFrom = 58;
constexpr int kHdrSubject = 83;
constexpr int kHdrActive = 120;   // 225 active, 226 retired
constexpr int kHdrStatus2 = 121;

constexpr unsigned char kActive = 225;
constexpr unsigned char kRetired = 226;
constexpr unsigned char kLineSeparator = 227;

// IndexRecord offsets.
constexpr int kIdxOffset = 0;     // signed 32-bit header offset; negative: retired
constexpr int kIdxNumber = 4;     // signed 32-bit message number
constexpr int kIdxTo = 8;
constexpr int kIdxFrom = 33;
constexpr int kIdxStatus = 58;
constexpr int kIdxDay = 59;       // unsigned 16-bit day number

// Size of the index file name buffer: the longest MessageBase path and ".IDX".
constexpr std::size_t kIndexName = frame::kPathSize + 4;

// Derives the index file name from the MessageBase value into out (kIndexName bytes).
void IndexFileName(char* out);

// Julian Day Number of a Gregorian date (month 1 to 12, four-digit year).
long DayNumber(int day, int month, int year);

// Body bytes of a message as stored: (block count - 1) x 128, a block count
// of 0 reading as 1.
std::size_t StoredBodyLength(const unsigned char* header);

// The part of the body that is processed: StoredBodyLength, at most kMessageText.
std::size_t BodyLength(const unsigned char* header);

// Little-endian access to the files' numbers.
std::int32_t GetInt32(const unsigned char* p);
void PutInt32(unsigned char* p, std::int32_t value);
std::uint16_t GetUint16(const unsigned char* p);
void PutUint16(unsigned char* p, std::uint16_t value);

}  // namespace msgbase
