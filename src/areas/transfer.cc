// Moving files into place. Sections: the checked copy through one 65,000-byte
// buffer; backups; the prepared helpers (a list's replacement beside it, the
// file's complete copy beside its target) and the renames that put them in
// place; TransferFile, which does both for a file in one call.
#include "areas/transfer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <memory>
#include <new>

#include "areas/checksum.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/log.h"

namespace areas {

namespace {

// The fixed transfer notes, the same in both languages.
constexpr char kNoteRename[] = "move par rename\n";
constexpr char kNoteCopy[] = "move physique\n";

bool SameDrive(const char* a, const char* b) { return a[0] == b[0]; }

// Length of the directory part of a path, separator included (0 when the
// path is a bare file name).
std::size_t DirectoryLength(const char* path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i + 1;
  }
  return cut;
}

// Ends a preparation that failed: logs message msg with shown (none when msg
// is 0, the failing step has logged), removes the helper and returns -1.
std::int16_t DropHelper(const char* helper, int msg, const char* shown) {
  if (msg != 0) frame::LogError(frame::Msg(msg), shown);
  frame::DosDelete(helper);
  return -1;
}

// Copies the whole of the open source into dest_path (created, or emptied
// when it exists), checking every read and write, then flushes and closes it;
// sums what it writes into *sum when one is given.
// open_msg is logged with dest_log when dest cannot be opened; message 27
// with source_path for a failed or short read or write, flush or close.
// Returns 0 or -1 (logged); on failure dest_path may hold a partial copy.
int CopyInto(frame::DosFile& source, const char* source_path, const char* dest_path,
             int open_msg, const char* dest_log, Sum* sum = nullptr) {
  frame::DosFile dest;
  if (frame::DosOpen(dest_path, frame::kWrite, frame::kBinary | frame::kCreate | frame::kTruncate,
                     frame::kShareCompat, &dest) != 0) {
    frame::LogError(frame::Msg(open_msg), dest_log);
    return -1;
  }
  long length = frame::DosLength(source);
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCopyChunk]);
  if (!buffer) {
    frame::LogError(frame::Msg(frame::kMsgNoWorkBuffer));
    return -1;
  }
  if (length < 0 || frame::DosSeek(source, 0, SEEK_SET) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), source_path);
    return -1;
  }
  for (long copied = 0; copied < length;) {
    long n = length - copied < kCopyChunk ? length - copied : kCopyChunk;
    std::size_t size = static_cast<std::size_t>(n);
    if (frame::DosRead(source, buffer.get(), size) != n ||
        frame::DosWrite(dest, buffer.get(), size) != n) {
      frame::LogError(frame::Msg(frame::kMsgCopyFailed), source_path);
      return -1;
    }
    if (sum != nullptr) SumUpdate(sum, buffer.get(), size);
    copied += n;
  }
  frame::DosKeepAttributes(source, dest);  // a copy stands for its source: its mode, and its owner for root
  if (frame::DosSync(dest) != 0 || frame::DosClose(dest) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), source_path);
    return -1;
  }
  return 0;
}

// Copies source_path to a new file at dest_path (DosOpen messages as
// CopyInto). The source is read with deny-write sharing.
int CopyFile(const char* source_path, const char* dest_path, int open_msg, const char* dest_log) {
  frame::DosFile source;
  if (frame::DosOpen(source_path, frame::kRead, frame::kBinary, frame::kShareDenyWrite, &source) !=
      0) {
    frame::LogError(frame::Msg(frame::kMsgCannotOpen), source_path);
    return -1;
  }
  frame::DosLock(source, 0, 0);  // the copy goes on whatever the outcome
  return CopyInto(source, source_path, dest_path, open_msg, dest_log);
}

// The move across drives as one step: the prepared copy, then its rename into
// place and the deletion of the source; a copy that cannot get its name goes.
std::int16_t MoveByCopy(const char* source, const char* target) {
  char copy[kHelperPath];
  if (PrepareFileCopy(source, target, copy) != 0) return -1;
  if (PutCopyInPlace(copy, source, target) != 0) return DropHelper(copy, 0, nullptr);
  return 0;
}

}  // namespace

void BackupName(const char* path, char* out, int size) {
  std::size_t name = DirectoryLength(path);
  const char* dot = std::strchr(path + name, '.');
  int keep = static_cast<int>(dot != nullptr ? dot - path : std::strlen(path));
  std::snprintf(out, static_cast<std::size_t>(size), "%.*s.bak", keep, path);
}

std::int16_t BackupFile(const char* path) {
  char backup[kHelperPath];
  BackupName(path, backup, sizeof backup);
  // A list that already bears its backup name (OLD.BAK) has no second name:
  // deleting the older backup would delete the list itself.
  if (strcasecmp(backup, path) == 0) return -1;
  frame::DosDelete(backup);  // usually there is none
  if (frame::DosLink(path, backup) == 0) return 0;
  // Another file system, or links impossible there: keep a copy instead.
  if (CopyFile(path, backup, frame::kMsgNoTemp, backup) != 0) {
    frame::DosDelete(backup);
    return -1;
  }
  return 0;
}

