// The area list: the board's table of file areas, 96-byte records of list
// path, directory and description, read afresh on every call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace areas {

constexpr int kAreaRecord = 96;  // one record, read by one line read of at most 96 bytes

// Capacity of a field read: the longest field, the description, has 35 bytes.
constexpr std::size_t kAreaField = 36;

enum AreaField : int {
  kListPath = 0,     // bytes 0 to 29, read in text mode
  kDirectory = 1,    // bytes 30 to 59, read in binary mode; an area past the list gives 11
  kDescription = 2,  // bytes 60 to 94, read in binary mode
};

// Number of record reads that returned data plus one for the read that met the
// end (N + 1 for N records); -1 when the area list cannot be opened or read
// (logged, message 21).
std::int16_t CountAreas();

// Writes one field of an area's record into out (kAreaField bytes). Returns
// 0; -1 when the area list cannot be opened or read (logged, message 21); 11
// when the area does not exist (directory field only; user log, message 22,
// naming requester). Past the last record the other fields are those of the
// last record, and empty texts for a list without records. out is left as it
// was unless the status is 0.
// When the area list lies on a mapped drive, a list path or directory that
// leads out of the mapped drives (frame::ConfinePath) gives -1 (logged,
// message 21 with the path; its cause is said after the line).
std::int16_t ReadAreaRecord(std::int16_t area, AreaField field, const char* requester, char* out);

// ReadAreaRecord with the paths as the record writes them, for the board
// check, which reports a path that leaves the mapped drives itself.
std::int16_t ReadAreaRecordAsWritten(std::int16_t area, AreaField field, const char* requester, char* out);

}  // namespace areas
