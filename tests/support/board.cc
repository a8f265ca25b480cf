// The board builder, the part that is the same on every host: the records
// and entries, the configuration, DOS paths on the board's drives, and the
// copy of the demo board.
#include "support/board.h"

#include <algorithm>
#include <cctype>

namespace karvelo_test {

// Returns the host path that stands for drive C:. The board tree is copied before the templates
// and the configuration, which go into the KARVELO directory under it.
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
  // Cuts text that is too long and pads short text with spaces, so the record keeps its size
  // whatever it is given: 30 + 30 + 34 and the CR LF make 96 bytes.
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
    // The first description starts at column 13: "A.ZIP" has 5 characters and gets 8 spaces, while
    // a name of 13 or more gets one. Later lines open with a space, which marks them as
    // continuations and not as new names.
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
  // AddArea reads this file back before it appends, so the list exists from the start. The drive
  // paths must be set by now, because Write resolves through Host.
  Write("C:\\BBS\\AREAS.DAT", "");
}

void Board::Set(const std::string& key, const std::string& value) {
  // A known key is changed in place, so the order of the lines in ConfigText stays the same.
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
  // A missing key and a key with an empty value, such as NotAreaOri at the start, look the same to
  // the caller.
  return "";
}

std::string Board::ConfigText() const {
  std::string text = "# KARVELO test board\r\n";
  for (const auto& [k, v] : config) text += k + "=" + v + "\r\n";
  return text;
}

void Board::WriteConfig() const { Write("C:\\KARVELO.CFG", ConfigText()); }

std::string Board::Host(const std::string& dos_path) const {
  // Drops the drive letter and colon; a path shorter than two characters makes substr throw. For
  // example, "d:\UP\A.ZIP" becomes drive_d + "/UP/A.ZIP", with the case of the rest kept. Letters
  // other than D fall to drive C:.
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
  // DirList must be set here, since Host throws on the empty string that Get gives for a missing
  // key.
  std::string dirlist = Get("DirList");
  Write(dirlist, Read(dirlist) + AreaRecord(list_path, dir, desc));
  // Counts calls from 1, so records written to the list by other means are not in the number.
  return ++areas;
}

std::vector<std::string> Board::Env() const {
  return {"KARVELO_DRIVE_C=" + drive_c, "KARVELO_DRIVE_D=" + drive_d};
}

}  // namespace karvelo_test
