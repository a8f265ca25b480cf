// Checks of the configuration: the line that makes it invalid, keys that set
// nothing or are set twice or never, values that do not mean what they look
// like, and every configured path (drive mapped, file there, access, one
// spelling).
#include <cstdlib>
#include <cstring>

#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/text.h"
#include "msgbase/formats.h"

namespace check {

namespace {

// Slots of the configuration keys (order of frame::ConfigKeyName).
constexpr int kDirListKey = 0;
constexpr int kMessageBaseKey = 1;
constexpr int kFirstLogKey = 9;  // the three logs and the two temporary files follow
constexpr int kTempFile2Key = 13;
constexpr int kToFieldKey = 14;
constexpr int kSecurityKey = 16;
constexpr int kNotAreaOriKey = 17;
constexpr int kNotAreaTarKey = 18;
constexpr int kDebugFlagKey = 19;
constexpr int kLanguageKey = 20;

// Highest security level a user record can hold.
constexpr long kTopLevel = 255;
// Highest area number a one-byte list entry can name.
constexpr long kTopListedArea = 127;

// How a run uses the file at a path.
enum PathUse : int {
  kReadIt = 0,       // must exist and be readable
  kReadWriteIt = 1,  // must exist, be readable and writable
  kCreateIt = 2,     // its directory must exist; the file, when there, writable
};

const char* Cfg() { return frame::g_config_path; }

const char* ValueOf(int key) {
  const frame::Config& c = frame::g_config;
  const char* const values[] = {
      c.DirList,         c.MessageBase,       c.UserBase,         c.UserFileNameError,
      c.UserAreaError,   c.UserOtherAreaError, c.UserAreaOriForbid, c.UserAreaTarForbid,
      c.UserNeedForward, c.ErrorLogFile,      c.UserLogFile,      c.UseLogFile,
      c.TempFile1,       c.TempFile2,         c.ToField,          c.ForwardUser,
      c.Security};
  return values[key];
}

bool AllDigits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// The drive letter of a DOS path, or 0 for a host path.
char DriveOf(const char* path) {
  char letter = path[0] >= 'a' && path[0] <= 'z' ? static_cast<char>(path[0] - 32) : path[0];
  return letter >= 'A' && letter <= 'Z' && path[1] == ':' ? letter : 0;
}

// Drives already reported as unmapped, so that each is named once.
bool g_unmapped[26];

void CheckOnePath(const char* key, const char* path, int use) {
  if (!DriveMapped(key, path)) return;
  if (use == kCreateIt) {
    // Logs and temporary files are opened with the host's own rule.
    if (frame::DosAccess(path, frame::kMayOpenToWrite) == 0) return;
    bool there = frame::DosAccess(path, frame::kExists) == 0;
    Problem(kError, Cfg(), kWholeFile, 0, there ? kPathReadOnly : kPathNoDirectory,
            there ? kDoPathReadOnly : kDoPathNoDirectory, key, path);
    return;
  }
  if (frame::DosAccess(path, frame::kExists) != 0) {
    Problem(kError, Cfg(), kWholeFile, 0, kPathMissing, kDoPathMissing, key, path);
    return;
  }
  if (frame::DosAccess(path, frame::kMayRead) != 0) {
    Problem(kError, Cfg(), kWholeFile, 0, kPathUnreadable, kDoPathUnreadable, key, path);
    return;
  }
  if (use == kReadWriteIt && frame::DosAccess(path, frame::kMayOpenToWrite) != 0) {
    Problem(kError, Cfg(), kWholeFile, 0, kPathReadOnly, kDoPathReadOnly, key, path);
    return;
  }
  char other[frame::kPathSize * 2];
  if (TwoSpellings(path, other, sizeof other)) {
    Problem(kWarning, Cfg(), kWholeFile, 0, kPathSpellings, kDoPathSpellings, key, path, other);
  }
}

// The key that a written key was meant to be: the same but for case and the
// spaces around it; nullptr when there is none.
const char* NearKey(const char* written) {
  char key[frame::kConfigLine];
  frame::CopyText(key, written, sizeof key);
  frame::TrimBlanks(key);
  for (int k = 0; k < frame::kConfigKeys; ++k)
    if (SameIgnoringCase(key, frame::ConfigKeyName(k))) return frame::ConfigKeyName(k);
  return nullptr;
}

// The numbers of an area list value, as the loader reads them, against what
// they were meant to say and the areas that exist.
void CheckAreaNumbers(const frame::ConfigDiagnostic& d, int key, int area_count) {
  const char* raw = d.raw[key];
  int line = d.set_line[key];
  int entries = 0;
  for (const char* p = raw; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char* end = std::strchr(p, ' ');
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
    char token[frame::kConfigLine];
    frame::CopyText(token, p, length + 1 < sizeof token ? length + 1 : sizeof token);
    p += length;
    // The loader skips everything up to a digit, then reads to the next space.
    const char* digits = token;
    while (*digits != '\0' && (*digits < '0' || *digits > '9')) ++digits;
    if (*digits == '\0') {
      Problem(kWarning, Cfg(), kAtLine, line, kCfgAreaIgnored, kDoCfgAreaToken,
              frame::ConfigKeyName(key), token);
      continue;
    }
    long number = frame::ReadInteger(digits);
    ++entries;
    if (!AllDigits(token)) {
      Problem(kWarning, Cfg(), kAtLine, line, kCfgAreaToken, kDoCfgAreaToken,
              frame::ConfigKeyName(key), token, number);
    }
    if (number > kTopListedArea || number == 0) {
      Problem(kWarning, Cfg(), kAtLine, line, kCfgAreaUnnamable, kDoCfgAreaUnnamable,
              frame::ConfigKeyName(key), number);
    } else if (area_count >= 0 && number > area_count) {
      Problem(kWarning, Cfg(), kAtLine, line, kCfgAreaNone, kDoCfgAreaNone, frame::ConfigKeyName(key),
              number, area_count);
    }
  }
  if (entries > static_cast<int>(frame::kAreaListValue)) {
    Problem(kWarning, Cfg(), kAtLine, line, kCfgAreaTooMany, kDoCfgAreaTooMany,
            frame::ConfigKeyName(key), entries);
  }
}

// Why the load stopped before the end of the file. Returns false when
// nothing more can be told of the lines (the file could not be opened or
// read through).
bool ReportStop(const frame::ConfigDiagnostic& d) {
  switch (d.stop) {
    case frame::kConfigCannotOpen: {
      // The open's own cause: where the path leads on the host, and why it failed.
      frame::HostFailure cause = frame::TakeFailure();
      if (DriveMapped("CONFIG", Cfg())) {
        Problem(kError, Cfg(), kWholeFile, 0, kCfgCannotOpen, kDoCfgCannotOpen,
                cause.host_path.empty() ? Cfg() : cause.host_path.c_str(),
                cause.reason.empty() ? "?" : cause.reason.c_str());
      }
      return false;
    }
    case frame::kConfigReadError:
      Problem(kError, Cfg(), kAtLine, d.stop_line, kCfgReadError, kDoCfgCannotOpen);
      return false;
    case frame::kConfigNoEquals:
      Problem(kError, Cfg(), kAtLine, d.stop_line, kCfgNoEquals, kDoCfgNoEquals);
      return true;
    case frame::kConfigTooLong: {
      // The loader's own capacity of the key's value, so that both say the same.
      const char* name = d.stop_key >= 0 ? frame::ConfigKeyName(d.stop_key) : "?";
      int limit = static_cast<int>(frame::ConfigValueLimit(d.stop_key));
      Problem(kError, Cfg(), kAtLine, d.stop_line, kCfgTooLong, kDoCfgTooLong, name, limit);
      return true;
    }
    default:
      return true;
  }
}

// Lines read up to the stop that hold a NUL byte, come in pieces, set
// nothing or name a key that an earlier line set.
void ReportLineNotes(const frame::ConfigDiagnostic& d) {
  if (d.nul_line != 0) Problem(kWarning, Cfg(), kAtLine, d.nul_line, kCfgNul, kDoCfgNul);
  if (d.piece_line != 0) {
    // The first piece's value is cut, the second piece is a line of its own.
    Problem(kError, Cfg(), kAtLine, d.piece_line, kCfgPieces, kDoCfgPieces);
  }
  for (int i = 0; i < d.unmatched && i < frame::kConfigNotes; ++i) {
    const char* near = NearKey(d.notes[i].key);
    if (near != nullptr) {
      Problem(kWarning, Cfg(), kAtLine, d.notes[i].line, kCfgNearKey, kDoCfgNearKey, near, d.notes[i].key);
    } else {
      Problem(kWarning, Cfg(), kAtLine, d.notes[i].line, kCfgNoSuchKey, kDoCfgNoSuchKey, d.notes[i].key);
    }
  }
  if (d.unmatched > frame::kConfigNotes) {
    Problem(kWarning, Cfg(), kWholeFile, 0, kCfgMoreKeys, kDoCfgNoSuchKey,
            d.unmatched - frame::kConfigNotes);
  }
  for (int key = 0; key < frame::kConfigKeys; ++key) {
    if (d.repeat_line[key] != 0) {
      Problem(kWarning, Cfg(), kAtLine, d.repeat_line[key], kCfgRepeated, kDoCfgRepeated,
              frame::ConfigKeyName(key), d.set_line[key]);
    }
  }
}

// Blanks after "=" or before the line end stay in the value: a path then
// names no file, a name no user. Between area numbers they only separate.
void ReportValueBlanks(const frame::ConfigDiagnostic& d) {
  for (int key = 0; key < frame::kConfigKeys; ++key) {
    const char* raw = d.raw[key];
    std::size_t n = std::strlen(raw);
    if (d.set_line[key] == 0 || n == 0 || key == kNotAreaOriKey || key == kNotAreaTarKey) continue;
    if (raw[0] == ' ' || raw[0] == '\t' || raw[n - 1] == ' ' || raw[n - 1] == '\t') {
      Problem(kWarning, Cfg(), kAtLine, d.set_line[key], kCfgValueBlanks, kDoCfgValueBlanks,
              frame::ConfigKeyName(key), raw);
    }
  }
}

// Without a path or a name, a run works on files named after the keys;
// without the level or an area list, karvelo refuses to run; without the
// switch or the language, it works, debugging off, in English.
void ReportUnsetKeys(const frame::ConfigDiagnostic& d) {
  for (int key = 0; key < frame::kConfigKeys; ++key) {
    if (d.set_line[key] != 0) continue;
    if (key == kSecurityKey || key == kNotAreaOriKey || key == kNotAreaTarKey) {
      Problem(kError, Cfg(), kWholeFile, 0, kCfgProtectionMissing, kDoCfgProtectionMissing,
              frame::ConfigKeyName(key));
      continue;
    }
    Problem(key < kNotAreaOriKey ? kError : kWarning, Cfg(), kWholeFile, 0, kCfgMissing, kDoCfgMissing,
            frame::ConfigKeyName(key));
  }
}

}  // namespace

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

bool DriveMapped(const char* what, const char* path, int area_record) {
  const char* naming = area_record != 0 ? frame::g_config.DirList : Cfg();
  // A file that the board's DOS side can write names only paths on the mapped drives.
  if (frame::LiesInsideDrives(naming) && frame::ConfinePath(path) != 0) {
    frame::ForgetFailure();
    Problem(kError, naming, area_record != 0 ? kAtRecord : kWholeFile, area_record, kPathLeaves, kDoPathLeaves, what,
            path);
    return false;
  }
  char drive = DriveOf(path);
  if (drive == 0) return true;
  if (!frame::DriveRoot(drive).empty()) return true;
  if (!g_unmapped[drive - 'A']) {
    g_unmapped[drive - 'A'] = true;
    const char* file = naming;
    Problem(kError, file, area_record != 0 ? kAtRecord : kWholeFile, area_record, kPathUnmapped, kDoPathUnmapped,
            static_cast<int>(drive), what, path);
  }
  return false;
}

void DirectoryOf(const char* path, char* dir, std::size_t size) {
  frame::CopyText(dir, path, size);
  char* cut = std::strrchr(dir, '\\');
  char* slash = std::strrchr(dir, '/');
  if (slash != nullptr && (cut == nullptr || slash > cut)) cut = slash;
  if (cut != nullptr) {
    cut[cut == dir ? 1 : 0] = '\0';
    return;
  }
  if (DriveOf(dir) != 0) {
    dir[2] = '\0';
    return;
  }
  frame::CopyText(dir, ".", size);
}

void CheckConfigLines(const frame::ConfigDiagnostic& d) {
  if (!ReportStop(d)) return;
  ReportLineNotes(d);
  if (d.stop != frame::kConfigNotStopped) return;
  ReportValueBlanks(d);
  ReportUnsetKeys(d);
  if (d.counted != frame::kConfigKeys) {
    Problem(kError, Cfg(), kWholeFile, 0, kCfgCount, kDoCfgCount, d.counted);
  }
}

void CheckConfigValues(const frame::ConfigDiagnostic& d, int area_count) {
  if (d.set_line[kToFieldKey] != 0 && frame::g_config.ToField[0] == '\0') {
    Problem(kError, Cfg(), kAtLine, d.set_line[kToFieldKey], kCfgToFieldEmpty, kDoCfgToFieldEmpty);
  } else if (d.set_line[kToFieldKey] != 0) {
    char upper[frame::kNameValue];
    frame::CopyText(upper, frame::g_config.ToField, sizeof upper);
    frame::UpperCase(upper);
    if (std::strcmp(upper, frame::g_config.ToField) != 0) {
      Problem(kError, Cfg(), kAtLine, d.set_line[kToFieldKey], kCfgToFieldCase, kDoCfgToFieldCase,
              frame::g_config.ToField);
    }
  }
  if (d.set_line[kSecurityKey] != 0) {
    const char* security = frame::g_config.Security;
    long level = frame::ReadInteger(security);
    if (!AllDigits(security)) {
      Problem(kWarning, Cfg(), kAtLine, d.set_line[kSecurityKey], kCfgSecurity, kDoCfgSecurity, security,
              level);
    } else if (level > kTopLevel) {
      Problem(kWarning, Cfg(), kAtLine, d.set_line[kSecurityKey], kCfgSecurityHigh, kDoCfgSecurity,
              security);
    }
  }
  if (d.set_line[kDebugFlagKey] != 0) {
    const char* raw = d.raw[kDebugFlagKey];
    if (!SameIgnoringCase(raw, "ON") && !SameIgnoringCase(raw, "OFF")) {
      Problem(kWarning, Cfg(), kAtLine, d.set_line[kDebugFlagKey], kCfgDebugFlag, kDoCfgDebugFlag, raw);
    }
  }
  if (d.set_line[kLanguageKey] != 0) {
    const char* raw = d.raw[kLanguageKey];
    if (!SameIgnoringCase(raw, "FRENCH") && !SameIgnoringCase(raw, "ENGLISH")) {
      Problem(kWarning, Cfg(), kAtLine, d.set_line[kLanguageKey], kCfgLanguage, kDoCfgLanguage, raw);
    }
  }
  for (int key : {kNotAreaOriKey, kNotAreaTarKey}) {
    if (d.set_line[key] != 0) CheckAreaNumbers(d, key, area_count);
  }
}

void CheckConfigPaths(const frame::ConfigDiagnostic& d) {
  for (int key = kDirListKey; key <= kTempFile2Key; ++key) {
    if (d.set_line[key] == 0) continue;  // reported as missing
    int use = kReadIt;
    if (key == kMessageBaseKey) use = kReadWriteIt;
    if (key >= kFirstLogKey) use = kCreateIt;
    CheckOnePath(frame::ConfigKeyName(key), ValueOf(key), use);
  }
  // The index is named after the base: it is checked with it.
  if (d.set_line[kMessageBaseKey] == 0) return;
  char drive = DriveOf(frame::g_config.MessageBase);
  if (drive != 0 && g_unmapped[drive - 'A']) return;
  char index[msgbase::kIndexName];
  msgbase::IndexFileName(index);
  if (frame::DosAccess(index, frame::kExists) != 0) {
    Problem(kError, index, kWholeFile, 0, kIndexMissing, kDoIndexRebuild);
  } else if (frame::DosAccess(index, frame::kMayRead) != 0 ||
             frame::DosAccess(index, frame::kMayOpenToWrite) != 0) {
    Problem(kError, index, kWholeFile, 0, kIndexAccess, kDoIndexAccess);
  } else {
    char other[frame::kPathSize * 2];
    if (TwoSpellings(index, other, sizeof other))
      Problem(kWarning, Cfg(), kWholeFile, 0, kPathSpellings, kDoPathSpellings,
              frame::ConfigKeyName(kMessageBaseKey), index, other);
  }
}

}  // namespace check
