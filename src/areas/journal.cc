// The move journal. Sections: its text (FormatJournal, ParseJournal, both
// pure); the file beside TempFile1 (write, delete); the recovery of a pending
// move, which finishes each step that the files show is still to be done and
// goes by the recorded sizes and checksums.
#include "areas/journal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "areas/area_list.h"
#include "areas/file_list_search.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"

namespace areas {

namespace {

// What a step of the recovery answers besides 0 and -1: a file is not as the
// journal records it (logged with kMsgNotAsRecorded); the move needs the sysop.
constexpr std::int16_t kNeedsHand = -2;

constexpr char kTitleLine[] = "KARVELO move journal: the next run completes this move";
constexpr char kEndLine[] = "End";
constexpr char kLineEnd[] = "\r\n";

// The lines between the title and the end marker, in their order.
// A journal written before the evidence lines existed ends after FileCopy.
enum Field : int {
  kFile, kOrigin, kTarget, kRequester, kSourceList, kNewSourceList, kTargetList,
  kNewTargetList, kSourceFile, kTargetFile, kFileCopy, kNewSourceSize, kNewSourceSum,
  kNewTargetSize, kNewTargetSum, kCopySize, kCopySum, kFieldCount,
};
constexpr int kFirstEvidence = kNewSourceSize;

constexpr const char* kKeys[kFieldCount] = {
    "File",           "Origin",          "Target",         "Requester",     "SourceList",
    "NewSourceList",  "TargetList",      "NewTargetList",  "SourceFile",    "TargetFile",
    "FileCopy",       "NewSourceListSize", "NewSourceListSum", "NewTargetListSize",
    "NewTargetListSum", "FileCopySize",  "FileCopySum",
};

// The line that names the checksum function, just before the sizes and
// checksums; a journal without it holds XXH64 values.
constexpr char kSumKindKey[] = "Checksum";

constexpr int kSumDigits = 16;   // a checksum in hexadecimal
constexpr int kSizeDigits = 18;  // a size in decimal, far beyond any file of a board

bool IsSizeField(int field) { return field == kNewSourceSize || field == kNewTargetSize || field == kCopySize; }
bool IsSumField(int field) { return field == kNewSourceSum || field == kNewTargetSum || field == kCopySum; }

std::int64_t* SizeField(Journal* j, int field) {
  return field == kNewSourceSize ? &j->new_source_size : field == kNewTargetSize ? &j->new_target_size : &j->copy_size;
}

std::uint64_t* SumField(Journal* j, int field) {
  return field == kNewSourceSum ? &j->new_source_sum : field == kNewTargetSum ? &j->new_target_sum : &j->copy_sum;
}

// Reads a size: one to kSizeDigits decimal digits.
bool ParseSize(const char* text, std::size_t n, std::int64_t* size) {
  if (n == 0 || n > static_cast<std::size_t>(kSizeDigits)) return false;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *size = value;
  return true;
}

// Reads a checksum: exactly kSumDigits hexadecimal digits.
bool ParseSum(const char* text, std::size_t n, std::uint64_t* sum) {
  if (n != static_cast<std::size_t>(kSumDigits)) return false;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  *sum = value;
  return true;
}

// The text field of a journal and its capacity; null for the two areas.
char* TextField(Journal* j, int field, std::size_t* size) {
  switch (field) {
    case kFile: *size = sizeof j->file_name; return j->file_name;
    case kRequester: *size = sizeof j->requester; return j->requester;
    case kSourceList: *size = sizeof j->paths.source_list; return j->paths.source_list;
    case kNewSourceList: *size = sizeof j->new_source_list; return j->new_source_list;
    case kTargetList: *size = sizeof j->paths.target_list; return j->paths.target_list;
    case kNewTargetList: *size = sizeof j->new_target_list; return j->new_target_list;
    case kSourceFile: *size = sizeof j->paths.source_file; return j->paths.source_file;
    case kTargetFile: *size = sizeof j->paths.target_file; return j->paths.target_file;
    case kFileCopy: *size = sizeof j->file_copy; return j->file_copy;
    default: *size = 0; return nullptr;
  }
}

// Reads a 16-bit area number written by FormatJournal: an optional minus
// sign and one to five digits, nothing else.
bool ParseArea(const char* text, std::size_t n, std::int16_t* area) {
  std::size_t i = 0;
  bool negative = n > 0 && text[0] == '-';
  if (negative) i = 1;
  if (i == n || n - i > 5) return false;
  long value = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return false;
  *area = static_cast<std::int16_t>(value);
  return true;
}

// The next line of text from *at, without its CR LF (or LF). False at the end
// or for a line without a line end.
bool NextLine(const char* text, std::size_t length, std::size_t* at, const char** line, std::size_t* n) {
  if (*at >= length) return false;
  const void* found = std::memchr(text + *at, '\n', length - *at);
  if (found == nullptr) return false;
  std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - text);
  *line = text + *at;
  *n = end - *at;
  if (*n > 0 && (*line)[*n - 1] == '\r') --*n;
  *at = end + 1;
  return true;
}

bool LineIs(const char* line, std::size_t n, const char* want) {
  return n == std::strlen(want) && std::memcmp(line, want, n) == 0;
}

// Reads the line of one field: its key, "=", and a value that fits (only the
// file copy may be empty).
bool ParseField(const char* line, std::size_t n, int field, Journal* j) {
  std::size_t key = std::strlen(kKeys[field]);
  if (n <= key || std::memcmp(line, kKeys[field], key) != 0 || line[key] != '=') return false;
  const char* value = line + key + 1;
  std::size_t length = n - key - 1;
  if (field == kOrigin) return ParseArea(value, length, &j->origin_area);
  if (field == kTarget) return ParseArea(value, length, &j->target_area);
  // The copy's size and checksum are empty exactly when there is no copy.
  bool copy_line = field == kCopySize || field == kCopySum;
  if (copy_line && (length == 0) != (j->file_copy[0] == '\0')) return false;
  if (copy_line && length == 0) return true;
  if (IsSizeField(field)) return ParseSize(value, length, SizeField(j, field));
  if (IsSumField(field)) return ParseSum(value, length, SumField(j, field));
  std::size_t size = 0;
  char* out = TextField(j, field, &size);
  if (length >= size || (length == 0 && field != kFileCopy)) return false;
  if (std::memchr(value, '\0', length) != nullptr) return false;
  std::memcpy(out, value, length);
  out[length] = '\0';
  return true;
}

// True when the bytes end with the end marker on a line of its own.
bool EndsWithMarker(const char* bytes, std::size_t length) {
  for (const char* end : {"\r\nEnd\r\n", "\nEnd\n"}) {
    std::size_t n = std::strlen(end);
    if (length >= n && std::memcmp(bytes + length - n, end, n) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------- recovery steps

bool Exists(const char* path) { return path[0] != '\0' && frame::DosAccess(path, frame::kExists) == 0; }

// Flushes the directory of path, and that of also when it is another one.
void SyncDirs(const char* path, const char* also) {
  frame::DosSyncDir(path);
  if (!SameDirectory(path, also)) frame::DosSyncDir(also);
}

// Puts a list's replacement in place when it is still there (a journal
// without the evidence).
std::int16_t FinishList(const char* replacement, const char* list) {
  if (!Exists(replacement)) return 0;
  if (PutListInPlace(replacement, list, replacement) != 0) return -1;
  SyncDirs(list, replacement);
  return 0;
}

// Keeps in *shown the file that is not as the journal records it.
std::int16_t NotAsRecorded(const char* path, const char** shown) {
  *shown = path;
  return kNeedsHand;
}

// The list step from the evidence: done when the list is the new one, redone
// from a replacement that is; else nothing can tell what the list should be.
// With act false it only looks.
std::int16_t FinishListBySum(const char* replacement, const char* list, std::int64_t size,
                             std::uint64_t sum, SumKind kind, bool act, const char** shown) {
  if (FileMatches(list, size, sum, kind)) return 0;
  if (!Exists(replacement) || !FileMatches(replacement, size, sum, kind)) return NotAsRecorded(replacement, shown);
  if (!act) return 0;
  if (PutListInPlace(replacement, list, replacement) != 0) return -1;
  SyncDirs(list, replacement);
  return 0;
}

// The file step of a move by copy, from the evidence: the file stands whole
// in place, or its whole copy gets its name; then the source goes, unless it
// is not the file that was copied.
// With act false it only looks.
std::int16_t FinishCopyBySum(const Journal& j, bool act, const char** shown) {
  const char* target = j.paths.target_file;
  const char* source = j.paths.source_file;
  bool at_target = Exists(target);
  bool at_source = Exists(source);
  if (at_target && !FileMatches(target, j.copy_size, j.copy_sum, j.sum_kind)) return NotAsRecorded(target, shown);
  if (at_source && !FileMatches(source, j.copy_size, j.copy_sum, j.sum_kind)) return NotAsRecorded(source, shown);
  if (!at_target && (!Exists(j.file_copy) || !FileMatches(j.file_copy, j.copy_size, j.copy_sum, j.sum_kind))) {
    return NotAsRecorded(j.file_copy, shown);
  }
  if (!act) return 0;
  if (!at_target) {
    if (frame::DosRename(j.file_copy, j.paths.target_file) != 0) {
      frame::LogError(frame::Msg(frame::kMsgCopyFailed), j.paths.source_file);
      return -1;
    }
    frame::DosSyncDir(j.paths.target_file);
  }
  if (!at_source) return 0;
  if (frame::DosDelete(j.paths.source_file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), j.paths.source_file);
    return -1;
  }
  frame::DosSyncDir(j.paths.source_file);
  return 0;
}

// True when both files can be read and hold the same bytes.
bool SameContents(const char* a, const char* b) {
  frame::DosFile fa, fb;
  if (frame::DosOpen(a, frame::kRead, frame::kBinary, frame::kShareCompat, &fa) != 0 ||
      frame::DosOpen(b, frame::kRead, frame::kBinary, frame::kShareCompat, &fb) != 0 ||
      frame::DosLength(fa) != frame::DosLength(fb)) {
    return false;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[2 * kCopyChunk]);
  if (!buffer) return false;
  char* da = buffer.get();
  char* db = da + kCopyChunk;
  for (;;) {
    long na = frame::DosRead(fa, da, kCopyChunk);
    long nb = frame::DosRead(fb, db, kCopyChunk);
    if (na < 0 || na != nb || std::memcmp(da, db, static_cast<std::size_t>(na)) != 0) return false;
    if (na == 0) return true;
  }
}

// The file step of a move by rename, looked at before any step is taken: a
// rename leaves the file under one of its names (both only as one file, when
// the host's rename is a link and an unlink cut between the two), never under
// none, nor another file under the new one.
std::int16_t CheckRename(const Journal& j, const char** shown) {
  bool at_target = Exists(j.paths.target_file);
  bool at_source = Exists(j.paths.source_file);
  if (!at_target && !at_source) return NotAsRecorded(j.paths.source_file, shown);
  if (at_target && at_source && !SameContents(j.paths.source_file, j.paths.target_file)) {
    return NotAsRecorded(j.paths.target_file, shown);
  }
  return 0;
}

// Puts the file in place (a move by rename, or a journal without the
// evidence): a prepared copy that is still there gets its name,
// a file that was to be renamed is moved when it is not there yet, and a
// source that still stands beside its complete copy goes.
std::int16_t FinishFile(const Journal& j) {
  bool at_target = Exists(j.paths.target_file);
  bool at_source = Exists(j.paths.source_file);
  if (j.file_copy[0] != '\0' && Exists(j.file_copy)) {
    if (at_target) {  // something took the file's place meanwhile: never write over it
      frame::NoteTargetExists(j.paths.target_file);
      frame::LogError(frame::Msg(frame::kMsgCopyFailed), j.paths.target_file);
      return -1;
    }
    return PutCopyInPlace(j.file_copy, j.paths.source_file, j.paths.target_file);
  }
  if (!at_target) {
    if (!at_source) {
      frame::DosAccess(j.paths.source_file, frame::kExists);  // its absence is the cause to show, not the copy's
      frame::LogError(frame::Msg(frame::kMsgNotOnDisk), j.paths.source_file);
      return -1;
    }
    return PutFileInPlace(j.paths.source_file, j.paths.target_file);
  }
  if (at_source) {
    // The complete copy stands in place: only the deletion of the source was
    // left. A different file under the target's name is never taken for it.
    if (!SameContents(j.paths.source_file, j.paths.target_file)) {
      if (!frame::g_host_failure.recorded) frame::NoteTargetExists(j.paths.target_file);  // a different file
      frame::LogError(frame::Msg(frame::kMsgCopyFailed), j.paths.target_file);
      return -1;
    }
    if (frame::DosDelete(j.paths.source_file) != 0) frame::LogError(frame::Msg(frame::kMsgCopyFailed), j.paths.source_file);
    else frame::DosSyncDir(j.paths.source_file);
  }
  return 0;
}

// The steps of a journal with the evidence, in the commit's order; with act
// false they are only looked at. Returns 0, -1 when a step failed (logged), or
// kNeedsHand with the file that is not as recorded in *shown.
std::int16_t StepsBySum(const Journal& j, bool act, const char** shown) {
  std::int16_t status =
      FinishListBySum(j.new_source_list, j.paths.source_list, j.new_source_size, j.new_source_sum, j.sum_kind, act, shown);
  if (status == 0) {
    status = FinishListBySum(j.new_target_list, j.paths.target_list, j.new_target_size, j.new_target_sum, j.sum_kind, act, shown);
  }
  if (status != 0) return status;
  if (j.file_copy[0] != '\0') return FinishCopyBySum(j, act, shown);
  return act ? FinishFile(j) : CheckRename(j, shown);
}

// ---------------------------------------------------------------- the journal's paths

// The board's DOS side may have planted the journal: it names only the files
// that the move it records would have used, as the area list and the
// configuration name them now. Returns 0, -1 when the area list cannot be
// read (logged), or kNeedsHand with the first path that is not one of them.
std::int16_t ProvePaths(const Journal& j, const char** shown) {
  std::int16_t areas = CountAreas();
  if (areas < 0) return -1;
  // An area past the list is no area of a move (and asking for its
  // directory would write to the user log).
  for (std::int16_t area : {j.origin_area, j.target_area}) {
    if (area < 1 || area >= areas) return NotAsRecorded(area == j.origin_area ? j.paths.source_list : j.paths.target_list, shown);
  }
  if (!SafeFileName(j.file_name)) return NotAsRecorded(j.paths.source_file, shown);
  char list[frame::kPathSize];
  char dir[frame::kPathSize];
  char want[kHelperPath];
  struct Side {
    std::int16_t area;
    const char* list;          // as recorded
    const char* replacement;
    const char* temp;          // its temporary file
    const char* helper;        // its helper's name beside the list
    const char* file;          // the file in the area's directory
  } sides[] = {
      {j.origin_area, j.paths.source_list, j.new_source_list, frame::g_config.TempFile1, kSourceListHelper, j.paths.source_file},
      {j.target_area, j.paths.target_list, j.new_target_list, frame::g_config.TempFile2, kTargetListHelper, j.paths.target_file},
  };
  for (const Side& side : sides) {
    std::int16_t status = ReadAreaRecord(side.area, kListPath, j.requester, list);
    if (status != 0) return -1;
    if (std::strcmp(list, side.list) != 0) return NotAsRecorded(side.list, shown);
    bool is_temp = std::strcmp(side.replacement, side.temp) == 0;
    if (!is_temp && (!HelperPath(list, side.helper, want) || std::strcmp(want, side.replacement) != 0)) {
      return NotAsRecorded(side.replacement, shown);
    }
    status = ReadAreaRecord(side.area, kDirectory, j.requester, dir);
    if (status != 0) return -1;
    std::snprintf(want, sizeof want, "%s%s", dir, j.file_name);
    if (std::strcmp(want, side.file) != 0) return NotAsRecorded(side.file, shown);
  }
  if (j.file_copy[0] != '\0' &&
      (!HelperPath(j.paths.target_file, kMoveHelper, want) || std::strcmp(want, j.file_copy) != 0)) {
    return NotAsRecorded(j.file_copy, shown);
  }
  return 0;
}

// Reads the whole journal into text. Returns its length, or -1 when it cannot
// be read (or is longer than any journal).
long ReadJournal(const char* path, char* text) {
  frame::DosFile file;
  if (frame::DosOpen(path, frame::kRead, frame::kBinary, frame::kShareCompat, &file) != 0) return -1;
  long n = frame::DosRead(file, text, kJournalText);
  if (n < 0 || n == static_cast<long>(kJournalText)) return -1;
  return n;
}

}  // namespace

std::int16_t LookAtPendingMove(const Journal& journal, char* shown) {
  shown[0] = '\0';
  const char* bad = nullptr;
  std::int16_t proof = ProvePaths(journal, &bad);
  if (proof == 0 && !journal.has_sums) return 0;
  if (proof == 0 && StepsBySum(journal, false, &bad) == 0) return 0;
  if (bad == nullptr) return -1;
  frame::CopyText(shown, bad, kHelperPath);
  return -1;
}

std::string FormatJournal(const Journal& journal) {
  Journal j = journal;  // TextField hands out writable fields
  std::string text = std::string(kTitleLine) + kLineEnd;
  int fields = j.has_sums ? kFieldCount : kFirstEvidence;
  for (int field = 0; field < fields; ++field) {
    const char* sum_kind = SumKindName(j.sum_kind);
    if (field == kFirstEvidence && sum_kind != nullptr) {
      text += std::string(kSumKindKey) + '=' + sum_kind + kLineEnd;
    }
    text += kKeys[field];
    text += '=';
    bool no_copy = (field == kCopySize || field == kCopySum) && j.file_copy[0] == '\0';
    if (field == kOrigin || field == kTarget) {
      text += std::to_string(field == kOrigin ? j.origin_area : j.target_area);
    } else if (no_copy) {
      // nothing: a rename has no copy to check
    } else if (IsSizeField(field)) {
      text += std::to_string(*SizeField(&j, field));
    } else if (IsSumField(field)) {
      char hex[kSumDigits + 1];
      std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(*SumField(&j, field)));
      text += hex;
    } else {
      std::size_t size = 0;
      text += TextField(&j, field, &size);
    }
    text += kLineEnd;
  }
  return text + kEndLine + kLineEnd;
}

int ParseJournal(const char* bytes, std::size_t length, Journal* journal) {
  if (!EndsWithMarker(bytes, length)) return kJournalTorn;
  *journal = Journal{};
  std::size_t at = 0;
  const char* line = nullptr;
  std::size_t n = 0;
  if (!NextLine(bytes, length, &at, &line, &n) || !LineIs(line, n, kTitleLine)) return kJournalDamaged;
  for (int field = 0; field < kFieldCount; ++field) {
    if (!NextLine(bytes, length, &at, &line, &n)) return kJournalDamaged;
    if (field == kFirstEvidence && LineIs(line, n, kEndLine)) {
      return at == length ? kJournalComplete : kJournalDamaged;  // an older journal, has_sums false
    }
    if (field == kFirstEvidence) {
      journal->sum_kind = kSumXxh64;  // unless the journal names another
      std::size_t key = sizeof kSumKindKey - 1;
      if (n > key && std::memcmp(line, kSumKindKey, key) == 0 && line[key] == '=') {
        if (!SumKindNamed(line + key + 1, n - key - 1, &journal->sum_kind)) return kJournalDamaged;
        if (!NextLine(bytes, length, &at, &line, &n)) return kJournalDamaged;
      }
    }
    if (!ParseField(line, n, field, journal)) return kJournalDamaged;
  }
  journal->has_sums = true;
  if (!NextLine(bytes, length, &at, &line, &n) || !LineIs(line, n, kEndLine) || at != length) {
    return kJournalDamaged;
  }
  return kJournalComplete;
}

void JournalPath(char* out) {
  std::snprintf(out, kHelperPath, "%s%s", frame::g_config.TempFile1, kJournalSuffix);
}

bool JournalExists() {
  char path[kHelperPath];
  JournalPath(path);
  return frame::DosAccess(path, frame::kExists) == 0;
}

std::int16_t WriteJournal(const Journal& journal) {
  char path[kHelperPath];
  JournalPath(path);
  std::string text = FormatJournal(journal);
  frame::DosFile file;
  // Until its text is flushed, the journal is empty or cut short on the disk:
  // a torn journal, which the next run deletes, as nothing was replaced yet.
  bool ok = frame::DosOpen(path, frame::kWrite, frame::kBinary | frame::kCreate | frame::kTruncate,
                           frame::kShareCompat, &file) == 0;
  ok = ok && frame::DosSyncDir(path) == 0;
  ok = ok && frame::DosWrite(file, text.data(), text.size()) == static_cast<long>(text.size());
  ok = ok && frame::DosSync(file) == 0;
  ok = ok && frame::DosClose(file) == 0;
  if (ok) return 0;
  frame::LogError(frame::Msg(frame::kMsgNoTemp), path);
  frame::DosClose(file);
  frame::DosDelete(path);
  return -1;
}

std::int16_t DeleteJournal() {
  char path[kHelperPath];
  JournalPath(path);
  if (frame::DosDelete(path) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), path);
    return -1;
  }
  frame::DosSyncDir(path);
  return 0;
}

