// One move transaction: CheckMove, which refuses forbidden or impossible moves
// and resolves the paths through the area list, and RunMove, which under the
// transaction lock first finishes a pending move, then runs the checks, the
// search and the preparation (rewritten lists and every copy, flushed), writes
// the journal and commits: both list replacements, the file move and the
// usage-log line, in that order.
#include "areas/move.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "areas/area_list.h"
#include "areas/file_list_rewrite.h"
#include "areas/file_list_search.h"
#include "areas/journal.h"
#include "areas/move_request.h"
#include "areas/texts.h"
#include "areas/transfer.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"
#include "frame/text.h"

namespace areas {

namespace {

// Last position of the forbidden-area lists.
constexpr int kLastAreaEntry = static_cast<int>(frame::kAreaListValue) - 1;

// The lock file of a transaction sits beside TempFile1 under this suffix.
constexpr char kLockSuffix[] = ".LCK";

// Prints a progress message with debugging on.
template <typename... Args>
void Progress(int k, Args... args) {
  if (frame::DebugOn()) frame::ConsolePrintf(frame::Msg(k), args...);
}

// Checks 1 and 2: the forbidden areas, the two lists walked together over
// the first n + 1 positions and on to the last entry that each list's line
// named: an area named after the count still stays closed (a list written
// for a larger area list, a number added at its end). Returns 0, 12, 13, or -1.
std::int16_t CheckForbidden(const MoveRequest& move, int* step) {
  std::int16_t n = CountAreas();
  if (n < 0) return -1;
  *step = kStepForbidden;
  int counted = n < kLastAreaEntry ? n : kLastAreaEntry;
  const frame::ConfigLoaded& named = frame::g_config_loaded;
  int last = std::max({counted, named.named_ori - 1, named.named_tar - 1});
  for (int i = 0; i <= last; ++i) {
    bool ori = i <= counted || i < named.named_ori;
    bool tar = i <= counted || i < named.named_tar;
    if (ori && frame::g_config.NotAreaOri[i] == move.origin_area) {
      frame::LogUser(frame::Msg(frame::kMsgOriginForbidden), move.origin_area, move.requester);
      return kOriginForbidden;
    }
    if (tar && frame::g_config.NotAreaTar[i] == move.target_area) {
      frame::LogUser(frame::Msg(frame::kMsgTargetForbidden), move.target_area, move.requester);
      return kTargetForbidden;
    }
  }
  return 0;
}

static_assert(frame::kPathSize >= kAreaField, "a path buffer takes a whole field");

// Reads the directory of an area into dir and writes dir + the file name
// into file. Returns 0 or the reader's status (-1 or 11).
std::int16_t FilePathOf(const MoveRequest& move, std::int16_t area, char* dir, char* file) {
  std::int16_t status = ReadAreaRecord(area, kDirectory, move.requester, dir);
  if (status != 0) return status;
  // Directory fields hold at most 30 characters and names 12: this always fits.
  frame::CopyText(file, dir, frame::kPathSize);
  std::size_t used = std::strlen(file);
  frame::CopyText(file + used, move.file_name, frame::kPathSize - used);
  return 0;
}

// True when both lists are one file: two records with the same list path, or
// a Ctrl-Z in the area list that ends the text read of the list paths early.
// Cutting the block out of a list and inserting it into the same list would
// leave the entry there twice and the moved file in no list.
bool SameList(const char* source_list, const char* target_list) {
  std::string source;
  std::string target;
  if (!frame::HostPath(source_list, &source) || !frame::HostPath(target_list, &target)) return false;
  return source == target;
}

// Check 7: the target file path up to its last backslash must exist; a
// directory field without a backslash is tested as it stands.
std::int16_t CheckTargetDirectory(const char* target_file, const char* target_dir) {
  char dir[frame::kPathSize];
  frame::CopyText(dir, target_file, sizeof dir);
  char* cut = std::strrchr(dir, '\\');
  if (cut != nullptr) *cut = '\0';
  else frame::CopyText(dir, target_dir, sizeof dir);
  if (frame::DosAccess(dir, frame::kExists) == 0) return 0;
  frame::LogError(frame::Msg(frame::kMsgNoDirectory), dir);
  return -1;
}

// Checks 8 and 9: a list that is missing or read-only stops the move.
std::int16_t CheckListWritable(const char* list) {
  if (frame::DosAccess(list, frame::kMayReadWrite) == 0) return 0;
  frame::LogError(frame::Msg(frame::kMsgCannotRead), list);
  return -1;
}

// The line on standard error that names this run's own move as not made
// when the pending move of an earlier run could not be finished: the error
// log names only that one.
void SayNotMadeForPending(const MoveRequest& move) {
  frame::ErrorNewLine();
  frame::ErrorPrintf(AreaText(kNotMadeForPending, frame::FrenchCurrent()), frame::g_program_name,
                     move.file_name, static_cast<int>(move.origin_area), static_cast<int>(move.target_area));
}

// Holds the transaction lock: an exclusive lock on TempFile1 + ".LCK", so that
// two processes never use the temporary files at the same time.
struct TransactionLock {
  frame::DosFile file;
  bool held = false;
};

void TakeTransactionLock(TransactionLock* lock) {
  char path[kHelperPath];
  std::snprintf(path, sizeof path, "%s%s", frame::g_config.TempFile1, kLockSuffix);
  if (frame::DosOpen(path, frame::kReadWrite, frame::kBinary | frame::kCreate, frame::kShareCompat,
                     &lock->file) != 0 ||
      frame::DosLockWait(lock->file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoTemp), path);
    return;
  }
  lock->held = true;
}

// True when a list's replacement is its temporary file itself, not a helper.
bool IsTemporary(const char* path) {
  return std::strcmp(path, frame::g_config.TempFile1) == 0 || std::strcmp(path, frame::g_config.TempFile2) == 0;
}

// Deletes the helpers that a failed preparation made (never TempFile1 or
// TempFile2, which are not the board's).
void RemoveHelpers(const Journal& j) {
  for (const char* helper : {j.new_source_list, j.new_target_list, j.file_copy}) {
    if (helper[0] != '\0' && !IsTemporary(helper)) frame::DosDelete(helper);
  }
}

// Proves, by doing it, what the commit's renames need that no helper of the
// preparation proves already: each list's directory takes the renamed
// replacement; on a move by rename the target directory takes the file and
// the origin directory lets it go; no process holds a list, or the file to be
// renamed, in a way that stops the rename (a Windows host). (A copy to another drive proves
// the target directory with the copy itself; after it, a source that cannot
// be deleted is only logged.) So a directory that refuses the running user
// stops the move before anything changed. Returns 0, or -1 (logged).
std::int16_t ProveCommit(const Journal& j) {
  const MovePaths& p = j.paths;
  const struct {
    const char* replacement;
    const char* list;
    const char* helper;
  } lists[] = {{j.new_source_list, p.source_list, kSourceListHelper},
               {j.new_target_list, p.target_list, kTargetListHelper}};
  for (const auto& l : lists) {
    // A list that a node holds open where that stops its replacement.
    if (frame::DosProveMovable(l.list) != 0) {
      frame::LogError(frame::Msg(frame::kMsgCopyFailed), l.list);
      return -1;
    }
    if (SameDirectory(l.replacement, l.list)) continue;  // its helper is there
    if (ProveDirectory(l.list, l.helper) != 0) return -1;
  }
  if (!RenameReaches(p.source_file, p.target_file)) return 0;
  if (frame::DosProveMovable(p.source_file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), p.source_file);
    return -1;
  }
  if (ProveDirectory(p.target_file, kMoveHelper) != 0) return -1;
  return SameDirectory(p.source_file, p.target_file) ? 0 : ProveDirectory(p.source_file, kMoveHelper);
}

