// The configuration loader: reads the "Key=Value" lines of the file named by
// the configuration path into the 21 program-wide values, counts the lines
// that make the file valid, and selects the configured language at the end.
#include "frame/config.h"

#include <cstring>

#include "frame/catalogue.h"
#include "frame/dos.h"
#include "frame/text.h"

namespace frame {

namespace {

// Every value holds its own key name until a line sets it.
constexpr Config kInitialConfig = {
    "DirList",         "MessageBase",       "UserBase",
    "UserFileNameError", "UserAreaError",   "UserOtherAreaError",
    "UserAreaOriForbid", "UserAreaTarForbid", "UserNeedForward",
    "ErrorLogFile",    "UserLogFile",       "UseLogFile",
    "TempFile1",       "TempFile2",
    "ToField",         "ForwardUser",       "Security",
    "NotAreaOri",      "NotAreaTar",
    "DebugFlag",       "Language",
};

// How a line's value goes into a buffer.
enum ValueKind : int {
  kTextValue,   // copied as written
  kUpperValue,  // upper-cased, then copied
  kAreaList,    // parsed into 100 one-byte area entries
  kSwitch,      // first byte 1 when the value reads "ON" in any case, else 0
};

// One buffer in the order in which each line is compared with them.
struct Slot {
  char* buffer;
  std::size_t size;
  int kind;
};

constexpr int kSlots = kConfigKeys;

void FillSlots(Config& c, Slot* slots) {
  char* paths[] = {c.DirList,           c.MessageBase,       c.UserBase,
                   c.UserFileNameError, c.UserAreaError,     c.UserOtherAreaError,
                   c.UserAreaOriForbid, c.UserAreaTarForbid, c.UserNeedForward,
                   c.ErrorLogFile,      c.UserLogFile,       c.UseLogFile,
                   c.TempFile1,         c.TempFile2};
  int n = 0;
  for (char* path : paths) slots[n++] = {path, kPathValue, kTextValue};
  slots[n++] = {c.ToField, kNameValue, kTextValue};
  slots[n++] = {c.ForwardUser, kNameValue, kUpperValue};
  slots[n++] = {c.Security, kSecurityValue, kTextValue};
  slots[n++] = {reinterpret_cast<char*>(c.NotAreaOri), kAreaListValue, kAreaList};
  slots[n++] = {reinterpret_cast<char*>(c.NotAreaTar), kAreaListValue, kAreaList};
  slots[n++] = {c.DebugFlag, kSwitchValue, kSwitch};
  slots[n++] = {c.Language, kSwitchValue, kTextValue};
}

// True when the buffer's current content, as text, equals the key. An area
// list with 100 non-zero entries has no terminator: it equals no key.
bool Matches(const Slot& slot, const char* key, std::size_t key_length) {
  std::size_t length = strnlen(slot.buffer, slot.size);
  return length == key_length && std::memcmp(slot.buffer, key, key_length) == 0;
}

// Numbers separated by spaces; each one's low 8 bits go into the next entry.
// Returns how many entries the value named.
int ParseAreaList(signed char* list, const char* value) {
  std::memset(list, 0, kAreaListValue);
  std::size_t entry = 0;
  const char* p = value;
  while (*p != '\0' && entry < kAreaListValue) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    list[entry++] = static_cast<signed char>(ReadInteger(p) & 0xFF);
    const char* space = std::strchr(p, ' ');
    if (space == nullptr) break;
    p = space + 1;
  }
  return static_cast<int>(entry);
}

void SetSwitch(char* buffer, const char* value) {
  char upper[kConfigLine];
  CopyText(upper, value, sizeof upper);
  UpperCase(upper);
  buffer[0] = std::strcmp(upper, "ON") == 0 ? 1 : 0;
}

// Stores the value into the slot. Returns -1 when a text value is longer than
// the buffer allows.
int Store(const Slot& slot, const char* value) {
  if (slot.kind == kAreaList) {
    int named = ParseAreaList(reinterpret_cast<signed char*>(slot.buffer), value);
    if (slot.buffer == reinterpret_cast<char*>(g_config.NotAreaOri)) g_config_loaded.named_ori = named;
    if (slot.buffer == reinterpret_cast<char*>(g_config.NotAreaTar)) g_config_loaded.named_tar = named;
    return 0;
  }
  if (slot.kind == kSwitch) {
    SetSwitch(slot.buffer, value);
    return 0;
  }
  if (std::strlen(value) >= slot.size) return -1;
  std::strcpy(slot.buffer, value);
  if (slot.kind == kUpperValue) UpperCase(slot.buffer);
  return 0;
}

// An area list that no line set holds no area, not the bytes of its key name.
void ClearUnsetLists(bool ori_set, bool tar_set) {
  if (!ori_set) std::memset(g_config.NotAreaOri, 0, kAreaListValue);
  if (!tar_set) std::memset(g_config.NotAreaTar, 0, kAreaListValue);
}

}  // namespace


Config g_config = kInitialConfig;
ConfigLoaded g_config_loaded;
char g_config_path[kPathValue];
char g_exe_path[kPathValue];