bool RenameReaches(const char* a, const char* b) {
  return SameDrive(a, b) && frame::DosSameFileSystem(a, b);
}

void TransferNote(const char* a, const char* b) {
  if (frame::DebugOn()) frame::ConsolePuts(SameDrive(a, b) ? kNoteRename : kNoteCopy);
}

std::int16_t PrepareListReplacement(const char* temp_path, const char* list_path,
                                    const char* helper_name, char* out) {
  if (RenameReaches(temp_path, list_path)) {
    std::snprintf(out, kHelperPath, "%s", temp_path);
    return 0;
  }
  if (!HelperPath(list_path, helper_name, out)) {
    frame::LogError(frame::Msg(frame::kMsgNoTemp), list_path);
    return -1;
  }
  if (CopyFile(temp_path, out, frame::kMsgNoTemp, out) != 0) return DropHelper(out, 0, nullptr);
  if (frame::DosSyncDir(out) != 0) return DropHelper(out, frame::kMsgNoTemp, out);
  // The temporary file goes now, so that a finished move leaves none behind.
  if (frame::DosDelete(temp_path) != 0) return DropHelper(out, frame::kMsgCopyFailed, temp_path);
  return 0;
}

std::int16_t ProveDirectory(const char* beside, const char* helper_name) {
  char probe[kHelperPath];
  if (!HelperPath(beside, helper_name, probe)) {
    frame::LogError(frame::Msg(frame::kMsgNoTemp), beside);
    return -1;
  }
  if (frame::DosProveDirectory(probe) == 0) return 0;
  frame::LogError(frame::Msg(frame::kMsgNoTemp), probe);
  return -1;
}

std::int16_t PutListInPlace(const char* replacement, const char* list_path, const char* shown) {
  if (frame::DebugOn()) BackupFile(list_path);  // a missing backup stops nothing
  if (frame::DosReplace(replacement, list_path) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), shown);
    return -1;
  }
  return 0;
}

bool SameDirectory(const char* a, const char* b) {
  std::size_t n = DirectoryLength(a);
  return n == DirectoryLength(b) && std::strncmp(a, b, n) == 0;
}

std::int16_t PrepareFileCopy(const char* source, const char* target, char* out, std::int64_t* size,
                             std::uint64_t* sum) {
  frame::DosFile file;
  if (frame::DosOpen(source, frame::kRead, frame::kBinary, frame::kShareExclusive, &file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotOpen), source);
    return -1;
  }
  frame::DosLock(file, 0, 0);  // the copy goes on whatever the outcome
  if (!HelperPath(target, kMoveHelper, out)) {
    frame::LogError(frame::Msg(frame::kMsgCannotOpen), target);
    return -1;
  }
  Sum copied;
  if (CopyInto(file, source, out, frame::kMsgCannotOpen, target, &copied) != 0) return DropHelper(out, 0, nullptr);
  if (frame::DosSyncDir(out) != 0) return DropHelper(out, frame::kMsgCopyFailed, source);
  if (size != nullptr) *size = static_cast<std::int64_t>(copied.total);
  if (sum != nullptr) *sum = SumValue(copied);
  return 0;
}

bool FileMatches(const char* path, std::int64_t size, std::uint64_t sum, SumKind kind) {
  frame::DosFile file;
  if (frame::DosOpen(path, frame::kRead, frame::kBinary, frame::kShareCompat, &file) != 0 ||
      frame::DosLength(file) != size) {
    return false;
  }
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCopyChunk]);
  if (!buffer) return false;
  Sum read;
  read.kind = kind;
  for (;;) {
    long n = frame::DosRead(file, buffer.get(), kCopyChunk);
    if (n < 0) return false;
    if (n == 0) break;
    SumUpdate(&read, buffer.get(), static_cast<std::size_t>(n));
  }
  return static_cast<std::int64_t>(read.total) == size && SumValue(read) == sum;
}

std::int16_t PutCopyInPlace(const char* copy, const char* source, const char* target) {
  if (frame::DosRename(copy, target) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), source);
    return -1;
  }
  frame::DosSyncDir(target);
  // The move is done once the copy has its name: a source that cannot be
  // deleted is reported and stays beside it.
  if (frame::DosDelete(source) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), source);
    return 0;
  }
  frame::DosSyncDir(source);
  return 0;
}

std::int16_t PutFileInPlace(const char* source, const char* target) {
  if (!SameDrive(source, target)) return MoveByCopy(source, target);
  int result = frame::DosRename(source, target);
  if (result == frame::kRenameOtherDrive) return MoveByCopy(source, target);
  if (result != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), source);
    return -1;
  }
  frame::DosSyncDir(target);
  frame::DosSyncDir(source);
  return 0;
}

bool HelperPath(const char* beside, const char* name, char* out) {
  std::size_t dir = DirectoryLength(beside);
  int n = std::snprintf(out, kHelperPath, "%.*s%s", static_cast<int>(dir), beside, name);
  if (n > 0 && static_cast<std::size_t>(n) < kHelperPath) return true;
  out[0] = '\0';
  return false;
}

std::int16_t TransferFile(const char* source, const char* target) {
  TransferNote(source, target);
  return PutFileInPlace(source, target);
}

}  // namespace areas
