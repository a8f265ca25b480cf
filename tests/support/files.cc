// Whole-file reads and writes and tree copies, the same on every host;
// files_posix.cc and files_windows.cc hold the directory walks.
#include "support/files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace karvelo_test {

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

void CopyTree(const std::string& from, const std::string& to) {
  for (const auto& [rel, bytes] : TreeSnapshot(from)) {
    std::string path = to + rel;
    MakeDirs(path.substr(0, path.rfind('/')));
    WriteFile(path, bytes);
  }
}

}  // namespace karvelo_test
