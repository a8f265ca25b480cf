// The configuration: the 21 program-wide values read once from the file named
// on the command line, and the loader that fills them.
#pragma once

#include <cstddef>

#include "frame/text.h"

namespace frame {

// Buffer sizes of the configuration values (one character is the terminator).
constexpr std::size_t kPathValue = kPathSize;  // paths and file names, copied into path buffers
constexpr std::size_t kNameValue = 30;     // ToField, ForwardUser
constexpr std::size_t kSecurityValue = 10;
constexpr std::size_t kAreaListValue = 100;  // 100 one-byte area entries
constexpr std::size_t kSwitchValue = 12;   // DebugFlag, Language

// Read buffer of one configuration line: longer lines come in 89-character pieces.
constexpr int kConfigLine = 90;

// Number of counted lines that make a configuration file valid.
constexpr int kConfigKeys = 21;

// The 21 values, in the order in which each line is compared with them.
// Before loading each buffer holds its own key name.
struct Config {
  char DirList[kPathValue];             // path of the area list
  char MessageBase[kPathValue];         // path of the message base file
  char UserBase[kPathValue];            // path of the user base file
  char UserFileNameError[kPathValue];   // template: the file is in no area
  char UserAreaError[kPathValue];       // template: an area does not exist
  char UserOtherAreaError[kPathValue];  // template: the file is in another area
  char UserAreaOriForbid[kPathValue];   // template: origin area forbidden
  char UserAreaTarForbid[kPathValue];   // template: target area forbidden
  char UserNeedForward[kPathValue];     // template: request forwarded
  char ErrorLogFile[kPathValue];        // path of the error log
  char UserLogFile[kPathValue];         // path of the user log
  char UseLogFile[kPathValue];          // path of the usage log
  char TempFile1[kPathValue];           // temporary file of the new source list
  char TempFile2[kPathValue];           // temporary file of the new target list
  char ToField[kNameValue];             // name requests are addressed to (case kept)
  char ForwardUser[kNameValue];         // validating user (upper case)
  char Security[kSecurityValue];        // minimum level, read as a decimal number
  signed char NotAreaOri[kAreaListValue];  // areas out of which moves are forbidden
  signed char NotAreaTar[kAreaListValue];  // areas into which moves are forbidden
  char DebugFlag[kSwitchValue];         // first byte 1: debugging on
  char Language[kSwitchValue];          // "FRENCH" selects French (upper-cased)
};

// The program-wide configuration.
extern Config g_config;

// What the last load set: the keys that some line set, and how many entries
// the line of each area list named (a protection a run may not go without,
// and the part of a list that is always consulted).
struct ConfigLoaded {
  bool set[kConfigKeys] = {};
  int named_ori = 0;  // entries that the NotAreaOri line named
  int named_tar = 0;  // entries that the NotAreaTar line named
};
extern ConfigLoaded g_config_loaded;

// Keys of the values that the move checks and the sender tests consult.
constexpr int kSecurityKey = 16;
constexpr int kNotAreaOriKey = 17;
constexpr int kNotAreaTarKey = 18;

// The configuration path (argument 1, upper-cased) and the executable path.
extern char g_config_path[kPathValue];
extern char g_exe_path[kPathValue];

// The name of key 0 to 20, in the order of the table above.
const char* ConfigKeyName(int key);

// The longest value that a line may give key 0 to 20 before the load stops
// with kConfigTooLong (its buffer less the terminator), or 0 when the key
// takes a value of any length (the area lists, DebugFlag) or is out of range.
std::size_t ConfigValueLimit(int key);

// Why a load stopped before the end of the file.
enum ConfigStop : int {
  kConfigNotStopped = 0,
  kConfigCannotOpen = 1,   // the file cannot be opened
  kConfigReadError = 2,    // a read failed
  kConfigNoEquals = 3,     // a counted line has no "=" at position 2 or later
  kConfigTooLong = 4,      // a text value longer than its buffer allows
};

// Lines whose key names no value that a diagnostic remembers.
constexpr int kConfigNotes = 16;

// A line of the file as the diagnostic remembers it.
struct ConfigNote {
  int line;               // line number in the file, from 1
  char key[kConfigLine];  // the key as written (before the "=")
};

// What a load saw, for the board check: line numbers are those of the file
// (a line over 89 characters counts once, although it is read in pieces).
struct ConfigDiagnostic {
  int stop = kConfigNotStopped;    // why the load stopped early
  int stop_line = 0;               // the line that stopped it
  int stop_key = -1;               // the key whose value was too long
  int counted = 0;                 // lines counted towards the 21
  int piece_line = 0;              // first line read in pieces, 0 none
  int nul_line = 0;                // first line holding a NUL byte, 0 none
  int set_line[kConfigKeys] = {};  // line that set each key, 0 none
  int repeat_line[kConfigKeys] = {};  // first later line naming it again, 0 none
  char raw[kConfigKeys][kConfigLine] = {};  // each value as written
  int unmatched = 0;               // lines whose key sets nothing
  ConfigNote notes[kConfigNotes] = {};  // the first kConfigNotes of them
};

// Puts every value back to its key name, as at program start (the area lists
// too, so that they match their keys; for tests), and forgets what was set.
void ResetConfig();

// Reads the file named by g_config_path. Returns 0 when exactly 21 lines were
// counted, -1 otherwise (also when the file cannot be opened or read through,
// a counted line has no "=" or a text value is longer than its buffer allows;
// in those cases the load stops there and no language is selected). An area
// list that no line sets is left empty (all entries 0). With a diagnostic, also
// records in it what each line did; the load itself is the same.
int LoadConfig(ConfigDiagnostic* diagnostic = nullptr);

// True when the debugging switch is on.
inline bool DebugOn() { return g_config.DebugFlag[0] == 1; }

}  // namespace frame
