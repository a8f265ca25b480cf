// The two scans over a file list: the entry of the requested file, and the
// alphabetical insertion point, through the work buffer in overlapping windows.
#pragma once

#include <cstdint>

namespace areas {

// Bytes of a window kept from the previous one, and positions examined.
constexpr int kWindowKeep = 100;
constexpr int kWindowStep = 64900;     // new bytes per window after the first
constexpr int kExaminedLineFeeds = 64915;  // buffer positions 0 to 64,914

// Looks for the entry line of name in the list: a line after the first that
// starts with the name followed by a space, a tab, a line end or the end of
// the list. Returns 1 with *offset set to its first byte, 2 when the list
// holds no entry, -1 when the list cannot be opened or read (logged). work:
// the kWorkBytes bytes of a WorkBuffer, whatever they hold.
std::int16_t FindEntry(const char* list_path, const char* name, unsigned char* work, std::uint32_t* offset);

// Sets *offset to where the description block of name belongs in the list.
// Returns 0, or -1 when the list cannot be opened or read (logged). work as
// for FindEntry.
std::int16_t FindInsertPoint(const char* list_path, const char* name, unsigned char* work, std::uint32_t* offset);

// True when a file name is one that may name a list entry: not empty, no '\',
// '/' or ':', and neither "." nor "..".
bool SafeFileName(const char* name);

}  // namespace areas
