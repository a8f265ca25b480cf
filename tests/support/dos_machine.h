// DOS machines under DOSBox (POSIX hosts), for the DOS side of the host
// service: Debian's dosbox run headless on a configuration made here, a
// batch file that records each call's output and errorlevel.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace karvelo_test {

// Why the DOSBox tests cannot run, "" when they can: dosbox is not on PATH,
// or KARVELO.COM and the test programs were not built (no NASM).
std::string DosboxMissing();

// What one call from a DOS batch file left: its standard output and standard
// error as the DOS side wrote them, and its errorlevel (-1 when the batch
// file never recorded one, -2 for a value outside 0, 1, 10-13, 254, 255).
struct DosCall {
  std::string out;
  std::string err;
  int errorlevel = -1;
};

// A DOS machine under DOSBox: C: is a board's drive, D: is <dir>/d, made
// here, holding KARVELO.COM, the test programs (ERRTO.COM, LOCKHOLD.COM), the spool
// D:\SPOOL and the outputs of the calls in D:\OUT. The batch file D:\RUN.BAT
// runs with D:\ as the current directory (or DOSBox's Z:\, where a session
// starts, when stay_on_z is set), then DOSBox exits.
struct DosMachine {
  DosMachine(const std::string& dir, const std::string& drive_c);
  std::string dir;
  std::string drive_c;
  std::string drive_d;
  bool stay_on_z = false;
  std::vector<std::string> mounts;  // more drives: "E <host directory>"
  std::vector<std::string> lines;  // of the batch file, without line ends
  int calls = 0;

  // The host path of the spool D:\SPOOL.
  std::string Spool() const;
  // Adds a line to the batch file.
  void Line(const std::string& line);
  // Adds a call of the DOS command line (a program and its arguments) whose
  // standard output, standard error and errorlevel are recorded; answers the
  // call's number for Result.
  int Call(const std::string& command);
  // Writes the batch file and the configuration and starts DOSBox.
  pid_t Start() const;
  // Starts DOSBox and waits for it (killed after seconds); answers true when
  // it ended on its own.
  bool Run(double seconds = 60) const;
  DosCall Result(int call) const;
  // The environment of karvelo-bridge (or of karvelo run natively) for this
  // machine's drives.
  std::vector<std::string> DriveEnv() const;
};

// Standard output or error as the DOS side prints it: each LF that does not
// follow a CR becomes CR LF.
std::string DosLineEnds(const std::string& text);

}  // namespace karvelo_test
