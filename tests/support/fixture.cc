// Shared test fixtures, the part that is the same on every host: whole-file
// reads and writes, the program under test, the board builder and the log
// and console texts. fixture_posix.cc and fixture_windows.cc hold the rest.
#include "support/fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame/dos.h"

namespace karvelo_test {

// Binary mode keeps "\r\n" and control bytes as given on every host. The parent directory must
// exist, or the open fails and this throws; Board::Write creates it first.
void WriteFile(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + host_path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file and an empty one both give ""; FileExists tells them apart.
std::string ReadFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An unset variable and an empty one mean the same: the programs run natively. ProgramUnderTest,
// ProgramPath and NativeOnly all branch on this.
std::string TestRunner() {
  const char* runner = std::getenv("KARVELO_TEST_RUNNER");
  return runner != nullptr ? runner : "";
}

// Under a runner only the file name of the built path is kept: "/build/karvelo" becomes
// "<KARVELO_TEST_BIN>/karvelo.exe", with "." when that variable is unset.
std::string ProgramUnderTest(const std::string& built) {
  if (TestRunner().empty()) return built;
  const char* bin = std::getenv("KARVELO_TEST_BIN");
  std::string name = built.substr(built.rfind('/') + 1);
  return std::string(bin != nullptr ? bin : ".") + "/" + name + ".exe";
}

// The form in which a program under the runner sees a host path: "/tmp/a" becomes "Z:\tmp\a".
// Relative paths pass unchanged.
std::string ProgramPath(const std::string& host_path) {
  if (TestRunner().empty() || host_path.empty() || host_path[0] != '/') return host_path;
  std::string windows = "Z:" + host_path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// An empty answer means that the test can run; otherwise the text is the reason for skipping it.
std::string NativeOnly(const char* what) {
  if (TestRunner().empty()) return "";
  return std::string("needs ") + what + ", which only a native program offers (the program under test runs under " +
         TestRunner() + ")";
}

// Fixed when the tests are built, whereas TestRunner is read from the environment at run time.
std::string TestEmulator() {
#ifdef KARVELO_TEST_EMULATOR
  return KARVELO_TEST_EMULATOR;
#else
  return "";
#endif
}

std::string NotUnderEmulator(const char* what) {
  if (TestEmulator().empty()) return "";
  return std::string("needs ") + what + ", which a program run under " + TestEmulator() +
         " cannot do; covered by the build machine's native run";
}

// The prefix is joined to the name as it is, so it must bring its own separator.
std::string TargetTool(const std::string& tool) {
#ifdef KARVELO_TARGET_TOOL_PREFIX
  return KARVELO_TARGET_TOOL_PREFIX + tool;
#else
  return tool;
#endif
}

// The marker stands in for a path that has no mapping, so a comparison with a real host path fails
// visibly.
std::string HostOf(const std::string& dos_path) {
  std::string host;
  if (!frame::HostPath(dos_path.c_str(), &host)) return "<unmapped>";
  return host;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// When the open fails, the TimedLock comes back with its initial values. The clock starts after
// the open, so seconds covers the lock call alone.
TimedLock LockWhole(const std::string& host_path, int mode, bool wait) {
  TimedLock lock;
  frame::DosFile file;
  if (frame::DosOpen(host_path.c_str(), mode, frame::kBinary, frame::kShareCompat, &file) != 0) return lock;
  auto start = std::chrono::steady_clock::now();
  lock.result = wait ? frame::DosLockWait(file) : frame::DosLock(file, 0, 0);
  lock.seconds = SecondsSince(start);
  return lock;
}

// The retry settings are global to the process: the old values are saved before they are
// overwritten, and the destructor puts them back. Nested scopes unwind correctly because they end
// in reverse order.
ScopedHeldRetry::ScopedHeldRetry(int retries, int pause_ms)
    : saved_retries(frame::g_held_retry.retries), saved_pause_ms(frame::g_held_retry.pause_ms) {
  frame::g_held_retry.retries = retries;
  frame::g_held_retry.pause_ms = pause_ms;
}

ScopedHeldRetry::~ScopedHeldRetry() {
  frame::g_held_retry.retries = saved_retries;
  frame::g_held_retry.pause_ms = saved_pause_ms;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name(name) {
  const char* old = std::getenv(name);
  // Remembers whether the variable existed, as an empty value and an unset variable must be
  // restored differently.
  had = old != nullptr;
  // The value is copied before SetEnv runs, since changing the environment may invalidate the
  // pointer from getenv.
  if (had) saved = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
  if (had) SetEnv(name, saved);
  else UnsetEnv(name);
}

std::string KarveloExe() { return ProgramUnderTest(KARVELO_EXE); }

std::string KarveloCheckExe() { return ProgramUnderTest(KARVELO_CHECK_EXE); }

std::string KarveloBridgeExe() { return ProgramUnderTest(KARVELO_BRIDGE_EXE); }

// The snapshot's paths start with a slash, so they are appended to the target directly. Files
// already in the target are overwritten or left, never deleted, and empty directories are not
// copied.
void CopyTree(const std::string& from, const std::string& to) {
  for (const auto& [rel, bytes] : TreeSnapshot(from)) {
    std::string path = to + rel;
    MakeDirs(path.substr(0, path.rfind('/')));
    WriteFile(path, bytes);
  }
}

// Builds drive C under dir/c and answers that path. The order matters: the language's templates
// and configuration are laid over the copied board and replace files of the same name.
std::string CopyDemoBoard(const std::string& dir, const std::string& language) {
  const std::string examples = std::string(KARVELO_SOURCE_DIR) + "/examples";
  const std::string c = dir + "/c";
  CopyTree(examples + "/board", c);
  CopyTree(examples + "/templates/" + language, c + "/KARVELO/TPL");
  WriteFile(c + "/KARVELO/KARVELO.CFG", ReadFile(examples + "/karvelo-" + language + ".cfg"));
  MakeDirs(dir + "/run");
  return c;
}

// Fields are cut or padded with spaces to fixed widths, so a record is always 30 + 30 + 34 + 2 =
// 96 bytes.
std::string AreaRecord(const std::string& list, const std::string& dir, const std::string& desc) {
  auto field = [](const std::string& text, std::size_t width) {
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
  };
  return field(list, 30) + field(dir, 30) + field(desc, 34) + "\r\n";
}

std::string Entry(const std::string& name, const std::vector<std::string>& lines) {
  std::string text = name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first description starts at column 13, counted from 0: "A.ZIP" gets 8 spaces, a
    // 12-character name gets 1, and a longer name still gets 1. Later lines start with a single
    // space.
    text += (i == 0 ? std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') : std::string(" "));
    text += lines[i] + "\r\n";
  }
  if (lines.empty()) text += "\r\n";
  return text;
}

// Sets up both drives and default settings in memory. No configuration file exists until
// WriteConfig is called, so a test can change the settings first.
Board::Board() {
  drive_c = root.path + "/c";
  drive_d = root.path + "/d";
  work = root.path + "/work";
  MakeDirs(drive_c + "/BBS");
  MakeDirs(drive_c + "/KARVELO");
  MakeDirs(drive_d);
  MakeDirs(work);
  config = {
      {"DirList", "C:\\BBS\\AREAS.DAT"},
      {"MessageBase", "C:\\BBS\\MAIN.MSG"},
      {"UserBase", "C:\\BBS\\USERS.DAT"},
      {"UserFileNameError", "C:\\KARVELO\\NOFILE.TPL"},
      {"UserAreaError", "C:\\KARVELO\\NOAREA.TPL"},
      {"UserOtherAreaError", "C:\\KARVELO\\OTHER.TPL"},
      {"UserAreaOriForbid", "C:\\KARVELO\\ORIFORB.TPL"},
      {"UserAreaTarForbid", "C:\\KARVELO\\TARFORB.TPL"},
      {"UserNeedForward", "C:\\KARVELO\\FORWARD.TPL"},
      {"ErrorLogFile", "C:\\KARVELO\\ERROR.LOG"},
      {"UserLogFile", "C:\\KARVELO\\USER.LOG"},
      {"UseLogFile", "C:\\KARVELO\\USAGE.LOG"},
      {"TempFile1", "C:\\KARVELO\\TEMP1.$$$"},
      {"TempFile2", "C:\\KARVELO\\TEMP2.$$$"},
      {"ToField", "MOVER"},
      {"ForwardUser", "VALIDATOR"},
      {"Security", "50"},
      {"NotAreaOri", ""},
      {"NotAreaTar", ""},
      {"DebugFlag", "OFF"},
      {"Language", "ENGLISH"},
  };
  Write("C:\\BBS\\AREAS.DAT", "");
}

// A known key keeps its place in the file and a new one goes to the end. Keys are compared
// exactly, case included.
void Board::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : config) {
    if (k == key) {
      v = value;
      return;
    }
  }
  config.emplace_back(key, value);
}

// Removes the whole line from the configuration, whereas Set with an empty value leaves "key=" in
// it.
void Board::Unset(const std::string& key) {
  config.erase(std::remove_if(config.begin(), config.end(),
                              [&](const auto& kv) { return kv.first == key; }),
               config.end());
}

std::string Board::Get(const std::string& key) const {
  for (const auto& [k, v] : config) {
    if (k == key) return v;
  }
  return "";
}

std::string Board::ConfigText() const {
  std::string text = "# KARVELO test board\r\n";
  for (const auto& [k, v] : config) text += k + "=" + v + "\r\n";
  return text;
}

// Later calls of Set or Unset do not reach the file until this is called again.
void Board::WriteConfig() const { Write("C:\\KARVELO.CFG", ConfigText()); }

// The path must start with a drive letter and colon, which are dropped: "D:\UP\A.ZIP" becomes
// drive_d + "/UP/A.ZIP". Any letter other than D, in either case, goes to drive C. The case of the
// rest is kept.
std::string Board::Host(const std::string& dos_path) const {
  std::string rest = dos_path.substr(2);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dos_path[0])));
  return (drive == 'D' ? drive_d : drive_c) + rest;
}