// Makes everything that copies data or needs room before the board changes:
// each list's replacement in reach of a rename, and the file's complete copy
// beside its target when a rename cannot take it there. Fills the journal of
// the move, its paths and the rewritten lists. Returns 0, or -1 (logged) with
// no helper left and nothing of the board changed.
std::int16_t Prepare(const MoveRequest& move, const MovePaths& paths, const RewrittenLists& lists, Journal* j) {
  *j = Journal{};
  frame::CopyText(j->file_name, move.file_name, sizeof j->file_name);
  j->origin_area = move.origin_area;
  j->target_area = move.target_area;
  frame::CopyText(j->requester, move.requester, sizeof j->requester);
  j->paths = paths;
  if (PrepareListReplacement(frame::g_config.TempFile1, j->paths.source_list, kSourceListHelper,
                             j->new_source_list) != 0) {
    return -1;
  }
  if (PrepareListReplacement(frame::g_config.TempFile2, j->paths.target_list, kTargetListHelper,
                             j->new_target_list) != 0) {
    RemoveHelpers(*j);
    return -1;
  }
  // The journal's directory is flushed with the journal; a temporary file
  // elsewhere must have its name on the disk before the journal names it.
  for (const char* temp : {j->new_source_list, j->new_target_list}) {
    if (IsTemporary(temp) && !SameDirectory(temp, frame::g_config.TempFile1) && frame::DosSyncDir(temp) != 0) {
      frame::LogError(frame::Msg(frame::kMsgNoTemp), temp);
      RemoveHelpers(*j);
      return -1;
    }
  }
  j->has_sums = true;
  j->new_source_size = lists.new_list_size[0];
  j->new_source_sum = lists.new_list_sum[0];
  j->new_target_size = lists.new_list_size[1];
  j->new_target_sum = lists.new_list_sum[1];
  if (ProveCommit(*j) != 0) {
    RemoveHelpers(*j);
    return -1;
  }
  if (!RenameReaches(j->paths.source_file, j->paths.target_file) &&
      PrepareFileCopy(j->paths.source_file, j->paths.target_file, j->file_copy, &j->copy_size, &j->copy_sum) != 0) {
    j->file_copy[0] = '\0';  // nothing of it is left
    RemoveHelpers(*j);
    return -1;
  }
  // A file put in the target's place since the checks would stop the commit
  // after both lists were replaced.
  if (frame::DosAccess(j->paths.target_file, frame::kExists) == 0) {
    frame::NoteTargetExists(j->paths.target_file);
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), j->paths.target_file);
    RemoveHelpers(*j);
    return -1;
  }
  return 0;
}

