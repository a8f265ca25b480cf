// Moving files into place: the rename or copy of the uploaded file, the
// atomic replacement of a file list, and the backup name of a list.
#pragma once

#include <cstdint>

namespace areas {

constexpr int kCopyChunk = 65000;  // bytes per read and write of a copy

// Moves the file: a rename when both paths begin with the same character, else
// a copy to a temporary name beside the target, flushed and renamed into place,
// then the deletion of the source. Returns 0 when moved, -1 otherwise (logged).
std::int16_t TransferFile(const char* source, const char* target);

// Puts the new list at temp_path in place of the list at list_path in one
// rename inside the list's directory (copied beside it first when it lies on
// another drive); with debugging on the old list is kept under its backup name
// first. Returns 0, or -1 with the old list intact (logged).
std::int16_t ReplaceList(const char* temp_path, const char* list_path);

// Keeps the file at path under its backup name, replacing an older backup.
// Returns 0 or -1.
std::int16_t BackupFile(const char* path);

// Writes the backup name of path ("DIR12.LST" gives "DIR12.bak") into out.
void BackupName(const char* path, char* out, int size);

}  // namespace areas
