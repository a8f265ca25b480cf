// DOS machines under DOSBox for the end-to-end tests of the DOS side: the
// drives, the batch file that records each call's output, standard error
// (through ERRTO.COM, as COMMAND.COM redirects only standard output) and
// errorlevel, and the headless run of dosbox.
#include "support/dos_machine.h"

#include <unistd.h>

#include <cstdlib>

#include "support/files.h"
#include "support/run.h"

namespace karvelo_test {

namespace {

// The errorlevels that a call's record tells apart: those of karvelo, and
// ERRTO.COM's 254 for a program it could not start.
constexpr int kLevels[] = {0, 1, 10, 11, 12, 13, 254, 255};

std::string OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string DosboxMissing() {
  // DOSBox here is the build machine's own program, whatever the target:
  // under the emulator these tests would only repeat the native run.
  if (std::string why = NotUnderEmulator("DOSBox of the target"); !why.empty()) return why;
  if (OnPath("dosbox").empty()) return "dosbox is not installed (apt-get install dosbox)";
  if (std::string(KARVELO_COM).empty()) return "KARVELO.COM was not built: nasm was not found";
  return "";
}

DosMachine::DosMachine(const std::string& dir_in, const std::string& drive_c_in)
    : dir(dir_in), drive_c(drive_c_in), drive_d(dir_in + "/d") {
  MakeDirs(drive_d + "/OUT");
  MakeDirs(drive_d + "/SPOOL");
  WriteFile(drive_d + "/KARVELO.COM", ReadFile(KARVELO_COM));
  for (const std::string& name : ListDir(KARVELO_TEST_DOS_DIR)) {
    WriteFile(drive_d + "/" + name, ReadFile(std::string(KARVELO_TEST_DOS_DIR) + "/" + name));
  }
  Line("SET KARVELO_SPOOL=D:\\SPOOL");
}

std::string DosMachine::Spool() const { return drive_d + "/SPOOL"; }

void DosMachine::Line(const std::string& line) { lines.push_back(line); }

int DosMachine::Call(const std::string& command) {
  const int n = ++calls;
  const std::string out = "D:\\OUT\\" + std::to_string(n);
  Line("D:\\ERRTO.COM " + out + ".ERR " + command + " > " + out + ".OUT");
  // IF ERRORLEVEL N holds for N and above: each level is told apart from the
  // next one up. A redirection on an IF line is made even when the condition
  // fails, so the record is written after a GOTO.
  const std::string label = "L" + std::to_string(n) + "_";
  for (int level : kLevels) {
    std::string test = "IF ERRORLEVEL " + std::to_string(level) + " ";
    if (level < 255) test += "IF NOT ERRORLEVEL " + std::to_string(level + 1) + " ";
    Line(test + "GOTO " + label + std::to_string(level));
  }
  Line("ECHO -2 > " + out + ".EL");
  Line("GOTO " + label + "END");
  for (int level : kLevels) {
    Line(":" + label + std::to_string(level));
    Line("ECHO " + std::to_string(level) + " > " + out + ".EL");
    Line("GOTO " + label + "END");
  }
  Line(":" + label + "END");
  return n;
}

pid_t DosMachine::Start() const {
  std::string batch;
  for (const std::string& line : lines) batch += line + "\r\n";
  WriteFile(drive_d + "/RUN.BAT", batch);
  std::string more;
  for (const std::string& mount : mounts) more += "mount " + mount.substr(0, 1) + " \"" + mount.substr(2) + "\"\n";
  WriteFile(dir + "/dosbox.conf",
            "[sdl]\noutput=surface\n[dosbox]\nmemsize=4\n[mixer]\nnosound=true\n"
            "[speaker]\npcspeaker=false\n[autoexec]\nmount c \"" + drive_c + "\"\nmount d \"" + drive_d +
            "\"\n" + more + (stay_on_z ? "call D:\\RUN.BAT\nexit\n" : "d:\ncall RUN.BAT\nexit\n"));
  // HOME in the test's directory: DOSBox writes its own configuration there.
  return StartProgram({OnPath("dosbox"), "-conf", dir + "/dosbox.conf", "-noconsole"},
                      {"HOME=" + dir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, dir,
                      dir + "/dosbox.log");
}

bool DosMachine::Run(double seconds) const { return WaitOrKill(Start(), seconds) < 1000; }

DosCall DosMachine::Result(int call) const {
  const std::string out = drive_d + "/OUT/" + std::to_string(call);
  DosCall r;
  r.out = ReadFile(out + ".OUT");
  r.err = ReadFile(out + ".ERR");
  std::string level = ReadFile(out + ".EL");
  if (!level.empty()) r.errorlevel = std::atoi(level.c_str());
  return r;
}

std::vector<std::string> DosMachine::DriveEnv() const {
  return {"KARVELO_DRIVE_C=" + drive_c, "KARVELO_DRIVE_D=" + drive_d, "LC_ALL=C"};
}

std::string DosLineEnds(const std::string& text) {
  std::string dos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) dos += '\r';
    dos += text[i];
  }
  return dos;
}

}  // namespace karvelo_test