// A failed step of the commit: the journal stays, and the next run finishes.
std::int16_t Unfinished(const Journal& j) {
  frame::LogError(frame::Msg(frame::kMsgUnfinished), j.file_name);
  return -1;
}

// The commit: both lists replaced, the file put in place, the usage-log
// line, the journal deleted. From the first replacement on, a failure leaves
// the journal for the next run.
std::int16_t Commit(const Journal& j) {
  Progress(frame::kMsgReplacing, static_cast<int>(j.origin_area));
  TransferNote(frame::g_config.TempFile1, j.paths.source_list);
  if (PutListInPlace(j.new_source_list, j.paths.source_list, frame::g_config.TempFile1) != 0) return Unfinished(j);
  Progress(frame::kMsgReplacing, static_cast<int>(j.target_area));
  TransferNote(frame::g_config.TempFile2, j.paths.target_list);
  if (PutListInPlace(j.new_target_list, j.paths.target_list, frame::g_config.TempFile2) != 0) return Unfinished(j);
  // Both lists usually share a directory: one flush puts both renames on the
  // disk. Until the journal goes, a crash before it only means the next run
  // renames again what is still there.
  frame::DosSyncDir(j.paths.source_list);
  if (!SameDirectory(j.paths.source_list, j.paths.target_list)) frame::DosSyncDir(j.paths.target_list);
  Progress(frame::kMsgMoving, j.file_name);
  TransferNote(j.paths.source_file, j.paths.target_file);
  std::int16_t status = j.file_copy[0] != '\0' ? PutCopyInPlace(j.file_copy, j.paths.source_file, j.paths.target_file)
                                                : PutFileInPlace(j.paths.source_file, j.paths.target_file);
  if (status != 0) return Unfinished(j);
  // The renames also took the replacements' names out of their directories:
  // those must be on the disk as well before the journal goes, or a cut could
  // keep the journal's deletion and lose a rename.
  const MovePaths& p = j.paths;
  const char* flushed[] = {p.source_list, p.target_list, p.source_file, p.target_file, nullptr, nullptr};
  std::size_t n = 4;
  for (const char* replacement : {j.new_source_list, j.new_target_list}) {
    bool done = false;
    for (std::size_t i = 0; i < n; ++i) done |= SameDirectory(replacement, flushed[i]);
    if (done) continue;
    frame::DosSyncDir(replacement);
    flushed[n++] = replacement;
  }
  frame::LogUsage(frame::Msg(frame::kMsgMoved), j.file_name, static_cast<int>(j.origin_area),
                  static_cast<int>(j.target_area), j.requester);
  DeleteJournal();  // the move is done; a journal left behind is finished again, harmlessly
  return 0;
}

// Steps 4 to 13 of the transaction, after the checks passed.
std::int16_t CarryOutMove(const MoveRequest& move, MovePlan plan, unsigned char* work) {
  const MovePaths& paths = plan.paths;
  ListOffsets& offsets = plan.offsets;
  Progress(frame::kMsgSeeking);
  if (FindInsertPoint(paths.target_list, move.file_name, work, &offsets.insert_offset) != 0) return -1;
  Progress(frame::kMsgOffsets, static_cast<unsigned long>(offsets.source_offset),
           static_cast<unsigned long>(offsets.insert_offset));
  Progress(frame::kMsgRewriting);
  RewrittenLists lists{};
  std::int16_t status = RewriteLists(paths, move.file_name, offsets, work, &lists);
  if (status != 0) return status;
  Journal j;
  if (Prepare(move, paths, lists, &j) != 0) return -1;
  if (WriteJournal(j) != 0) {
    RemoveHelpers(j);
    return -1;
  }
  return Commit(j);
}

}  // namespace

