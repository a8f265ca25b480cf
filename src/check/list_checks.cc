// Checks of the area list and the file lists: the area records (length, line
// ends, Ctrl-Z), each area's list and directory, lists shared by two areas,
// and each list against its directory, the order that the insertion search
// relies on, description blocks, line ends and NUL bytes. A list is read in
// pieces, so a list of any length is checked in the same memory.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "areas/area_list.h"
#include "areas/file_list_rewrite.h"
#include "areas/journal.h"
#include "areas/transfer.h"
#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/text.h"

namespace check {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr int kRecordRead = areas::kAreaRecord + 1;
constexpr int kListPathEnd = 30;     // first byte after the list path field
constexpr int kDirectoryEnd = 60;    // first byte after the directory field
constexpr int kDescriptionEnd = 94;  // a line end may stand from here on

// Bytes of a list read at a time.
constexpr std::size_t kListPiece = 65536;
// Bytes of an entry line kept: the 12-byte name field, the 14th byte the
// insertion search looks at, and a terminator.
constexpr std::size_t kLineHead = 16;
constexpr std::size_t kNameField = 12;
// Longest DOS name: 8 characters, a dot and 3.
constexpr std::size_t kDosName = 12;

const char* DirList() { return frame::g_config.DirList; }

// One record's bytes: where a line end or a Ctrl-Z stands inside it.
void CheckRecord(int record, const char* bytes, int n, bool last) {
  const void* z = std::memchr(bytes, kCtrlZ, static_cast<std::size_t>(n));
  if (z != nullptr) {
    if (last && n == 1) {
      Problem(kWarning, DirList(), kAtRecord, record, kAreaCtrlZEnd, kDoAreaCtrlZ);
    } else {
      Problem(kError, DirList(), kAtRecord, record, kAreaCtrlZ, kDoAreaCtrlZ);
    }
    return;
  }
  if (n != areas::kAreaRecord) {
    Problem(last ? kWarning : kError, DirList(), kAtRecord, record, kAreaShort, kDoAreaRecord, n);
    return;
  }
  for (int i = 0; i < kDescriptionEnd; ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    int field = i < kListPathEnd ? kFieldList : i < kDirectoryEnd ? kFieldDirectory : kFieldDescription;
    Problem(field == kFieldDescription ? kWarning : kError, DirList(), kAtRecord, record, kAreaLineEnd,
            kDoAreaRecord, Text(field), n);
    return;
  }
}

// Reads the records of the area list for their bytes. Returns the number of
// records, or -1 when it cannot be read.
int CheckRecords() {
  frame::DosFile file;
  if (frame::DosOpen(DirList(), frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return -1;
  char line[kRecordRead];
  char next[kRecordRead];
  int n = frame::DosReadLine(file, line, kRecordRead);
  int records = 0;
  while (n > 0) {
    int m = frame::DosReadLine(file, next, kRecordRead);
    if (m < 0) return -1;
    CheckRecord(++records, line, n, m == 0);
    std::memcpy(line, next, static_cast<std::size_t>(m > 0 ? m : 0));
    n = m;
  }
  if (n < 0) return -1;
  if (records == 0) Problem(kError, DirList(), kWholeFile, 0, kAreaNone, kDoAreaNone);
  return records;
}

bool HostOf(const char* dos_path, std::string* host) { return frame::HostPath(dos_path, host); }

// True when the directory of path (a directory field ends with its
// backslash) takes a new file and lets one go for the user that runs the
// check, proved as the move proves it but without ever naming a file there.
bool TakesFiles(const char* path, const char* helper) {
  char probe[areas::kHelperPath];
  std::size_t cut = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i + 1;
  }
  std::snprintf(probe, sizeof probe, "%.*s%s", static_cast<int>(cut), path, helper);
  bool takes = frame::DosProveDirectory(probe, false) == 0;
  frame::ForgetFailure();
  return takes;
}

void CheckArea(int area, std::vector<AreaPaths>* all, std::vector<std::string>* hosts) {
  AreaPaths a;
  // The check reads as the sysop at the console would (its logs are silent).
  auto number = static_cast<std::int16_t>(area);
  areas::ReadAreaRecordAsWritten(number, areas::kListPath, "LOCAL", a.list);
  areas::ReadAreaRecordAsWritten(number, areas::kDirectory, "LOCAL", a.directory);
  std::string host;
  if (a.list[0] == '\0') {
    Problem(kError, DirList(), kAtRecord, area, kAreaNoListPath, kDoAreaNoListPath);
  } else if (DriveMapped(Text(kFieldList), a.list, area)) {
    if (frame::DosAccess(a.list, frame::kExists) != 0) {
      Problem(kError, DirList(), kAtRecord, area, kAreaNoList, kDoAreaNoList, a.list);
    } else if (frame::DosAccess(a.list, frame::kMayReadWrite) != 0) {
      std::string owner;
      if (frame::DosOtherOwner(a.list, &owner)) {
        Problem(kError, DirList(), kAtRecord, area, kAreaListOwner, kDoAreaListOwner, a.list, owner.c_str());
      } else {
        Problem(kError, DirList(), kAtRecord, area, kAreaListReadOnly, kDoAreaListReadOnly, a.list);
      }
    } else {
      a.list_usable = true;
      char names[frame::kPathSize * 2];
      if (TwoSpellings(a.list, names, sizeof names))
        Problem(kWarning, DirList(), kAtRecord, area, kAreaSpellings, kDoPathSpellings, a.list, names);
      // The new list takes the old one's place by a rename in its directory.
      if (!TakesFiles(a.list, areas::kSourceListHelper))
        Problem(kError, DirList(), kAtRecord, area, kAreaListDirNoFile, kDoAreaDirNoFile, a.list);
    }
    if (HostOf(a.list, &host)) {
      for (std::size_t i = 0; i < hosts->size(); ++i) {
        if ((*hosts)[i] != host) continue;
        a.same_list_as = static_cast<int>(i) + 1;
        Problem(kError, DirList(), kAtRecord, area, kAreaShared, kDoAreaShared, a.list, a.same_list_as);
        break;
      }
    }
  }
  hosts->push_back(a.same_list_as == 0 ? host : std::string());
  std::size_t length = std::strlen(a.directory);
  if (length == 0 || a.directory[length - 1] != '\\') {
    Problem(kError, DirList(), kAtRecord, area, kAreaNoBackslash, kDoAreaNoBackslash, a.directory);
  } else if (DriveMapped(Text(kFieldDirectory), a.directory, area)) {
    if (frame::DosAccess(a.directory, frame::kExists) != 0) {
      Problem(kError, DirList(), kAtRecord, area, kAreaNoDirectory, kDoAreaNoDirectory, a.directory);
    } else {
      a.directory_usable = true;
      // A file moved in or out is a new or a removed name of the directory.
      if (!TakesFiles(a.directory, areas::kMoveHelper))
        Problem(kError, DirList(), kAtRecord, area, kAreaDirNoFile, kDoAreaDirNoFile, a.directory);
    }
  }
  all->push_back(a);
}

// ---- file lists ----

bool DosNameCharacter(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

// True for a word that can be a DOS file name (8 characters, a dot, 3, with
// at least one letter or digit): a list line that starts with one is an entry;
// other lines are headers and footers.
bool DosName(const char* word) {
  std::size_t length = std::strlen(word);
  if (length == 0 || length > kDosName) return false;
  const char* dot = std::strchr(word, '.');
  std::size_t base = dot != nullptr ? static_cast<std::size_t>(dot - word) : length;
  if (base == 0 || base > 8) return false;
  if (dot != nullptr && (std::strchr(dot + 1, '.') != nullptr || length - base - 1 > 3)) return false;
  bool alnum = false;
  for (const char* p = word; *p != '\0'; ++p) {
    if (p == dot) continue;
    unsigned char c = static_cast<unsigned char>(*p);
    if (!DosNameCharacter(c)) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) alnum = true;
  }
  return alnum;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

bool Whitespace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Order of two name fields as the insertion search compares them: 12 bytes
// as unsigned bytes, up to a zero byte.
int CompareFields(const char* a, const char* b) {
  for (std::size_t i = 0; i < kNameField; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// The directory's files, upper-cased and sorted, and which of them an entry names.
struct DirectoryFiles {
  bool known = false;
  std::vector<std::string> names;  // as on disk, sorted by their upper-case form
  std::vector<std::string> keys;   // upper-case forms
  std::vector<char> named;
};

void ReadDirectory(const char* dir, DirectoryFiles* files) {
  std::vector<std::string> names;
  if (frame::DosListDir(dir, &names) != 0) return;
  files->known = true;
  std::vector<std::pair<std::string, std::string>> both;
  for (const std::string& name : names) both.emplace_back(Upper(name), name);
  std::sort(both.begin(), both.end());
  for (std::size_t i = 0; i < both.size(); ++i) {
    if (i > 0 && both[i].first == both[i - 1].first) {
      char two[frame::kPathSize * 2];
      std::snprintf(two, sizeof two, "%s, %s", both[i - 1].second.c_str(), both[i].second.c_str());
      Problem(kWarning, dir, kWholeFile, 0, kDirSpellings, kDoPathSpellings, both[i].first.c_str(), two);
    }
    files->keys.push_back(both[i].first);
    files->names.push_back(both[i].second);
  }
  files->named.assign(files->keys.size(), 0);
}

// Marks the file named by an entry; false when the directory has no such file.
bool MarkNamed(DirectoryFiles* files, const char* name) {
  std::string key = Upper(name);
  auto it = std::lower_bound(files->keys.begin(), files->keys.end(), key);
  if (it == files->keys.end() || *it != key) return false;
  for (auto at = it; at != files->keys.end() && *at == key; ++at)
    files->named[static_cast<std::size_t>(at - files->keys.begin())] = 1;
  return true;
}

// The walk over one list, line by line.
struct ListWalk {
  const char* list;
  const char* directory;
  DirectoryFiles* files;
  const char* pending;  // the file a pending move puts right in this directory, or ""
  long line = 1;              // number of the line being read
  char head[kLineHead] = {};  // its first bytes
  std::size_t head_length = 0;
  long line_length = 0;
  // The description block being read.
  bool in_block = false;
  char block_name[kDosName + 1] = {};
  long block_length = 0;
  long block_line = 0;
  // The last line that the insertion search compares.
  bool have_previous = false;
  char previous[kLineHead] = {};
  long previous_line = 0;
  bool order_reported = false;
  bool nul_reported = false;
};

void EndBlock(ListWalk& w) {
  if (w.in_block && w.block_length > areas::kBlockLimit) {
    Problem(kError, w.list, kAtLine, w.block_line, kListBlockTooLong, kDoListBlockTooLong, w.block_name,
            w.block_length);
  }
  w.in_block = false;
}

// The name field of a line as the comparison sees it, cut at its line end.
void FieldOf(const ListWalk& w, char* field) {
  std::memset(field, 0, kLineHead);
  for (std::size_t i = 0; i < w.head_length && i < kNameField; ++i) {
    if (w.head[i] == '\r' || w.head[i] == '\n') break;
    field[i] = w.head[i];
  }
}

void EntryLine(ListWalk& w) {
  char word[kDosName + 2] = {};
  std::size_t n = 0;
  while (n < w.head_length && n <= kDosName && !Whitespace(static_cast<unsigned char>(w.head[n])) &&
         w.head[n] != '\0') {
    word[n] = w.head[n];
    ++n;
  }
  word[n] = '\0';
  // Prose headers ("Files of this area") begin with a word that could be a
  // name too: an entry's name has an extension, or stands in its column,
  // followed by two spaces, a tab or the line end.
  bool spaced = n + 1 >= w.head_length || w.head[n] != ' ' || w.head[n + 1] == ' ';
  if (!DosName(word) || (std::strchr(word, '.') == nullptr && !spaced)) return;
  if (w.line == 1) {
    Problem(kError, w.list, kAtLine, w.line, kListFirstLine, kDoListFirstLine, word);
  } else {
    bool lower = false;
    for (const char* p = word; *p != '\0'; ++p) lower = lower || (*p >= 'a' && *p <= 'z');
    if (lower) Problem(kWarning, w.list, kAtLine, w.line, kListLowerCase, kDoListLowerCase, word);
  }
  if (w.files->known && !MarkNamed(w.files, word) && Upper(word) != Upper(w.pending)) {
    Problem(kError, w.list, kAtLine, w.line, kListNotOnDisk, kDoListNotOnDisk, word, w.directory);
  }
  w.in_block = true;
  frame::CopyText(w.block_name, word, sizeof w.block_name);
  w.block_length = w.line_length;
  w.block_line = w.line;
}

void EndLine(ListWalk& w) {
  unsigned char first = static_cast<unsigned char>(w.head[0]);
  if (first == ' ' && w.in_block) {
    w.block_length += w.line_length;
  } else {
    EndBlock(w);
    if (!Whitespace(first) && w.head_length > 0) {
      char field[kLineHead];
      FieldOf(w, field);
      if (w.line > 1) {
        if (w.have_previous && !w.order_reported && CompareFields(field, w.previous) < 0) {
          w.order_reported = true;
          Problem(kWarning, w.list, kAtLine, w.line, kListOrder, kDoListOrder, field, w.previous_line,
                  w.previous);
        }
        std::memcpy(w.previous, field, kLineHead);
        w.previous_line = w.line;
        w.have_previous = true;
      }
      EntryLine(w);
    }
  }
  ++w.line;
  w.head_length = 0;
  w.line_length = 0;
}

// Takes n bytes of the list into the walk.
void Feed(ListWalk& w, const char* bytes, std::size_t n) {
  if (!w.nul_reported && std::memchr(bytes, '\0', n) != nullptr) {
    w.nul_reported = true;
    long line = w.line;
    for (std::size_t i = 0; i < n && bytes[i] != '\0'; ++i) line += bytes[i] == '\n';
    Problem(kError, w.list, kAtLine, line, kListNul, kDoListNul);
  }
  std::size_t at = 0;
  while (at < n) {
    const char* lf = static_cast<const char*>(std::memchr(bytes + at, '\n', n - at));
    std::size_t end = lf != nullptr ? static_cast<std::size_t>(lf - bytes) + 1 : n;
    for (std::size_t i = at; i < end && w.head_length < kLineHead - 1; ++i) w.head[w.head_length++] = bytes[i];
    w.line_length += static_cast<long>(end - at);
    at = end;
    if (lf != nullptr) EndLine(w);
  }
}

// Files in the directory that no entry names (the list itself, its backup
// and the helper files are left out).
void ReportUnlisted(const AreaPaths& area, const DirectoryFiles& files) {
  const char* list_name = area.list;
  for (const char* p = area.list; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') list_name = p + 1;
  char backup[frame::kPathSize + 8];
  areas::BackupName(list_name, backup, sizeof backup);
  const std::string upper_list = Upper(list_name);
  const std::string upper_backup = Upper(backup);
  for (std::size_t i = 0; i < files.keys.size(); ++i) {
    if (files.named[i]) continue;
    const std::string& key = files.keys[i];
    if (key == upper_list || key == upper_backup || key == areas::kMoveHelper ||
        key == areas::kSourceListHelper || key == areas::kTargetListHelper)
      continue;
    Problem(kWarning, area.directory, kWholeFile, 0, kListUnlisted, kDoListUnlisted,
            files.names[i].c_str(), area.list);
  }
}

// The name of the file that a pending move names in this directory, when that
// file is still on one of its two sides: its list already replaced and the
// file not yet moved is what the recovery finishes, and advice to edit the
// list or remove the file would undo that move. "" otherwise.
std::string PendingHere(const AreaPaths& area, const areas::Journal* pending) {
  if (pending == nullptr) return "";
  std::string here = Upper(std::string(area.directory) + pending->file_name);
  if (here != Upper(pending->paths.source_file) && here != Upper(pending->paths.target_file)) return "";
  for (const char* side : {pending->paths.source_file, pending->paths.target_file}) {
    if (frame::DosAccess(side, frame::kExists) == 0) return pending->file_name;
  }
  return "";
}

void CheckList(const AreaPaths& area, const areas::Journal* pending) {
  DirectoryFiles files;
  if (area.directory_usable) ReadDirectory(area.directory, &files);
  const std::string pending_name = PendingHere(area, pending);
  if (files.known && !pending_name.empty()) MarkNamed(&files, pending_name.c_str());
  // A move from this area reads its list denying writes to others.
  CheckHeld(area.list, frame::kRead, frame::kShareDenyWrite);
  frame::DosFile file;
  if (frame::DosOpen(area.list, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) {
    Problem(kError, area.list, kWholeFile, 0, kListUnreadable, kDoListUnreadable);
    return;
  }
  std::unique_ptr<char[]> piece(new char[kListPiece]);
  ListWalk w{area.list, area.directory, &files, pending_name.c_str()};
  long total = 0;
  char last = '\n';
  for (;;) {
    long got = frame::DosRead(file, piece.get(), kListPiece);
    if (got < 0) {
      Problem(kError, area.list, kWholeFile, 0, kListUnreadable, kDoListUnreadable);
      return;
    }
    if (got == 0) break;
    Feed(w, piece.get(), static_cast<std::size_t>(got));
    total += got;
    last = piece[static_cast<std::size_t>(got) - 1];
  }
  if (total > 0 && last != '\n') {
    Problem(kWarning, area.list, kAtLine, w.line, kListNoLineEnd, kDoListNoLineEnd);
    EndLine(w);
  }
  EndBlock(w);
  if (files.known) ReportUnlisted(area, files);
}

}  // namespace

int CheckAreaList(std::vector<AreaPaths>* areas_found) {
  areas_found->clear();
  if (frame::DosAccess(DirList(), frame::kMayRead) != 0) return -1;  // reported with the paths
  CheckHeld(DirList(), frame::kRead, frame::kShareDenyNone);
  int records = CheckRecords();
  if (records < 0) return -1;
  std::vector<std::string> hosts;
  for (int area = 1; area <= records; ++area) CheckArea(area, areas_found, &hosts);
  return records;
}

void CheckFileLists(const std::vector<AreaPaths>& all) {
  char journal_path[areas::kHelperPath];
  areas::Journal journal{};
  bool pending = ReadPendingJournal(&journal, journal_path) == areas::kJournalComplete;
  for (const AreaPaths& area : all) {
    if (!area.list_usable || area.same_list_as != 0) continue;
    CheckList(area, pending ? &journal : nullptr);
  }
}

}  // namespace check
