// Temporary directories and whole-file reads, writes and walks on host paths,
// for the tests' boards and for the checks of what a run left.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace karvelo_test {

// A fresh directory under $TMPDIR, removed with everything in it at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

// Whole-file helpers on host paths. WriteFile throws when the file cannot be
// written; ReadFile answers "" for a missing file; MakeDirs creates every
// missing directory of the path; ListDir answers the sorted names in a
// directory without "." and "..", none when it cannot be read.
void WriteFile(const std::string& host_path, const std::string& bytes);
std::string ReadFile(const std::string& host_path);
bool FileExists(const std::string& host_path);
void MakeDirs(const std::string& host_path);
std::vector<std::string> ListDir(const std::string& host_path);

// Copies the tree under host directory from into to.
void CopyTree(const std::string& from, const std::string& to);

// Every regular file under a host directory, by path relative to it, with its
// bytes; for checks that a run changed nothing.
std::map<std::string, std::string> TreeSnapshot(const std::string& host_dir);

// The identity of a file (its inode or file index; 0 when it is missing): a
// renamed file keeps it, a copy gets another.
std::uint64_t FileIdentity(const std::string& host_path);

}  // namespace karvelo_test