std::int16_t FinishPendingMove() {
  char path[kHelperPath];
  JournalPath(path);
  if (frame::DosAccess(path, frame::kExists) != 0) return 0;
  char text[kJournalText];
  long length = ReadJournal(path, text);
  if (length < 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), path);
    return -1;
  }
  Journal j;
  int state = ParseJournal(text, static_cast<std::size_t>(length), &j);
  if (state == kJournalTorn) return DeleteJournal();  // cut while written: nothing was replaced
  if (state != kJournalComplete) {
    frame::LogError(frame::Msg(frame::kMsgJournalDamaged), path);
    return -1;
  }
  // A step that fails blocks every run until its cause is fixed: the sysop
  // must learn which move waits, not only the cause.
  const char* shown = nullptr;
  // Nothing is done from a journal that names other files than its move's.
  std::int16_t status = ProvePaths(j, &shown);
  if (status == 0 && !j.has_sums) {
    if (FinishList(j.new_source_list, j.paths.source_list) != 0 || FinishList(j.new_target_list, j.paths.target_list) != 0 ||
        FinishFile(j) != 0) {
      status = -1;
    }
  } else if (status == 0) {
    // Every step is looked at before any is taken: a file that is not as
    // recorded leaves the board as the sysop found it.
    for (bool act : {false, true}) {
      if (status == 0) status = StepsBySum(j, act, &shown);
    }
  }
  if (status == kNeedsHand) {
    // The sysop must finish by hand: the next run could not either. The
    // line says what to do; the failed look at a missing file is no cause
    // to show with advice about the configuration.
    frame::ForgetFailure();
    frame::LogError(frame::Msg(frame::kMsgNotAsRecorded), shown, path);
    return -1;
  }
  if (status != 0) {
    frame::LogError(frame::Msg(frame::kMsgUnfinished), j.file_name);
    return -1;
  }
  frame::LogUsage(frame::Msg(frame::kMsgMoved), j.file_name, static_cast<int>(j.origin_area),
                  static_cast<int>(j.target_area), j.requester);
  frame::LogError(frame::Msg(frame::kMsgRecovered), j.file_name, static_cast<int>(j.origin_area),
                  static_cast<int>(j.target_area), j.requester);
  return DeleteJournal();
}

}  // namespace areas
