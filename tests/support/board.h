// The builder of small boards for the tests: one or two mapped drives with
// the configuration, the area list, file lists and files, karvelo run on
// them, and a copy of the demo board.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace karvelo_test {

// One 96-byte area list record: list path, directory, description, CR LF.
std::string AreaRecord(const std::string& list, const std::string& dir, const std::string& desc);

// A file list entry line with its continuation lines, CR LF ends.
std::string Entry(const std::string& name, const std::vector<std::string>& lines);

// A board in a temporary directory: drive C: is <root>/c, drive D: is <root>/d,
// the program runs in <root>/work. The configuration starts with the 21 keys
// set to paths on C: (see the .cc for the values) and English.
struct Board {
  Board();
  TempDir root;
  std::string drive_c;  // host directory of C:
  std::string drive_d;  // host directory of D:
  std::string work;     // current directory of runs
  std::vector<std::pair<std::string, std::string>> config;  // key, value in order

  // Sets a key's value (appends the key when it is not there yet).
  void Set(const std::string& key, const std::string& value);
  // Removes a key's line.
  void Unset(const std::string& key);
  // The value of a key.
  std::string Get(const std::string& key) const;
  // The configuration text, CR LF line ends.
  std::string ConfigText() const;
  // Writes the configuration to C:\KARVELO.CFG.
  void WriteConfig() const;

  // Host path of a DOS path on C: or D: ("C:\BBS\A.LST").
  std::string Host(const std::string& dos_path) const;
  void Write(const std::string& dos_path, const std::string& bytes) const;
  std::string Read(const std::string& dos_path) const;
  bool Exists(const std::string& dos_path) const;

  // Appends an area to the area list (DirList) and creates its directory.
  // Returns the new area's number.
  int AddArea(const std::string& list_path, const std::string& dir, const std::string& desc);
  int areas = 0;

  // Runs karvelo with C:\KARVELO.CFG (written first) and the extra arguments,
  // with KARVELO_DRIVE_C and KARVELO_DRIVE_D set.
  RunResult Run(const std::vector<std::string>& extra_args) const;
  // Runs karvelo with exactly these arguments after argv[0].
  RunResult RunArgs(const std::vector<std::string>& args) const;
  std::vector<std::string> Env() const;
};

// Runs karvelo on the board (configuration written first) under a wrapper
// program such as strace: prefix, then the executable and its arguments.
RunResult RunBoardUnder(const Board& board, const std::vector<std::string>& prefix,
                        const std::vector<std::string>& extra_args);

// A copy of the demo board in dir: examples/board as drive C: (dir/c), the
// shipped configuration of the language ("en" or "fr") as
// C:\KARVELO\KARVELO.CFG, its templates in C:\KARVELO\TPL, and dir/run as the
// directory of runs. Answers dir/c.
std::string CopyDemoBoard(const std::string& dir, const std::string& language);

}  // namespace karvelo_test
