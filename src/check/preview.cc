// The move preview: karvelo's own start-up rules for a batch move, then the
// move's own checks and searches (CheckMove, FindInsertPoint, the block
// length of the rewrite) run with the logs silenced; each check is shown with
// its outcome, and the status is the one the real move would end with.
// Nothing is written, locked or created.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "areas/area_list.h"
#include "areas/file_list_rewrite.h"
#include "areas/file_list_search.h"
#include "areas/move.h"
#include "areas/move_request.h"
#include "areas/transfer.h"
#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"
#include "frame/text.h"

namespace check {

namespace {

// The lock of a move transaction sits beside TempFile1 under this suffix.
constexpr char kLockSuffix[] = ".LCK";
// Characters of a list line shown.
constexpr std::size_t kShownLine = 72;
// Bytes looked at before an insertion point for the entry in front of it.
constexpr long kLookBack = 4096;
constexpr std::size_t kReason = 512;

int Finish(int status) {
  Say(kPvStatus, status & 0xFF);
  return status & 0xFF;
}

// The first file of the move that another process holds now so that the
// move's own open of it would wait: the origin list (read denying writes to
// others), the target list, the file when it is copied to another drive
// (opened exclusively). nullptr when none is held. Only asks.
const char* HeldFile(const areas::MovePaths& m) {
  if (m.source_list[0] != '\0' && frame::DosShareHeld(m.source_list, frame::kRead, frame::kShareDenyWrite))
    return m.source_list;
  if (m.target_list[0] != '\0' && frame::DosShareHeld(m.target_list, frame::kRead, frame::kShareCompat))
    return m.target_list;
  if (m.source_file[0] != '\0' && m.target_file[0] != '\0' && !areas::RenameReaches(m.source_file, m.target_file) &&
      frame::DosShareHeld(m.source_file, frame::kRead, frame::kShareExclusive))
    return m.source_file;
  return nullptr;
}

// The end of a preview whose move meets a held file: what waits, what to do,
// and both outcomes: the status once the holder lets go in time, 255 if not.
int FinishHeld(int status, const char* held) {
  Say(kPvHeld, held);
  Say(kDoPvHeld, held);
  if (status != 0) return Finish(status);
  Say(kPvStatusHeld, status, held);
  return status;
}

// The line of a list that starts at offset, without its line end, cut to
// kShownLine characters.
void LineAt(const char* list, long offset, char* line) {
  line[0] = '\0';
  frame::DosFile file;
  if (frame::DosOpen(list, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return;
  if (frame::DosSeek(file, offset, SEEK_SET) != offset) return;
  long got = frame::DosRead(file, line, kShownLine);
  if (got < 0) got = 0;
  line[got] = '\0';
  frame::CutLineEnd(line);
}

// The offset of the last line before offset that the insertion search takes
// as an entry (a line start whose first byte is not white space), or -1.
long EntryBefore(const char* list, long offset) {
  frame::DosFile file;
  if (offset <= 0 || frame::DosOpen(list, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0)
    return -1;
  long from = offset > kLookBack ? offset - kLookBack : 0;
  std::string bytes(static_cast<std::size_t>(offset - from), '\0');
  if (frame::DosSeek(file, from, SEEK_SET) != from ||
      frame::DosRead(file, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
    return -1;
  for (long i = static_cast<long>(bytes.size()) - 2; i >= 0; --i) {
    if (bytes[static_cast<std::size_t>(i)] != '\n') continue;
    unsigned char c = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i) + 1]);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return from + i + 1;
  }
  return -1;
}

// The length of the description block at offset as the rewrite takes it.
long BlockAt(const char* list, long offset) {
  frame::DosFile file;
  if (frame::DosOpen(list, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return 0;
  unsigned char bytes[areas::kBlockLimit + 1];
  if (frame::DosSeek(file, offset, SEEK_SET) != offset) return 0;
  long got = frame::DosRead(file, bytes, sizeof bytes);
  return got > 0 ? areas::BlockLength(bytes, got) : 0;
}

long ListLength(const char* list) {
  frame::DosFile file;
  if (frame::DosOpen(list, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return -1;
  return frame::DosLength(file);
}

// True when the directory of the file at path takes new files and renames,
// proved as the move proves it, but without ever naming a file there.
bool DirectoryTakesFiles(const char* path) {
  char dir[frame::kPathSize];
  DirectoryOf(path, dir, sizeof dir);
  char probe[frame::kPathSize + sizeof areas::kSourceListHelper + 1];
  std::snprintf(probe, sizeof probe, "%s\\%s", dir, areas::kSourceListHelper);
  bool takes = frame::DosProveDirectory(probe, false) == 0;
  frame::ForgetFailure();
  return takes;
}

void Reason(char* out, int text, ...) {
  va_list args;
  va_start(args, text);
  std::vsnprintf(out, kReason, Text(text), args);
  va_end(args);
}

// The paths that a decided step names.
enum Named : int {
  kNamedAreaList,    // DirList
  kNamedTargetDir,   // the target file's directory
  kNamedSourceList,
  kNamedTargetList,
  kNamedSourceFile,
  kNamedTargetFile,
};

// The arguments that a reason or an advice takes.
enum Arguments : int {
  kArgsNone,
  kArgsPath,       // the path the row names
  kArgsArea,       // the area refused
  kArgsNoArea,     // the area refused and the number of areas
  kArgsAreas,      // the number of areas
  kArgsName,       // the file name
  kArgsNotListed,  // the file name, the origin area and its list
};

// When a row applies to its step.
enum When : int {
  kAlways,
  kStatus10,     // the file is not in the origin's list
  kStatus11,     // an area does not exist
  kStatus12,     // the origin area is forbidden
  kAreaUnknown,  // the area refused is none of the area list's
};

// What the preview says of the step that decided a refusal or a failure:
// why, what to do, and the path whose drive must be mapped for the advice
// to hold.
struct Decision {
  int step;  // 0: any step
  When when;
  int why;
  Arguments why_args;
  int todo;
  Arguments todo_args;
  Named path;    // what the reason and the advice name
  Named mapped;  // whose drive a missing mapping would explain the step by
};

// The first row of the step that applies is taken; the last row takes any
// other step, whose failure is the area list's.
constexpr Decision kDecisions[] = {
    {areas::kStepForbidden, kAreaUnknown, kPvWhyNoArea, kArgsNoArea, kDoPvNoArea, kArgsAreas, kNamedAreaList,
     kNamedAreaList},
    {areas::kStepForbidden, kStatus12, kPvWhyOrigin, kArgsArea, kDoPvOrigin, kArgsArea, kNamedAreaList,
     kNamedAreaList},
    {areas::kStepForbidden, kAlways, kPvWhyTarget, kArgsArea, kDoPvTarget, kArgsArea, kNamedAreaList, kNamedAreaList},
    {areas::kStepFileName, kAlways, kPvWhyBadName, kArgsName, kDoPvBadName, kArgsNone, kNamedAreaList,
     kNamedAreaList},
    {areas::kStepDirectories, kStatus11, kPvWhyNoArea, kArgsNoArea, kDoPvNoArea, kArgsAreas, kNamedAreaList,
     kNamedAreaList},
    {areas::kStepTargetDir, kAlways, kPvWhyTargetDir, kArgsPath, kDoPvTargetDir, kArgsPath, kNamedTargetDir,
     kNamedTargetDir},
    {areas::kStepSourceList, kAlways, kPvWhyListAccess, kArgsPath, kDoPvListAccess, kArgsPath, kNamedSourceList,
     kNamedSourceList},
    {areas::kStepTargetList, kAlways, kPvWhyListAccess, kArgsPath, kDoPvListAccess, kArgsPath, kNamedTargetList,
     kNamedTargetList},
    {areas::kStepTwoLists, kAlways, kPvWhyTwoLists, kArgsPath, kDoPvTwoLists, kArgsNone, kNamedTargetList,
     kNamedAreaList},
    {areas::kStepEntry, kStatus10, kPvWhyNotListed, kArgsNotListed, kDoPvNotListed, kArgsNone, kNamedSourceList,
     kNamedAreaList},
    {areas::kStepEntry, kAlways, kPvWhyListAccess, kArgsPath, kDoPvListAccess, kArgsPath, kNamedSourceList,
     kNamedSourceList},
    {areas::kStepOnDisk, kAlways, kPvWhyNotOnDisk, kArgsPath, kDoPvNotOnDisk, kArgsPath, kNamedSourceFile,
     kNamedSourceFile},
    {areas::kStepTargetFree, kAlways, kPvWhyTargetExists, kArgsPath, kDoPvTargetExists, kArgsPath, kNamedTargetFile,
     kNamedTargetFile},
    {0, kAlways, kPvWhyAreaList, kArgsPath, kDoPvAreaList, kArgsNone, kNamedAreaList, kNamedAreaList},
};

// What the texts of a decision are filled with.
struct DecisionFacts {
  const areas::MoveRequest& move;
  const areas::MovePaths& paths;
  char target_dir[frame::kPathSize];
  int areas;  // records of the area list
  int area;   // the area refused: by the forbidden lists, or missing
};

bool AreaExists(int area, int records) { return area >= 1 && area <= records; }

const Decision& DecisionFor(int step, int status, const DecisionFacts& f) {
  for (const Decision& d : kDecisions) {
    if (d.step != step && d.step != 0) continue;
    bool applies = d.when == kAlways || (d.when == kStatus10 && status == 10) ||
                   (d.when == kStatus11 && status == 11) || (d.when == kStatus12 && status == 12) ||
                   (d.when == kAreaUnknown && !AreaExists(f.area, f.areas));
    if (applies) return d;
  }
  return kDecisions[std::size(kDecisions) - 1];
}

const char* NamedPath(Named named, const DecisionFacts& f) {
  switch (named) {
    case kNamedTargetDir: return f.target_dir;
    case kNamedSourceList: return f.paths.source_list;
    case kNamedTargetList: return f.paths.target_list;
    case kNamedSourceFile: return f.paths.source_file;
    case kNamedTargetFile: return f.paths.target_file;
    default: return frame::g_config.DirList;
  }
}

// Calls print with the arguments of a text.
template <typename Print>
void WithArguments(Arguments args, const char* path, const DecisionFacts& f, Print print) {
  switch (args) {
    case kArgsPath: return print(path);
    case kArgsArea: return print(f.area);
    case kArgsNoArea: return print(f.area, f.areas);
    case kArgsAreas: return print(f.areas);
    case kArgsName: return print(f.move.file_name);
    case kArgsNotListed: return print(f.move.file_name, static_cast<int>(f.move.origin_area), f.paths.source_list);
    default: return print();
  }
}

// The step that decided a refusal or a failure, with why and what to do.
void ShowDecision(const areas::MoveRequest& move, const areas::MovePaths& paths, int step, int status) {
  DecisionFacts f{move, paths, {}, areas::CountAreas() - 1, 0};
  frame::CopyText(f.target_dir, paths.target_file, sizeof f.target_dir);
  if (char* cut = std::strrchr(f.target_dir, '\\')) *cut = '\0';
  if (step == areas::kStepForbidden) f.area = status == 12 ? move.origin_area : move.target_area;
  else f.area = AreaExists(move.origin_area, f.areas) ? move.target_area : move.origin_area;
  const Decision& d = DecisionFor(step, status, f);
  const char* path = NamedPath(d.path, f);
  char why[kReason] = {};
  WithArguments(d.why_args, path, f, [&](auto... a) { Reason(why, d.why, a...); });
  const char* name = Text(kPvStepCountAreas + step - 1);
  Say(status > 0 ? kPvRefused : kPvFailed, name, why);
  // A path on a drive that is not mapped is missing only because of that:
  // what to do is to map the drive.
  if (!DriveMapped(name, NamedPath(d.mapped, f))) return;
  WithArguments(d.todo_args, path, f, [&](auto... a) { Say(d.todo, a...); });
}

// What the rewrite of the lists would do: the entry, the block and the
// insertion point with its neighbours. Answers 0, or -1 (said).
int ShowListChanges(const areas::MoveRequest& move, const areas::MovePlan& plan, unsigned char* work) {
  const areas::MovePaths& m = plan.paths;
  std::uint32_t source_offset = plan.offsets.source_offset;
  std::uint32_t insert_offset = 0;
  if (areas::FindInsertPoint(m.target_list, move.file_name, work, &insert_offset) != 0) {
    Say(kPvNoInsertPoint, m.target_list);
    return -1;
  }
  char line[kShownLine + 1];
  LineAt(m.source_list, static_cast<long>(source_offset), line);
  Say(kPvEntry, static_cast<unsigned long>(source_offset), m.source_list, line);
  long block = BlockAt(m.source_list, static_cast<long>(source_offset));
  if (block == 0) {
    Say(kPvBlockTooLong, move.file_name);
    return -1;
  }
  Say(kPvInsert, block, static_cast<unsigned long>(insert_offset), m.target_list);
  long before = EntryBefore(m.target_list, static_cast<long>(insert_offset));
  if (before >= 0) {
    LineAt(m.target_list, before, line);
    Say(kPvAfter, line);
  }
  if (static_cast<long>(insert_offset) < ListLength(m.target_list)) {
    LineAt(m.target_list, static_cast<long>(insert_offset), line);
    Say(kPvBefore, line);
  } else {
    Say(kPvAtEnd);
  }
  return 0;
}

// What the preparation and the commit need of the temporary files and the
// directories, then the file's two paths. Answers 0, or -1 (said).
int ShowFileChanges(const areas::MovePaths& m) {
  for (const char* temp : {frame::g_config.TempFile1, frame::g_config.TempFile2}) {
    if (frame::DosAccess(temp, frame::kMayOpenToWrite) != 0) {
      if (DriveMapped(temp == frame::g_config.TempFile1 ? "TempFile1" : "TempFile2", temp)) Say(kPvNoTemporary, temp);
      return -1;
    }
  }
  // What the replacement of the lists and the file move need; the move
  // proves them in its preparation, before the first list is replaced.
  for (const char* list : {m.source_list, m.target_list}) {
    if (!DirectoryTakesFiles(list)) {
      Say(kPvNoListDirectory, list);
      return -1;
    }
  }
  if (frame::DosAccess(m.target_file, frame::kMayOpenToWrite) != 0) {
    Say(kPvNoTargetFile, m.target_file);
    return -1;
  }
  bool rename = areas::RenameReaches(m.source_file, m.target_file);
  // A rename takes the file out of its directory; after a copy to another
  // file system a source that cannot be deleted is only logged.
  if (rename && !DirectoryTakesFiles(m.source_file)) {
    Say(kPvNoSourceChange, m.source_file);
    return -1;
  }
  Say(kPvFiles, m.source_file, m.target_file, Text(rename ? kPvRenamed : kPvCopied));
  return 0;
}

// What the move would do once its checks passed. Answers the status.
int ShowMove(const areas::MoveRequest& move, const areas::MovePlan& plan, unsigned char* work) {
  if (ShowListChanges(move, plan, work) != 0) return -1;
  return ShowFileChanges(plan.paths);
}

// Names the list or file of this move that the pending move still changes:
// the outcome shown is the board before the recovery, which may differ.
void SayPendingChanges(const areas::Journal& pending, const areas::MovePaths& m) {
  const areas::MovePaths& p = pending.paths;
  const char* const theirs[] = {p.source_list, p.target_list, p.source_file, p.target_file};
  const char* const ours[] = {m.source_list, m.target_list, m.source_file, m.target_file};
  for (const char* path : theirs) {
    for (const char* mine : ours) {
      if (path[0] == '\0' || !SameIgnoringCase(path, mine)) continue;
      Say(kPvJournalTouches, path);
      return;
    }
  }
}

// The start-up rules of karvelo's batch mode, in its order: arguments that
// fit, a configuration that can be read, is valid and sets every protection.
// Says the first one broken.
bool PassesStartUpRules(const char* config_path, const char* file) {
  if (std::strlen(config_path) >= frame::kPathValue || std::strlen(file) >= areas::kFileName) {
    Say(kPvArguments);
    return false;
  }
  char upper[frame::kPathValue];
  frame::CopyText(upper, config_path, sizeof upper);
  frame::UpperCase(upper);
  if (frame::DosAccess(upper, frame::kMayRead) != 0) {
    frame::HostFailure cause = frame::TakeFailure();
    frame::CopyText(frame::g_config_path, upper, frame::kPathValue);
    if (DriveMapped("CONFIG", upper)) {
      Say(kPvNoConfig, upper, cause.host_path.empty() ? upper : cause.host_path.c_str(),
          cause.reason.empty() ? "?" : cause.reason.c_str());
    }
    return false;
  }
  frame::ConfigDiagnostic diagnostic;
  // karvelo also refuses a configuration that leaves a protection unset.
  bool unset = false;
  int loaded = LoadBoardConfig(config_path, &diagnostic);
  for (int key : {frame::kSecurityKey, frame::kNotAreaOriKey, frame::kNotAreaTarKey}) {
    if (!frame::g_config_loaded.set[key]) unset = true;
  }
  if (loaded != 0 || unset) {
    Say(kPvBadConfig, frame::g_config_path, frame::g_config_path);
    return false;
  }
  return true;
}

// The batch move as karvelo reads it from its arguments.
areas::MoveRequest RequestOf(const char* file, const char* origin, const char* target) {
  areas::MoveRequest m{};
  frame::CopyText(m.file_name, file, areas::kFileName);
  frame::UpperCase(m.file_name);
  char number[frame::kPathValue];
  frame::CopyText(number, origin, sizeof number);
  m.origin_area = static_cast<std::int16_t>(frame::ReadInteger(number));
  frame::CopyText(number, target, sizeof number);
  m.target_area = static_cast<std::int16_t>(frame::ReadInteger(number));
  frame::CopyText(m.requester, "LOCAL", areas::kUserName);
  return m;
}

// False when the transaction lock cannot be opened to write (said); says
// when another process holds it now.
bool LockUsable() {
  char lock[frame::kPathSize + sizeof kLockSuffix];
  std::snprintf(lock, sizeof lock, "%s%s", frame::g_config.TempFile1, kLockSuffix);
  if (frame::DosAccess(lock, frame::kMayOpenToWrite) != 0) {
    if (DriveMapped("TempFile1", lock)) Say(kPvNoLock, lock);
    return false;
  }
  if (frame::DosLockHeld(lock)) Say(kPvLockHeld, lock);
  return true;
}

// What a move left pending means for this one, which first finishes it:
// kPendingStops when it cannot be finished (said), kPendingMove with the
// journal in *pending, kNoPendingMove.
enum Pending : int { kNoPendingMove, kPendingMove, kPendingStops };

Pending LookAtPending(areas::Journal* pending) {
  char journal_path[areas::kHelperPath];
  int journal = ReadPendingJournal(pending, journal_path);
  if (journal == areas::kJournalDamaged) {
    Say(kPvJournalDamaged, journal_path);
    return kPendingStops;
  }
  if (journal != areas::kJournalComplete) return kNoPendingMove;
  char not_as_recorded[areas::kHelperPath];
  if (areas::LookAtPendingMove(*pending, not_as_recorded) != 0) {
    Say(kPvJournalNotAsRecorded, journal_path, not_as_recorded);
    return kPendingStops;
  }
  Say(kPvJournal, pending->file_name, static_cast<int>(pending->origin_area), static_cast<int>(pending->target_area),
      journal_path);
  return kPendingMove;
}

// The move's own checks, each shown with its outcome, then what the move
// would do; pending is the move finished first, or null. Answers the status.
int ShowChecks(const areas::MoveRequest& m, unsigned char* work, const areas::Journal* pending) {
  int decided = areas::kStepCountAreas;
  areas::MovePlan plan;
  int status = areas::CheckMove(m, work, &plan, &decided);
  if (pending != nullptr) SayPendingChanges(*pending, plan.paths);
  int last = decided < areas::kStepsPassed ? decided : areas::kStepsPassed;
  for (int step = areas::kStepCountAreas; step < last; ++step) Say(kPvPassed, Text(kPvStepCountAreas + step - 1));
  const char* held = HeldFile(plan.paths);
  if (status != 0) {
    ShowDecision(m, plan.paths, decided, status);
    return held != nullptr ? FinishHeld(status, held) : Finish(status);
  }
  int shown = ShowMove(m, plan, work);
  return held != nullptr ? FinishHeld(shown & 0xFF, held) : Finish(shown);
}

}  // namespace

int PreviewMove(const char* config_path, const char* file, const char* origin, const char* target) {
  ResetReport();
  frame::g_logs_silent = true;
  // The preview waits for nobody: a file that another process holds is named.
  frame::g_held_retry.retries = 0;
  UseFrench(false);
  if (!PassesStartUpRules(config_path, file)) return Finish(-1);
  areas::MoveRequest m = RequestOf(file, origin, target);
  Say(kPvTitle, m.file_name, static_cast<int>(m.origin_area), static_cast<int>(m.target_area));
  if (m.origin_area == m.target_area) {
    Say(kPvSameArea);
    return Finish(-1);
  }
  areas::WorkBuffer work;
  if (!work.Ok() || !LockUsable()) return Finish(-1);
  // The transaction first finishes a move that an earlier run left pending.
  areas::Journal pending{};
  Pending state = LookAtPending(&pending);
  if (state == kPendingStops) return Finish(-1);
  return ShowChecks(m, work.bytes, state == kPendingMove ? &pending : nullptr);
}

}  // namespace check
