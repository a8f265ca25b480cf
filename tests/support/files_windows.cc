// Temporary directories and the file helpers that walk directories, on a
// Windows host, on std::filesystem. The tests that run there are the
// in-process ones; programs are run from a POSIX harness.
#include "support/files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace karvelo_test {

namespace fs = std::filesystem;

namespace {

// Temporary directories go below KARVELO_TEST_TMPDIR when it is set: the
// tests map C: and D: to directories of their own, so their own host paths
// must not lie on those drives (under wine, Z:\tmp serves).
fs::path TempBase() {
  const char* base = std::getenv("KARVELO_TEST_TMPDIR");
  if (base != nullptr && *base != '\0') return fs::path(base);
  return fs::temp_directory_path();
}

}  // namespace

TempDir::TempDir() {
  fs::path base = TempBase();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    unsigned long tag = (GetCurrentProcessId() * 7919ul + GetTickCount() + attempt) % 1000000ul;
    fs::path candidate = base / ("karvelo-test-" + std::to_string(tag));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code error;
  // Read-only files (the access tests make some) would stop the removal.
  for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
  }
  fs::remove_all(path, error);
}

bool FileExists(const std::string& host_path) {
  std::error_code error;
  return fs::exists(host_path, error);
}

void MakeDirs(const std::string& host_path) {
  std::error_code error;
  fs::create_directories(host_path, error);
}

std::vector<std::string> ListDir(const std::string& host_path) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = fs::directory_iterator(host_path, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> TreeSnapshot(const std::string& host_dir) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(host_dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string rel = "/" + fs::relative(it->path(), host_dir, error).generic_string();
    files[rel] = ReadFile(it->path().string());
  }
  return files;
}

std::uint64_t FileIdentity(const std::string& host_path) {
  HANDLE h = CreateFileA(host_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return known ? (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

}  // namespace karvelo_test