void ResetConfig() {
  g_config = kInitialConfig;
  g_confine_paths = false;
  g_config_loaded = ConfigLoaded{};
}

const char* ConfigKeyName(int key) {
  // The buffers of the start state hold the names, in the order of the slots.
  static Config names = kInitialConfig;
  static Slot slots[kSlots];
  if (slots[0].buffer == nullptr) FillSlots(names, slots);
  return key >= 0 && key < kSlots ? slots[key].buffer : "";
}

namespace {

// Ends the load early: clears the area lists that no line set, and notes why.
int StopLoad(ConfigDiagnostic* diagnostic, int stop, int line, bool ori_set, bool tar_set) {
  ClearUnsetLists(ori_set, tar_set);
  if (diagnostic != nullptr) {
    diagnostic->stop = stop;
    diagnostic->stop_line = line;
  }
  return -1;
}

// Notes what a counted line did: which key it set, or that it set nothing.
void NoteLine(ConfigDiagnostic* diagnostic, int line, const char* key, const char* value, int set) {
  if (diagnostic == nullptr) return;
  if (set >= 0) {
    diagnostic->set_line[set] = line;
    CopyText(diagnostic->raw[set], value, kConfigLine);
    return;
  }
  for (int i = 0; i < kConfigKeys; ++i) {
    if (std::strcmp(key, ConfigKeyName(i)) != 0) continue;
    if (diagnostic->set_line[i] != 0 && diagnostic->repeat_line[i] == 0) diagnostic->repeat_line[i] = line;
    return;
  }
  if (diagnostic->unmatched < kConfigNotes) {
    ConfigNote& note = diagnostic->notes[diagnostic->unmatched];
    note.line = line;
    CopyText(note.key, key, kConfigLine);
  }
  ++diagnostic->unmatched;
}

}  // namespace

int LoadConfig(ConfigDiagnostic* diagnostic) {
  if (diagnostic != nullptr) *diagnostic = ConfigDiagnostic{};
  g_config_loaded = ConfigLoaded{};
  bool ori_set = false;
  bool tar_set = false;
  DosFile file;
  g_confine_paths = false;
  if (DosOpen(g_config_path, kRead, kText, kShareCompat, &file) != 0) {
    return StopLoad(diagnostic, kConfigCannotOpen, 0, ori_set, tar_set);
  }
  // A configuration that the board's DOS side can write names only the board's files.
  g_confine_paths = LiesInsideDrives(g_config_path);
  Slot slots[kSlots];
  FillSlots(g_config, slots);
  int counted = 0;
  char line[kConfigLine];
  // Line number in the file of the piece being read; a piece that does not
  // end with a line feed is continued by the next read.
  int line_number = 1;
  int next_line = 1;
  bool continued = false;
  for (;;) {
    int got = DosReadLine(file, line, kConfigLine);
    if (got == 0) break;
    // A file that cannot be read through is refused like one that cannot be opened.
    if (got < 0) return StopLoad(diagnostic, kConfigReadError, next_line, ori_set, tar_set);
    line_number = next_line;
    // The line's text ends at a NUL byte: its value is cut there, a key line may not count.
    if (diagnostic != nullptr && diagnostic->nul_line == 0 &&
        std::memchr(line, '\0', static_cast<std::size_t>(got)) != nullptr) {
      diagnostic->nul_line = line_number;
    }
    // A line of exactly 89 characters leaves only its line end for the next
    // read; only a line with more is really taken in two.
    bool more = !(got == 1 && line[0] == '\n');
    if (continued && more && diagnostic != nullptr && diagnostic->piece_line == 0) {
      diagnostic->piece_line = line_number;
    }
    continued = line[got - 1] != '\n';
    if (!continued) ++next_line;
    CutLineEnd(line);
    if (line[0] == '#' || std::strlen(line) < 3) continue;
    ++counted;
    if (diagnostic != nullptr) diagnostic->counted = counted;
    char* equals = std::strchr(line + 1, '=');
    if (equals == nullptr) return StopLoad(diagnostic, kConfigNoEquals, line_number, ori_set, tar_set);
    *equals = '\0';
    const char* key = line;
    const char* value = equals + 1;
    std::size_t key_length = static_cast<std::size_t>(equals - line);
    int set = -1;
    for (int i = 0; i < kSlots; ++i) {
      if (!Matches(slots[i], key, key_length)) continue;
      if (Store(slots[i], value) != 0) {
        if (diagnostic != nullptr) diagnostic->stop_key = i;
        return StopLoad(diagnostic, kConfigTooLong, line_number, ori_set, tar_set);
      }
      if (set < 0) set = i;
      g_config_loaded.set[i] = true;
      if (i == kNotAreaOriKey) ori_set = true;
      if (i == kNotAreaTarKey) tar_set = true;
    }
    NoteLine(diagnostic, line_number, key, value, set);
  }
  DosClose(file);
  ClearUnsetLists(ori_set, tar_set);
  SelectLanguage();
  return counted == kConfigKeys ? 0 : -1;
}

}  // namespace frame