namespace {

// The checks in order; *step is the one running when it returns. Fills the
// plan as far as the checks resolved it.
std::int16_t RunChecks(const MoveRequest& move, unsigned char* work, MovePlan* plan, int* step) {
  MovePaths* paths = &plan->paths;
  *step = kStepCountAreas;
  std::int16_t status = CheckForbidden(move, step);
  if (status != 0) return status;
  *step = kStepListPaths;
  status = ReadAreaRecord(move.origin_area, kListPath, move.requester, paths->source_list);
  if (status != 0) return status;
  status = ReadAreaRecord(move.target_area, kListPath, move.requester, paths->target_list);
  if (status != 0) return status;
  // A name with a directory part or a drive names no entry; it must never
  // reach the file paths, where it would change the directories tested.
  *step = kStepFileName;
  if (!SafeFileName(move.file_name)) {
    frame::LogUser(frame::Msg(frame::kMsgNotInList), move.file_name, static_cast<int>(move.origin_area), move.requester);
    return kNotInList;
  }
  char source_dir[frame::kPathSize];
  char target_dir[frame::kPathSize];
  *step = kStepDirectories;
  status = FilePathOf(move, move.origin_area, source_dir, paths->source_file);
  if (status != 0) return status;
  status = FilePathOf(move, move.target_area, target_dir, paths->target_file);
  if (status != 0) return status;
  *step = kStepTargetDir;
  if (CheckTargetDirectory(paths->target_file, target_dir) != 0) return -1;
  *step = kStepSourceList;
  if (CheckListWritable(paths->source_list) != 0) return -1;
  *step = kStepTargetList;
  if (CheckListWritable(paths->target_list) != 0) return -1;
  *step = kStepTwoLists;
  if (SameList(paths->source_list, paths->target_list)) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), paths->target_list);
    return -1;
  }
  *step = kStepEntry;
  status = FindEntry(paths->source_list, move.file_name, work, &plan->offsets.source_offset);
  if (status == 2) {
    frame::LogUser(frame::Msg(frame::kMsgNotInList), move.file_name, static_cast<int>(move.origin_area), move.requester);
    return kNotInList;
  }
  if (status != 1) return -1;
  *step = kStepOnDisk;
  if (frame::DosAccess(paths->source_file, frame::kMayReadWrite) != 0) {
    frame::NoteListedButMissing(paths->source_list);
    frame::LogError(frame::Msg(frame::kMsgNotOnDisk), paths->source_file);
    return -1;
  }
  // The move never writes over a file already in the target directory.
  *step = kStepTargetFree;
  if (frame::DosAccess(paths->target_file, frame::kExists) == 0) {
    frame::NoteTargetExists(paths->target_file);
    frame::LogError(frame::Msg(frame::kMsgCopyFailed), paths->target_file);
    return -1;
  }
  *step = kStepsPassed;
  return 0;
}

}  // namespace

std::int16_t CheckMove(const MoveRequest& move, unsigned char* work, MovePlan* plan, int* decided) {
  *plan = MovePlan{};
  int step = kStepCountAreas;
  std::int16_t status = RunChecks(move, work, plan, &step);
  if (decided != nullptr) *decided = step;
  return status;
}

std::int16_t RunMove(const MoveRequest& move, MovePaths* resolved) {
  WorkBuffer work;
  if (!work.Ok()) {
    frame::LogError(frame::Msg(frame::kMsgNoWorkBuffer));
    return -1;
  }
  TransactionLock lock;
  TakeTransactionLock(&lock);
  if (!lock.held) return -1;
  if (FinishPendingMove() != 0) {
    SayNotMadeForPending(move);
    return -1;
  }
  Progress(frame::kMsgChecking);
  MovePlan plan;
  std::int16_t status = CheckMove(move, work.bytes, &plan);
  if (resolved != nullptr) *resolved = plan.paths;
  if (status != 0) return status;
  return CarryOutMove(move, plan, work.bytes);
}

std::int16_t RecoverPendingMove() {
  if (!JournalExists()) return 0;  // no lock file for a board without a pending move
  TransactionLock lock;
  TakeTransactionLock(&lock);
  if (!lock.held) return -1;
  return FinishPendingMove();
}

}  // namespace areas
