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
void ClearUnsetLists() {
  if (!g_config_loaded.set[kNotAreaOriKey]) std::memset(g_config.NotAreaOri, 0, kAreaListValue);
  if (!g_config_loaded.set[kNotAreaTarKey]) std::memset(g_config.NotAreaTar, 0, kAreaListValue);
}

// The slots of a start state that nothing loads into: their buffers hold the
// key names, their sizes and kinds are those of every load.
const Slot* NameSlots() {
  static Config names = kInitialConfig;
  static Slot slots[kSlots];
  if (slots[0].buffer == nullptr) FillSlots(names, slots);
  return slots;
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
  return key >= 0 && key < kSlots ? NameSlots()[key].buffer : "";
}

std::size_t ConfigValueLimit(int key) {
  if (key < 0 || key >= kSlots) return 0;
  const Slot& slot = NameSlots()[key];
  return slot.kind == kTextValue || slot.kind == kUpperValue ? slot.size - 1 : 0;
}

namespace {

// Ends the load early: clears the area lists that no line set, and notes why.
int StopLoad(ConfigDiagnostic* diagnostic, int stop, int line) {
  ClearUnsetLists();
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

// The reading of the file, piece by piece.
struct LineReader {
  ConfigDiagnostic* diagnostic = nullptr;  // nullptr: nothing is noted
  Slot slots[kSlots] = {};                 // the buffers of g_config
  int counted = 0;                         // lines counted towards the 21
  // Line number in the file of the piece being read; a piece that does not
  // end with a line feed is continued by the next read.
  int line_number = 1;
  int next_line = 1;
  bool continued = false;
};

// Numbers the piece just read (got bytes, its line end included) and notes a
// NUL byte in it or a line that comes in pieces.
void NumberPiece(LineReader& r, const char* line, int got) {
  r.line_number = r.next_line;
  ConfigDiagnostic* d = r.diagnostic;
  // The line's text ends at a NUL byte: its value is cut there, a key line may not count.
  if (d != nullptr && d->nul_line == 0 && std::memchr(line, '\0', static_cast<std::size_t>(got)) != nullptr) {
    d->nul_line = r.line_number;
  }
  // A line of exactly 89 characters leaves only its line end for the next
  // read; only a line with more is really taken in two.
  bool more = !(got == 1 && line[0] == '\n');
  if (r.continued && more && d != nullptr && d->piece_line == 0) d->piece_line = r.line_number;
  r.continued = line[got - 1] != '\n';
  if (!r.continued) ++r.next_line;
}

// Counts the line and stores its value into every buffer that holds its key
// at that moment. Returns kConfigNotStopped, or the ConfigStop that ends the
// load (kConfigNoEquals, kConfigTooLong).
int TakeLine(LineReader& r, char* line) {
  ++r.counted;
  if (r.diagnostic != nullptr) r.diagnostic->counted = r.counted;
  char* equals = std::strchr(line + 1, '=');
  if (equals == nullptr) return kConfigNoEquals;
  *equals = '\0';
  const char* key = line;
  const char* value = equals + 1;
  std::size_t key_length = static_cast<std::size_t>(equals - line);
  int set = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!Matches(r.slots[i], key, key_length)) continue;
    if (Store(r.slots[i], value) != 0) {
      if (r.diagnostic != nullptr) r.diagnostic->stop_key = i;
      return kConfigTooLong;
    }
    if (set < 0) set = i;
    g_config_loaded.set[i] = true;
  }
  NoteLine(r.diagnostic, r.line_number, key, value, set);
  return kConfigNotStopped;
}

}  // namespace

int LoadConfig(ConfigDiagnostic* diagnostic) {
  if (diagnostic != nullptr) *diagnostic = ConfigDiagnostic{};
  g_config_loaded = ConfigLoaded{};
  DosFile file;
  g_confine_paths = false;
  if (DosOpen(g_config_path, kRead, kText, kShareCompat, &file) != 0) {
    return StopLoad(diagnostic, kConfigCannotOpen, 0);
  }
  // A configuration that the board's DOS side can write names only the board's files.
  g_confine_paths = LiesInsideDrives(g_config_path);
  LineReader reader;
  reader.diagnostic = diagnostic;
  FillSlots(g_config, reader.slots);
  char line[kConfigLine];
  for (;;) {
    int got = DosReadLine(file, line, kConfigLine);
    if (got == 0) break;
    // A file that cannot be read through is refused like one that cannot be opened.
    if (got < 0) return StopLoad(diagnostic, kConfigReadError, reader.next_line);
    NumberPiece(reader, line, got);
    CutLineEnd(line);
    if (line[0] == '#' || std::strlen(line) < 3) continue;
    int stop = TakeLine(reader, line);
    if (stop != kConfigNotStopped) return StopLoad(diagnostic, stop, reader.line_number);
  }
  DosClose(file);
  ClearUnsetLists();
  SelectLanguage();
  return reader.counted == kConfigKeys ? 0 : -1;
}

}  // namespace frame
