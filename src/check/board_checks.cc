// Checks of the templates (placeholders, expanded length), of files left on
// the board (temporary files, helper files of a copy, a held move lock) and
// the one-spelling test of a path.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "areas/journal.h"
#include "areas/move_request.h"
#include "areas/transfer.h"
#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/host.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "requests/templates.h"

namespace check {

namespace {

// The lock of a move transaction sits beside TempFile1 under this suffix.
constexpr char kLockSuffix[] = ".LCK";

// A file name as long as a request can give, for the expansion of the templates.
constexpr char kLongestName[] = "XXXXXXXX.XXX";

void CheckTemplate(const char* key, const char* path) {
  if (frame::DosAccess(path, frame::kMayRead) != 0) return;  // reported with the paths
  CheckHeld(path, frame::kRead, frame::kShareCompat);
  // The expansion reads the area descriptions of the request's areas: the
  // first area stands for them, and the file name is as long as one can be.
  areas::MoveRequest saved = areas::g_move;
  frame::CopyText(areas::g_move.file_name, kLongestName, areas::kFileName);
  areas::g_move.origin_area = 1;
  areas::g_move.target_area = 1;
  areas::g_move.good_area = 1;
  std::unique_ptr<char[]> text(new char[msgbase::kMessageText + 1]());
  requests::TemplateDiagnostic d;
  requests::ExpandTemplate(path, text.get(), &d);
  areas::g_move = saved;
  if (d.unknown > 0) {
    Problem(kWarning, path, kAtLine, d.unknown_line, kTemplateUnknown, kDoTemplateUnknown, d.unknown_name,
            d.unknown);
  }
  if (d.unclosed_line != 0) {
    Problem(kWarning, path, kAtLine, d.unclosed_line, kTemplateUnclosed, kDoTemplateUnclosed);
  }
  if (d.too_long) {
    Problem(kError, path, kWholeFile, 0, kTemplateTooLong, kDoTemplateTooLong, key);
  }
}

// Reports a leftover once, although several areas may share its directory.
void CheckLeftover(const char* path, int what, std::vector<std::string>* seen) {
  for (const std::string& done : *seen)
    if (SameIgnoringCase(done.c_str(), path)) return;
  seen->push_back(path);
  if (frame::DosAccess(path, frame::kExists) == 0)
    Problem(kWarning, path, kWholeFile, 0, what, kDoLeftover);
}

// Joins a directory (ending with a separator or not) and a name.
void InDirectory(const char* dir, const char* name, char* out, std::size_t size) {
  std::size_t n = std::strlen(dir);
  bool separated = n > 0 && (dir[n - 1] == '\\' || dir[n - 1] == '/' || dir[n - 1] == ':');
  std::snprintf(out, size, "%s%s%s", dir, separated || n == 0 ? "" : "\\", name);
}

bool Exists(const char* path) { return path[0] != '\0' && frame::DosAccess(path, frame::kExists) == 0; }

// A journal left by a move whose commit was stopped, and what the next run
// of karvelo will do with it: each step still to do is recognised from the
// files as they are, as the recovery recognises it.
// The files that a complete journal names go into seen: the recovery puts
// them in place, they are no leftovers.
void CheckJournal(std::vector<std::string>* seen) {
  char path[areas::kHelperPath];
  areas::Journal j{};
  int state = ReadPendingJournal(&j, path);
  if (state == kNoJournal) return;
  if (state == areas::kJournalTorn) {
    Problem(kWarning, path, kWholeFile, 0, kLeftJournalTorn, kDoLeftJournal);
    return;
  }
  if (state != areas::kJournalComplete) {
    Problem(kError, path, kWholeFile, 0, kLeftJournalDamaged, kDoLeftJournalDamaged);
    return;
  }
  for (const char* named : {j.new_source_list, j.new_target_list, j.file_copy})
    if (named[0] != '\0') seen->push_back(named);
  // The recovery goes by the sizes and checksums the journal records: a file
  // that has neither the old nor the recorded ones stops every run.
  char shown[areas::kHelperPath];
  if (areas::LookAtPendingMove(j, shown) != 0) {
    Problem(kError, shown, kWholeFile, 0, kLeftJournalNotAsRecorded, kDoLeftJournalDamaged, path);
    return;
  }
  Problem(kWarning, path, kWholeFile, 0, kLeftJournal, kDoLeftJournal, j.file_name,
          static_cast<int>(j.origin_area), static_cast<int>(j.target_area));
  // A list is still to be replaced when it is not the new one (by the
  // evidence), or, in an older journal, while its replacement is there.
  bool source_left = j.has_sums ? !areas::FileMatches(j.paths.source_list, j.new_source_size, j.new_source_sum, j.sum_kind)
                                : Exists(j.new_source_list);
  bool target_left = j.has_sums ? !areas::FileMatches(j.paths.target_list, j.new_target_size, j.new_target_sum, j.sum_kind)
                                : Exists(j.new_target_list);
  if (source_left) Say(kJournalStepList, j.new_source_list, j.paths.source_list);
  if (target_left) Say(kJournalStepList, j.new_target_list, j.paths.target_list);
  bool copy = j.file_copy[0] != '\0';
  if (!Exists(j.paths.target_file)) Say(kJournalStepFile, copy ? j.file_copy : j.paths.source_file, j.paths.target_file);
  if (copy && Exists(j.paths.source_file)) Say(kJournalStepDelete, j.paths.source_file);
  Say(kJournalStepLogs);
}

}  // namespace

int ReadPendingJournal(areas::Journal* journal, char* path) {
  areas::JournalPath(path);
  frame::DosFile file;
  if (frame::DosOpen(path, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return kNoJournal;
  // One byte more than a journal can hold: a longer file reads as damaged.
  std::string bytes(areas::kJournalText + 1, '\0');
  long got = frame::DosRead(file, bytes.data(), bytes.size());
  if (got < 0) got = 0;
  return areas::ParseJournal(bytes.data(), static_cast<std::size_t>(got), journal);
}

bool TwoSpellings(const char* dos_path, char* names, std::size_t size) {
  char dir[frame::kPathSize];
  DirectoryOf(dos_path, dir, sizeof dir);
  const char* name = dos_path;
  for (const char* p = dos_path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  if (*name == '\0') return false;
  std::vector<std::string> files;
  if (frame::DosListDir(dir, &files) != 0) return false;
  std::string found;
  int matches = 0;
  for (const std::string& file : files) {
    if (!SameIgnoringCase(file.c_str(), name)) continue;
    found += (matches++ == 0 ? "" : ", ") + file;
  }
  if (matches < 2) return false;
  frame::CopyText(names, found.c_str(), size);
  return true;
}

void CheckHeld(const char* path, int mode, int share) {
  if (frame::DosShareHeld(path, mode, share)) Problem(kWarning, path, kWholeFile, 0, kFileHeld, kDoFileHeld);
}

void CheckTemplates() {
  const frame::Config& c = frame::g_config;
  const char* const paths[] = {c.UserFileNameError, c.UserAreaError,     c.UserOtherAreaError,
                               c.UserAreaOriForbid, c.UserAreaTarForbid, c.UserNeedForward};
  constexpr int kFirstTemplateKey = 3;
  for (int i = 0; i < 6; ++i) CheckTemplate(frame::ConfigKeyName(kFirstTemplateKey + i), paths[i]);
}

void CheckLeftovers(const std::vector<AreaPaths>& all) {
  std::vector<std::string> seen;
  char path[areas::kHelperPath + frame::kPathSize];
  std::snprintf(path, sizeof path, "%s%s", frame::g_config.TempFile1, kLockSuffix);
  if (frame::DosLockHeld(path)) Problem(kWarning, path, kWholeFile, 0, kLeftLock, kDoLeftLock);
  // A lock that the move cannot open for writing stops every move before its checks.
  if (frame::DosAccess(path, frame::kExists) == 0 && frame::DosAccess(path, frame::kMayReadWrite) != 0) {
    std::string owner;
    if (frame::DosOtherOwner(path, &owner)) {
      Problem(kError, path, kWholeFile, 0, kLockOwner, kDoLockUnusable, path, owner.c_str());
    } else {
      Problem(kError, path, kWholeFile, 0, kLockUnusable, kDoLockUnusable, path);
    }
  }
  CheckJournal(&seen);
  CheckLeftover(frame::g_config.TempFile1, kLeftTemporary, &seen);
  CheckLeftover(frame::g_config.TempFile2, kLeftTemporary, &seen);
  for (const AreaPaths& area : all) {
    if (area.directory_usable) {
      InDirectory(area.directory, areas::kMoveHelper, path, sizeof path);
      CheckLeftover(path, kLeftHelper, &seen);
    }
    if (area.list_usable && area.same_list_as == 0) {
      char dir[frame::kPathSize];
      DirectoryOf(area.list, dir, sizeof dir);
      for (const char* helper : {areas::kSourceListHelper, areas::kTargetListHelper}) {
        InDirectory(dir, helper, path, sizeof path);
        CheckLeftover(path, kLeftHelper, &seen);
      }
    }
  }
}

namespace {

constexpr std::uint32_t kSpoolAge = 3600;  // seconds after which nobody waits for a spool file
constexpr std::size_t kSpoolStem = 8;      // the stem that KARVELO.COM reserves for a call

// True for the names of the spool's protocol: eight letters or digits (the
// answer file), with none or one of its extensions.
bool SpoolFileName(const std::string& name) {
  std::size_t dot = name.find('.');
  if ((dot == std::string::npos ? name.size() : dot) != kSpoolStem) return false;
  for (std::size_t i = 0; i < kSpoolStem; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  if (dot == std::string::npos) return true;
  for (const char* ext : {"TMP", "REQ", "RUN", "OUT", "ERR", "STS", "HST"})
    if (SameIgnoringCase(name.c_str() + dot + 1, ext)) return true;
  return false;
}

}  // namespace

void CheckSpool() {
  const std::string spool_value = frame::HostEnvironment("KARVELO_SPOOL");
  if (spool_value.empty()) return;
  const char* spool = spool_value.c_str();
  frame::OwnPaths own;  // a host path that the environment names
  std::vector<std::string> names;
  if (frame::DosListDir(spool, &names) != 0) {
    Problem(kWarning, spool, kWholeFile, 0, kSpoolUnreadable, kDoSpoolUnreadable);
    return;
  }
  std::uint32_t now = frame::DosTime();
  std::size_t n = std::strlen(spool);
  const char* separator = spool[n - 1] == '/' || spool[n - 1] == '\\' ? "" : "/";
  for (const std::string& name : names) {
    if (!SpoolFileName(name)) continue;
    // The spool is a host path or a DOS path: both separators join.
    std::string path = std::string(spool) + separator + name;
    std::uint32_t time = 0;
    if (frame::DosFileTime(path.c_str(), &time) == 0 && now > time && now - time > kSpoolAge)
      Problem(kWarning, path.c_str(), kWholeFile, 0, kSpoolOld, kDoSpoolOld);
  }
}

}  // namespace check
