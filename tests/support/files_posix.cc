// Temporary directories and the file helpers that walk directories, on a
// POSIX host.
#include "support/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace karvelo_test {

namespace {

// Uses lstat so that a symbolic link is unlinked itself and its target is never entered. Entries
// that cannot be removed are passed over without an error.
void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // A test may have taken away the directory's permissions; without owner access its entries
    // could not be listed or deleted, and rmdir needs it empty.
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
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in NUL.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path = buf.data();
}

TempDir::~TempDir() { RemoveTree(path); }

bool FileExists(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0;
}

// Creates each prefix in turn: "/tmp/a//b" makes /tmp, /tmp/a and /tmp/a/b. The path must be
// absolute, as every prefix starts with a slash. An mkdir that fails because the directory exists
// is normal, so results are not looked at.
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

// Walks with a stack of relative paths, "" being host_dir itself, so keys start with a slash
// ("/BBS/AREAS.DAT"). Symbolic links and empty directories leave no entry.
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

// Inode numbers are unique only within one file system, so compare files of the same one.
std::uint64_t FileIdentity(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

}  // namespace karvelo_test
