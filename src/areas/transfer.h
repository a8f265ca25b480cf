// Moving files into place: the rename or copy of the uploaded file, the
// atomic replacement of a file list, and the backup name of a list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace areas {

constexpr int kCopyChunk = 65000;  // bytes per read and write of a copy

// Names of the helper files that a copy across drives writes beside its
// destination before renaming them into place. The '+' is not allowed in a
// DOS file name, so no file of the board can ever bear them; a helper left
// behind by an interrupted run is emptied by the next copy.
inline constexpr char kMoveHelper[] = "KARVELO+.MOV";  // beside the moved file
inline constexpr char kListHelper[] = "KARVELO+.LST";  // beside a file list

// Room for a directory of a DOS path and a helper name, or a path and ".LCK".
constexpr std::size_t kHelperPath = 96;

// Moves the file: a rename when both paths begin with the same character (or a
// copy when the host says they lie on different file systems), else a copy to
// a temporary name beside the target, flushed and renamed into place, then
// the deletion of the source. Never replaces an existing target. Returns 0
// when moved (also when the source could not be deleted after a complete
// copy, which is logged), -1 otherwise (logged; the source stays).
std::int16_t TransferFile(const char* source, const char* target);

// Puts the new list at temp_path in place of the list at list_path in one
// rename inside the list's directory (copied beside it first when it lies on
// another drive); with debugging on the old list is kept under its backup name
// first. Returns 0 with temp_path gone, or -1 with the old list intact (logged).
std::int16_t ReplaceList(const char* temp_path, const char* list_path);

// Keeps the file at path also under its backup name (a second link, or a copy
// where links are impossible), replacing an older backup; the file itself
// stays. Returns 0 or -1.
std::int16_t BackupFile(const char* path);

// Writes the backup name of path ("DIR12.LST" gives "DIR12.bak") into out:
// the extension of the file-name part (after the last '\', '/' or ':')
// replaced by "bak", or ".bak" appended when it has none.
void BackupName(const char* path, char* out, int size);

}  // namespace areas
