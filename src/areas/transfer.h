// Moving files into place: the rename or copy of the uploaded file, the
// atomic replacement of a file list, the helper copies that a move prepares
// before it changes anything, and the backup name of a list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "areas/checksum.h"

namespace areas {

// Bytes per read and write of a copy: whole pages, so that each write fills
// pages of the copy instead of ending inside one that the next write reopens.
constexpr int kCopyChunk = 65536;

// Names of the helper files that a copy across drives writes beside its
// destination before renaming them into place. The '+' is not allowed in a
// DOS file name, so no file of the board can ever bear them; a helper left
// behind by an interrupted run is emptied by the next copy. Both lists may
// share a directory: each has its own helper name.
inline constexpr char kMoveHelper[] = "KARVELO+.MOV";         // beside the moved file
inline constexpr char kSourceListHelper[] = "KARVELO+.LS1";   // beside the origin list
inline constexpr char kTargetListHelper[] = "KARVELO+.LS2";   // beside the target list

// Room for a directory of a DOS path and a helper name, or a path and ".LCK".
constexpr std::size_t kHelperPath = 96;

// Writes the path of a helper file in the directory of beside (kHelperPath
// bytes). Returns false, with out empty, when it does not fit: a path cut
// short could name another file.
bool HelperPath(const char* beside, const char* name, char* out);

// Moves the file: a rename when both paths begin with the same character (or a
// copy when the host says they lie on different file systems), else a copy to
// a temporary name beside the target, flushed and renamed into place, then
// the deletion of the source. Never replaces an existing target. Returns 0
// when moved (also when the source could not be deleted after a complete
// copy, which is logged), -1 otherwise (logged; the source stays).
std::int16_t TransferFile(const char* source, const char* target);

// True when a rename can take a file from path a to path b: both begin with
// the same character and their directories lie on one file system.
bool RenameReaches(const char* a, const char* b);

// Prints the transfer note of a move from a to b with debugging on ("move par
// rename" when both begin with the same character, else "move physique").
void TransferNote(const char* a, const char* b);

// The file that will replace the list at list_path, ready for a single rename
// in the list's directory: temp_path itself when a rename reaches (the caller
// flushes its directory), else a copy under helper_name beside the list,
// flushed with its directory, temp_path then deleted. Writes its path into
// out (kHelperPath bytes). Returns 0, or -1 (logged, no helper left; the list
// is untouched).
std::int16_t PrepareListReplacement(const char* temp_path, const char* list_path,
                                    const char* helper_name, char* out);

// Proves that the directory of beside takes a new file and lets one go, for
// the user that runs the move whoever it is (an access test proves neither
// for root nor on a share): creates a file there, anonymous where the host
// can, else named helper_name, and lets it go again (frame::DosProveDirectory).
// Returns 0, or -1 (message 23 with the helper's path).
std::int16_t ProveDirectory(const char* beside, const char* helper_name);

// Renames replacement over the list (its backup first with debugging on); the
// caller flushes the list's directory. Returns 0, or -1 (message 27 with
// shown, the path the move knows the new list by; the old list stays).
std::int16_t PutListInPlace(const char* replacement, const char* list_path, const char* shown);

// True when both paths have the same directory part, written alike.
bool SameDirectory(const char* a, const char* b);

// Copies the file at source completely to the helper beside target, under
// exclusive sharing and a lock, flushed with its directory; writes the
// helper's path into out and, when size and sum are given, the bytes copied
// and their checksum (areas/checksum.h). Returns 0, or -1 (logged as
// TransferFile logs a copy; no helper left; the source is untouched).
std::int16_t PrepareFileCopy(const char* source, const char* target, char* out,
                             std::int64_t* size = nullptr, std::uint64_t* sum = nullptr);

// True when the file at path can be read whole and holds size bytes whose
// checksum, taken with kind, is sum.
bool FileMatches(const char* path, std::int64_t size, std::uint64_t sum, SumKind kind);

// Renames the prepared copy to target, never over an existing file, flushes
// the directory and then deletes the source. Returns 0 when the copy has its
// name (a source that cannot be deleted is logged, message 27), -1 otherwise
// (message 27 with the source; the copy and the source stay).
std::int16_t PutCopyInPlace(const char* copy, const char* source, const char* target);

// TransferFile without its transfer note.
std::int16_t PutFileInPlace(const char* source, const char* target);

// Keeps the file at path also under its backup name (a second link, or a copy
// where links are impossible), replacing an older backup; the file itself
// stays. Returns 0 or -1.
std::int16_t BackupFile(const char* path);

// Writes the backup name of path ("DIR12.LST" gives "DIR12.bak") into out:
// the extension of the file-name part (after the last '\', '/' or ':')
// replaced by "bak", or ".bak" appended when it has none.
void BackupName(const char* path, char* out, int size);

}  // namespace areas
