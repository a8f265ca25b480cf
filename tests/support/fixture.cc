// Shared test fixtures: temporary directories, file helpers, process runs and
// the board builder.
#include "support/fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace karvelo_test {

namespace {

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    for (const std::string& name : ListDir(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/karvelo-test-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path = buf.data();
}

TempDir::~TempDir() { RemoveTree(path); }

void WriteFile(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + host_path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0;
}

void MakeDirs(const std::string& host_path) {
  std::string partial;
  std::stringstream parts(host_path);
  std::string part;
  if (!host_path.empty() && host_path[0] == '/') partial = "";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += "/" + part;
    mkdir(partial.c_str(), 0755);
  }
}

std::vector<std::string> ListDir(const std::string& host_path) {
  std::vector<std::string> names;
  DIR* dir = opendir(host_path.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> RunEnvironment(const std::vector<std::string>& env) {
  std::vector<std::string> full_env = env;
  auto has = [&](const char* key) {
    return std::any_of(full_env.begin(), full_env.end(), [&](const std::string& e) {
      return e.rfind(std::string(key) + "=", 0) == 0;
    });
  };
  if (!has("PATH")) full_env.push_back("PATH=/usr/bin:/bin");
  if (!has("TZ")) full_env.push_back("TZ=UTC");
  return full_env;
}

void ExecChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& cwd) {
  int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

std::string DrainFd(int fd) {
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

int WaitStatus(pid_t pid) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 1000 + WTERMSIG(wstatus);
  return -1;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> full_env = RunEnvironment(env);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    ExecChild(argv, full_env, cwd);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  // Standard error stays small; read it after standard output.
  result.out = DrainFd(out_pipe[0]);
  result.err = DrainFd(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  result.status = WaitStatus(pid);
  return result;
}

std::string KarveloExe() { return KARVELO_EXE; }

std::string KarveloCheckExe() { return KARVELO_CHECK_EXE; }

void CopyTree(const std::string& from, const std::string& to) {
  for (const auto& [rel, bytes] : TreeSnapshot(from)) {
    std::string path = to + rel;
    MakeDirs(path.substr(0, path.rfind('/')));
    WriteFile(path, bytes);
  }
}

std::string CopyDemoBoard(const std::string& dir, const std::string& language) {
  const std::string examples = std::string(KARVELO_SOURCE_DIR) + "/examples";
  const std::string c = dir + "/c";
  CopyTree(examples + "/board", c);
  CopyTree(examples + "/templates/" + language, c + "/KARVELO/TPL");
  WriteFile(c + "/KARVELO/KARVELO.CFG", ReadFile(examples + "/karvelo-" + language + ".cfg"));
  MakeDirs(dir + "/run");
  return c;
}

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
    text += (i == 0 ? std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') : std::string(" "));
    text += lines[i] + "\r\n";
  }
  if (lines.empty()) text += "\r\n";
  return text;
}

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

void Board::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : config) {
    if (k == key) {
      v = value;
      return;
    }
  }
  config.emplace_back(key, value);
}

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

void Board::WriteConfig() const { Write("C:\\KARVELO.CFG", ConfigText()); }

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

RunResult Board::Run(const std::vector<std::string>& extra_args) const {
  WriteConfig();
  std::vector<std::string> args = {"C:\\KARVELO.CFG"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return RunArgs(args);
}

RunResult Board::RunArgs(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {KarveloExe()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, Env(), work);
}

std::vector<std::string> LogEvents(const std::string& host_path) {
  // "\xFE " + 16-character stamp + " : " + text padded to 80 + " \xFE\r\n"
  constexpr std::size_t kTextStart = 2 + 16 + 3;
  std::vector<std::string> events;
  std::string log = ReadFile(host_path);
  std::size_t pos = 0;
  while (pos < log.size()) {
    std::size_t end = log.find("\r\n", pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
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

std::string FormatMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::map<std::string, std::string> TreeSnapshot(const std::string& host_dir) {
  std::map<std::string, std::string> files;
  std::vector<std::string> pending = {""};
  while (!pending.empty()) {
    std::string rel = pending.back();
    pending.pop_back();
    for (const std::string& name : ListDir(host_dir + rel)) {
      std::string child = rel + "/" + name;
      struct stat st;
      if (lstat((host_dir + child).c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) pending.push_back(child);
      else if (S_ISREG(st.st_mode)) files[child] = ReadFile(host_dir + child);
    }
  }
  return files;
}

std::string MaskStamps(const std::string& text) {
  // "\xFE " + "dd MMM yy  hh:mm" + " : "
  constexpr std::size_t kStamp = 16;
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = text.find("\xFE ", pos);
    if (at == std::string::npos || at + 2 + kStamp + 3 > text.size() ||
        text.compare(at + 2 + kStamp, 3, " : ") != 0) {
      if (at == std::string::npos) break;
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

std::string EchoLine(const std::string& event) {
  std::string padded = event;
  if (padded.size() < 80) padded.resize(80, ' ');
  return "\xFE <stamp> : " + padded + " \xFE\n";
}

RunResult RunBoardUnder(const Board& board, const std::vector<std::string>& prefix,
                        const std::vector<std::string>& extra_args) {
  board.WriteConfig();
  std::vector<std::string> argv = prefix;
  argv.push_back(KarveloExe());
  argv.push_back("C:\\KARVELO.CFG");
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  return RunProgram(argv, board.Env(), board.work);
}

}  // namespace karvelo_test