void Board::Write(const std::string& dos_path, const std::string& bytes) const {
  std::string host = Host(dos_path);
  MakeDirs(host.substr(0, host.rfind('/')));
  WriteFile(host, bytes);
}

std::string Board::Read(const std::string& dos_path) const { return ReadFile(Host(dos_path)); }

bool Board::Exists(const std::string& dos_path) const { return FileExists(Host(dos_path)); }

// Creates the area's directory and, unless it exists, an empty list, then rewrites the DirList
// file with one more record. DirList must be set: Host throws on the empty path that Get answers
// otherwise.
int Board::AddArea(const std::string& list_path, const std::string& dir, const std::string& desc) {
  std::string dir_host = Host(dir);
  MakeDirs(dir_host);
  if (!Exists(list_path)) Write(list_path, "");
  std::string dirlist = Get("DirList");
  Write(dirlist, Read(dirlist) + AreaRecord(list_path, dir, desc));
  return ++areas;
}

std::vector<std::string> Board::Env() const {
  return {"KARVELO_DRIVE_C=" + drive_c, "KARVELO_DRIVE_D=" + drive_d};
}

std::vector<std::string> LogEvents(const std::string& host_path) {
  // "\xFE " + 16-character stamp + " : " + text padded to 80 + " \xFE\r\n"
  constexpr std::size_t kTextStart = 2 + 16 + 3;
  // The text starts at 2 + 16 + 3 = 21, with " : " at 18. A line that lacks the frame is kept with
  // a "?" in front, so damage to the log shows up in a comparison instead of vanishing.
  std::vector<std::string> events;
  std::string log = ReadFile(host_path);
  std::size_t pos = 0;
  while (pos < log.size()) {
    std::size_t end = log.find("\r\n", pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    // For a last line without "\r\n" this goes past the end of the log, which ends the loop.
    pos = end + 2;
    bool framed = line.size() >= kTextStart + 2 && line.compare(0, 2, "\xFE ") == 0 &&
                  line.compare(18, 3, " : ") == 0 &&
                  line.compare(line.size() - 2, 2, " \xFE") == 0;
    if (!framed) {
      events.push_back("?" + line);
      continue;
    }
    std::string text = line.substr(kTextStart, line.size() - 2 - kTextStart);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    events.push_back(text);
  }
  return events;
}

// The result is cut to 1023 characters, as the buffer also holds the closing NUL.
std::string FormatMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Replaces the system's error text, which differs between hosts, in lines that start with
// "karvelo": "karvelo: X (Y): No such file; check it" becomes "karvelo: X (Y): <reason>; check
// it". Other lines pass unchanged.
std::string MaskReasons(const std::string& err) {
  std::string out;
  std::size_t pos = 0;
  while (pos < err.size()) {
    std::size_t end = err.find('\n', pos);
    std::string line = err.substr(pos, end == std::string::npos ? std::string::npos : end + 1 - pos);
    pos = end == std::string::npos ? err.size() : end + 1;
    bool cause = line.rfind("karvelo", 0) == 0;
    // The English form is tried first, then the French one with a space before the colon. The end
    // mark must be of the same language; when it is not found, the line stays as it is.
    for (const char* sep : {"): ", ") : "}) {
      std::size_t from = line.find(sep);
      if (!cause || from == std::string::npos) continue;
      from += std::strlen(sep);
      std::size_t to = line.find(std::strcmp(sep, "): ") == 0 ? "; " : " ; ", from);
      if (to != std::string::npos) line = line.substr(0, from) + "<reason>" + line.substr(to);
      break;
    }
    out += line;
  }
  return out;
}

// Builds the line that MaskReasons leaves of a cause message, for the expected side of a
// comparison. The host path goes through ProgramPath, as the program prints it in its own form.
std::string CauseLine(const std::string& dos_path, const std::string& host_path, const std::string& advice,
                      bool french) {
  return "karvelo: " + dos_path + " (" + ProgramPath(host_path) + (french ? ") : <reason> ; " : "): <reason>; ") +
         advice + "\n";
}

std::string MaskStamps(const std::string& text) {
  // "\xFE " + "dd MMM yy  hh:mm" + " : "
  constexpr std::size_t kStamp = 16;
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = text.find("\xFE ", pos);
    // The length test comes first, because compare throws when its start lies past the end of the
    // text.
    if (at == std::string::npos || at + 2 + kStamp + 3 > text.size() ||
        text.compare(at + 2 + kStamp, 3, " : ") != 0) {
      if (at == std::string::npos) break;
      // This mark opens no stamp: it is copied alone and the search resumes at the next byte, so a
      // real stamp right after it is still found.
      out.append(text, pos, at + 1 - pos);
      pos = at + 1;
      continue;
    }
    out.append(text, pos, at - pos);
    out += "\xFE <stamp> : ";
    pos = at + 2 + kStamp + 3;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// The expected console line as MaskStamps leaves it. An event shorter than 80 characters is
// padded, a longer one is kept whole, and the line ends in "\n" alone, unlike the log file's
// "\r\n".
std::string EchoLine(const std::string& event) {
  std::string padded = event;
  if (padded.size() < 80) padded.resize(80, ' ');
  return "\xFE <stamp> : " + padded + " \xFE\n";
}

}  // namespace karvelo_test
